# cmake -DUSE=package|subdirectory|fetchcontent|pkgconfig[,...] -DSOURCE=<project>
#       -DBUILD=<its build tree> -DSCRATCH=<empty dir to work in> -DCXX=<compiler>
#       [-DSHARED=ON] -P consumer_test.cmake
#
# Builds the consumer drawing against the library the way a user would and runs it on a private
# X display; USE may name several ways, each built and run in turn. "package" finds the library
# with find_package, "pkgconfig" compiles the drawing with one command,
#   ${CXX} my_drawing.cpp $(pkg-config --cflags --libs orvandel)
# and both work on the build tree installed into a prefix under SCRATCH. With SHARED the library
# is first built from SOURCE with -DBUILD_SHARED_LIBS=ON into SCRATCH (BUILD is not used): the
# installed libraries must carry their SONAME, and every program must find them with no
# LD_LIBRARY_PATH.
cmake_policy(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
unset(ENV{LD_LIBRARY_PATH})
string(REPLACE "," ";" uses "${USE}")
set(prefix ${SCRATCH}/prefix)

if(SHARED)
  set(BUILD ${SCRATCH}/library)
  run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DCMAKE_CXX_COMPILER=${CXX} -DBUILD_SHARED_LIBS=ON
    -DBUILD_TESTING=OFF -DORVANDEL_EXAMPLES=OFF)
  run(${CMAKE_COMMAND} --build ${BUILD} -j 2)
endif()

if("package" IN_LIST uses OR "pkgconfig" IN_LIST uses)
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
  include(${SOURCE}/cmake/Headers.cmake)
  foreach(header IN LISTS orvandel_headers)
    if(NOT EXISTS ${prefix}/include/orvandel/${header})
      message(FATAL_ERROR "not installed: include/orvandel/${header}")
    endif()
  endforeach()
  if(EXISTS ${prefix}/include/orvandel/app)
    message(FATAL_ERROR "the viewer's own app/ headers were installed")
  endif()
endif()

if(SHARED)
  foreach(library draw mesh_normals mesh model scene)
    set(file ${prefix}/lib/liborvandel_${library}.so)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "not installed: ${file}")
    endif()
    execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic)
    if(NOT dynamic MATCHES "Library soname: \\[liborvandel_${library}\\.so\\.([0-9]+\\.[0-9]+)\\]")
      message(FATAL_ERROR "liborvandel_${library}.so has no SONAME liborvandel_${library}.so.<major>.<minor>:\n${dynamic}")
    endif()
    set(soversion ${CMAKE_MATCH_1})
    if(NOT EXISTS ${prefix}/lib/liborvandel_${library}.so.${soversion})
      message(FATAL_ERROR "the SONAME's file liborvandel_${library}.so.${soversion} is not installed")
    endif()
  endforeach()
  file(GLOB archives ${prefix}/lib/liborvandel_*.a)
  if(archives)
    message(FATAL_ERROR "a shared build installed archives: ${archives}")
  endif()
endif()

# expect_finds_libraries(PROGRAM LIBRARY): the program, as installed or built, finds every
# library it needs by itself, the shared LIBRARY of the project among them.
function(expect_finds_libraries program library)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE libraries)
  if(libraries MATCHES "not found" OR NOT libraries MATCHES "lib${library}\\.so")
    message(FATAL_ERROR "${program} does not find the shared libraries by itself:\n${libraries}")
  endif()
endfunction()

# run_drawing PROGRAM: runs it on a private X display; shared, it must first find every library.
function(run_drawing program)
  if(SHARED)
    expect_finds_libraries(${program} orvandel_draw)
  endif()
  run(bash ${SOURCE}/scripts/on-xvfb ${program})
endfunction()

foreach(use IN LISTS uses)
  set(work ${SCRATCH}/${use})
  if(use STREQUAL "pkgconfig")
    # The command of the README, with the installed orvandel.pc and Debian's gl, glu and glut.
    set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
    execute_process(COMMAND pkg-config --cflags --libs orvandel RESULT_VARIABLE status
      OUTPUT_VARIABLE flags ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "pkg-config --cflags --libs orvandel failed: ${error}")
    endif()
    execute_process(COMMAND pkg-config --print-requires orvandel OUTPUT_VARIABLE requires)
    foreach(module gl glu glut)
      if(NOT requires MATCHES "(^|\n)${module}(\n|$)")
        message(FATAL_ERROR "orvandel.pc does not require ${module}: ${requires}")
      endif()
    endforeach()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    file(MAKE_DIRECTORY ${work})
    run(${CXX} ${SOURCE}/tests/package/consumer/my_drawing.cpp ${flags} -o ${work}/my_drawing)
  else()
    set(options -DORVANDEL_USE=${use} -DCMAKE_CXX_COMPILER=${CXX})
    if(use STREQUAL "package")
      list(APPEND options -DCMAKE_PREFIX_PATH=${prefix})
    else()
      list(APPEND options -DORVANDEL_SOURCE=${SOURCE})
    endif()
    run(${CMAKE_COMMAND} -S ${SOURCE}/tests/package/consumer -B ${work} ${options})
    run(${CMAKE_COMMAND} --build ${work})
    if(EXISTS ${work}/orvandel/tests OR EXISTS ${work}/_deps/orvandel-build/tests)
      message(FATAL_ERROR "the library's own tests were configured inside the consumer's build")
    endif()
  endif()
  run_drawing(${work}/my_drawing)
endforeach()

if(SHARED)
  # The installed viewer finds the libraries next to its own prefix.
  expect_finds_libraries(${prefix}/bin/orvandel orvandel_scene)
endif()
