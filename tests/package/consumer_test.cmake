# cmake -DUSE=package|subdirectory|fetchcontent -DSOURCE=<project> -DBUILD=<its build tree>
#       -DSCRATCH=<empty dir to work in> -DCXX=<compiler> -P consumer_test.cmake
#
# Builds the consumer drawing against the library the way a user would and runs it on a private
# X display. For "package" the build tree is first installed into a prefix under SCRATCH.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${status}): ${command}")
  endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(options -DORVANDEL_USE=${USE} -DCMAKE_CXX_COMPILER=${CXX})
if(USE STREQUAL "package")
  run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${SCRATCH}/prefix)
  foreach(header core/core.h math/vecmath.h math/vector.inl math/matrix.inl draw/draw.h mesh/mesh.h scene/scene.h)
    if(NOT EXISTS ${SCRATCH}/prefix/include/orvandel/${header})
      message(FATAL_ERROR "not installed: include/orvandel/${header}")
    endif()
  endforeach()
  list(APPEND options -DCMAKE_PREFIX_PATH=${SCRATCH}/prefix)
else()
  list(APPEND options -DORVANDEL_SOURCE=${SOURCE})
endif()

run(${CMAKE_COMMAND} -S ${SOURCE}/tests/package/consumer -B ${SCRATCH}/build ${options})
run(${CMAKE_COMMAND} --build ${SCRATCH}/build)
if(EXISTS ${SCRATCH}/build/orvandel/tests OR EXISTS ${SCRATCH}/build/_deps/orvandel-build/tests)
  message(FATAL_ERROR "the library's own tests were configured inside the consumer's build")
endif()
run(bash ${SOURCE}/scripts/on-xvfb ${SCRATCH}/build/my_drawing)
