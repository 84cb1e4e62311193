# The stb headers (Debian: libstb-dev), taken as headers alone: the text module compiles
# stb_truetype's implementation once and the image module stb_image's, so that every build (the
# Windows and web ones too) has them without a library of their own, and a drawing links nothing
# more for them. Their folder: ORVANDEL_STB_INCLUDE_DIR if given, else the system's. As with
# tinyobjloader (model/CMakeLists.txt), the headers are copied into the build tree and only that
# folder is put on the include path, which the cross compilers may be given without the host's
# C library; NO_CMAKE_FIND_ROOT_PATH lets a cross build find the host's.
find_path(ORVANDEL_STB_INCLUDE_DIR stb_truetype.h
  PATHS /usr/include/stb /usr/local/include/stb NO_CMAKE_FIND_ROOT_PATH)
if(NOT EXISTS "${ORVANDEL_STB_INCLUDE_DIR}/stb_truetype.h"
   OR NOT EXISTS "${ORVANDEL_STB_INCLUDE_DIR}/stb_image.h")
  message(FATAL_ERROR "The text and image modules need stb_truetype.h and stb_image.h: install "
                      "libstb-dev (scripts/view installs it), or set ORVANDEL_STB_INCLUDE_DIR to "
                      "their folder")
endif()
# stb_image_write.h for the tests, which write the PNG and JPEG files they read.
foreach(header stb_truetype.h stb_image_write.h)
  configure_file(${ORVANDEL_STB_INCLUDE_DIR}/${header} ${PROJECT_BINARY_DIR}/stb/${header} COPYONLY)
endforeach()
# stb_image before 2.28 (Debian 12 has 2.27) writes past a Huffman table's 256 values when a
# JPEG's table header counts more (the image fuzz target finds it in seconds): the copy gets the
# check that 2.28 added, unless the header has it already.
file(READ ${ORVANDEL_STB_INCLUDE_DIR}/stb_image.h orvandel_stb_image)
if(NOT orvandel_stb_image MATCHES "n > 256")
  string(REPLACE "            L -= 17;\n"
    "            if (n > 256) return stbi__err(\"bad DHT header\",\"Corrupt JPEG\");\n            L -= 17;\n"
    orvandel_stb_patched "${orvandel_stb_image}")
  if(orvandel_stb_patched STREQUAL orvandel_stb_image)
    message(FATAL_ERROR "${ORVANDEL_STB_INCLUDE_DIR}/stb_image.h: its JPEG Huffman table reading is "
                        "not where it was, and it lacks the check of the table's size")
  endif()
  set(orvandel_stb_image "${orvandel_stb_patched}")
endif()
# Written only when it differs, so that a configure rebuilds nothing.
set(orvandel_stb_written "")
if(EXISTS ${PROJECT_BINARY_DIR}/stb/stb_image.h)
  file(READ ${PROJECT_BINARY_DIR}/stb/stb_image.h orvandel_stb_written)
endif()
if(NOT orvandel_stb_written STREQUAL orvandel_stb_image)
  file(WRITE ${PROJECT_BINARY_DIR}/stb/stb_image.h "${orvandel_stb_image}")
endif()

# orvandel_use_stb(target): the copied headers on target's private include path, as system
# headers (their own warnings are not the project's to fix).
function(orvandel_use_stb target)
  target_include_directories(${target} SYSTEM PRIVATE ${PROJECT_BINARY_DIR}/stb)
endfunction()
