# cmake -DSOURCE=<project> -DWINDOWS_BUILD=<cross build tree> -DSCRATCH=<empty dir to work in>
#       -DWINE_RUN=<wine launcher> -P package_test.cmake
#
# Installs the cross-built library into a prefix under SCRATCH, builds the consumer drawing
# against it with find_package (both of its programs: by the modules' targets and by
# orvandel::orvandel), with a user's own toolchain file and the freeglut prefix that
# the cross build used on CMAKE_PREFIX_PATH, and runs them under Wine on a private X display:
# each checks its own pixels. The freeglut DLL is found where the install put it. Then
# the installed viewer runs from a copy of its folder.
include(${CMAKE_CURRENT_LIST_DIR}/../../package/run.cmake)

# The prefixes the cross build found freeglut in (given on its command line, so not typed).
file(STRINGS ${WINDOWS_BUILD}/CMakeCache.txt windows_prefix_path REGEX "^CMAKE_PREFIX_PATH:")
string(REGEX REPLACE "^[^=]*=" "" windows_prefix_path "${windows_prefix_path}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(prefix ${SCRATCH}/prefix)
run(${CMAKE_COMMAND} --install ${WINDOWS_BUILD} --prefix ${prefix})
foreach(file include/orvandel/core/glut.h lib/liborvandel_draw.a lib/cmake/orvandel/orvandelConfig.cmake
    bin/orvandel.exe bin/libfreeglut.dll)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Two prefixes, in a cache file: a list would come apart on the way through run().
file(WRITE ${SCRATCH}/prefixes.cmake
  "set(CMAKE_PREFIX_PATH \"${prefix};${windows_prefix_path}\" CACHE PATH \"\")\n")
# The MinGW runtime linked in, as the project's own programs have it.
run(${CMAKE_COMMAND} -S ${SOURCE}/tests/package/consumer -B ${SCRATCH}/build -DORVANDEL_USE=package
  -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/tests/e2e/wine/user-toolchain.cmake
  -C ${SCRATCH}/prefixes.cmake -DCMAKE_EXE_LINKER_FLAGS=-static)
run(${CMAKE_COMMAND} --build ${SCRATCH}/build)
foreach(program my_drawing my_drawing_whole)
  run(${CMAKE_COMMAND} -E env WINEPATH=${prefix}/bin
    bash ${SOURCE}/scripts/on-xvfb ${WINE_RUN} ${SCRATCH}/build/${program}.exe)
endforeach()

# The installed viewer, its folder copied elsewhere as a user copies it: it runs with nothing
# but what lies beside it (the MinGW runtime is linked in; freeglut's DLL was installed there).
file(COPY ${prefix}/bin/ DESTINATION ${SCRATCH}/copied)
run(${CMAKE_COMMAND} -E env "SCREENSHOT_TITLE=Orvandel - Computer Science"
  bash ${SOURCE}/scripts/screenshot --window-after 1 ${SCRATCH}/copied.png ${WINE_RUN} ${SCRATCH}/copied/orvandel.exe)
