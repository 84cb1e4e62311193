# cmake -DSOURCE=<project> -DSCRATCH=<empty dir to work in> -DCXX=<compiler> -P no_obj_test.cmake
#
# The project where tinyobjloader is not installed, as a user who only draws has it: its header
# hidden, ORVANDEL_TINYOBJLOADER_INCLUDE_DIR naming an empty folder (a folder given is taken as
# it is, before the package and the system are searched). CMake says so in one status line that
# names the package; the library, the viewer and the examples build; a one-file drawing builds
# against the tree and is refused an OBJ file with one message that names the package, while
# an OFF file loads; the model viewer, given its teapot, says the same and opens no window.
cmake_policy(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/run.cmake)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/empty)
set(build ${SCRATCH}/build)
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DCMAKE_CXX_COMPILER=${CXX}
    -DBUILD_TESTING=OFF -DORVANDEL_TINYOBJLOADER_INCLUDE_DIR=${SCRATCH}/empty
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said_on_errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the project did not configure without tinyobjloader:\n${said}${said_on_errors}")
endif()
string(REGEX MATCHALL "[^\n]*libtinyobjloader-dev[^\n]*" named "${said}${said_on_errors}")
list(LENGTH named count)
if(NOT count EQUAL 1 OR NOT named MATCHES "^-- ")
  message(FATAL_ERROR "not one status line naming libtinyobjloader-dev:\n${said}${said_on_errors}")
endif()
run(${CMAKE_COMMAND} --build ${build} -j 2)

set(drawing ${SCRATCH}/loads)
run(${CMAKE_COMMAND} -S ${SOURCE}/cmake/one_file -B ${drawing} -DCMAKE_CXX_COMPILER=${CXX}
  -Dorvandel_DIR=${build} -DORVANDEL_DRAWING=${CMAKE_CURRENT_LIST_DIR}/no_obj/loads.cpp)
run(${CMAKE_COMMAND} --build ${drawing})
file(WRITE ${SCRATCH}/triangle.off "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n")
file(WRITE ${SCRATCH}/triangle.obj "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
execute_process(COMMAND ${drawing}/loads ${SCRATCH}/triangle.off ${SCRATCH}/triangle.obj
  RESULT_VARIABLE status OUTPUT_VARIABLE loaded)
set(refused "OBJ files are not read by this build of the library: it was built without tinyobjloader (install libtinyobjloader-dev and build it again)")
set(wanted "${SCRATCH}/triangle.off: 1 faces\n${SCRATCH}/triangle.obj: ${refused}\n")
if(NOT status EQUAL 0 OR NOT loaded STREQUAL wanted)
  message(FATAL_ERROR "the loader without tinyobjloader (status ${status}) said:\n${loaded}\nnot:\n${wanted}")
endif()

set(teapot ${SOURCE}/examples/models/teapot.obj)
execute_process(COMMAND bash ${SOURCE}/scripts/on-xvfb ${build}/examples/model_viewer ${teapot}
  RESULT_VARIABLE status ERROR_VARIABLE viewer_said)
if(NOT status EQUAL 1 OR NOT viewer_said STREQUAL "model_viewer: ${teapot}: ${refused}\n")
  message(FATAL_ERROR "the model viewer given the teapot (status ${status}) said:\n${viewer_said}")
endif()
message(STATUS "without tinyobjloader: built; OBJ refused by name, OFF loaded")
