# cmake -DSOURCE=... -DBUILD=... -DSCRATCH=... -DCXX=... -P links_test.cmake
#
# A drawing that uses neither the text nor the image module links none of their code or
# dependencies: the README's first drawing, built as scripts/view builds one (cmake/one_file,
# against orvandel::orvandel of the build tree BUILD), holds no stb_truetype or stb_image symbol
# and needs no library beyond the C++ runtime, GL, GLU and GLUT (with the X libraries that CMake's
# GLUT module links, which a linker without --as-needed, clang's, keeps). The example that labels a plot
# and draws an image, built the same way, holds both, so that the check sees them when they are
# there.
function(build_drawing name drawing)
  file(REMOVE_RECURSE ${SCRATCH}/${name})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/cmake/one_file -B ${SCRATCH}/${name}
      -DCMAKE_CXX_COMPILER=${CXX} -Dorvandel_DIR=${BUILD} -DORVANDEL_DRAWING=${drawing}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the one-file build did not configure:\n${said}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${SCRATCH}/${name}
    RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: the one-file build failed:\n${said}")
  endif()
  get_filename_component(program ${drawing} NAME_WE)
  execute_process(COMMAND nm ${SCRATCH}/${name}/${program} OUTPUT_VARIABLE symbols
    RESULT_VARIABLE status)
  execute_process(COMMAND readelf -d ${SCRATCH}/${name}/${program} OUTPUT_VARIABLE dynamic)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: nm could not read ${program}")
  endif()
  set(${name}_symbols "${symbols}" PARENT_SCOPE)
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
  set(${name}_needed "${needed}" PARENT_SCOPE)
endfunction()

build_drawing(plain ${SOURCE}/examples/first_drawing.cpp)
build_drawing(words ${SOURCE}/examples/labels_and_images.cpp)

foreach(prefix stbtt_ stbi_)
  if(plain_symbols MATCHES "[ _]${prefix}")
    message(FATAL_ERROR "the first drawing links ${prefix} code:\n${plain_symbols}")
  endif()
  if(NOT words_symbols MATCHES "[ _]${prefix}")
    message(FATAL_ERROR "the labels and images example holds no ${prefix} symbol: the check "
                        "cannot see them")
  endif()
endforeach()
foreach(library IN LISTS plain_needed)
  if(NOT library MATCHES "\\[lib(GL|GLU|glut|GLX|OpenGL|X11|Xi|Xmu|Xext|Xxf86vm|stdc\\+\\+|m|gcc_s|c)\\.so")
    message(FATAL_ERROR "the first drawing needs ${library}, beyond the C++ runtime, GL, GLU "
                        "and GLUT")
  endif()
endforeach()
message(STATUS "the first drawing: no stb code, needs ${plain_needed}")
