# The web build (under emcmake): Emscripten's GL, GLU and GLUT with its emulation of OpenGL 1.x,
# completed by the web layer in this folder, stand in for the desktop's libraries under the
# names the rest of the build links: OpenGL::GL, OpenGL::GLU and GLUT::GLUT. Every source that
# links them, a one-file drawing's too, gets the layer's header (web.h) included ahead of its own
# text: the sources themselves name no part of this folder.
#
#   add_web_page(target [TITLE title] [WIDTH w HEIGHT h])
#
# turns an executable that opens a GLUT window into target.html with its .js and .wasm: a page
# holding the canvas alone (w x h until the program sizes its window; 640 x 480 by default).
# orvandel_web_pages(), called once the programs are defined, makes the project's own pages.

# Emscripten's JavaScript optimiser needs the acorn module; where the node on the PATH is not
# the system's, it finds it only through NODE_PATH.
# (The host's folders, outside the toolchain's search root.)
find_path(ORVANDEL_NODE_MODULES acorn/package.json
  PATHS /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules /usr/local/lib/node_modules
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(ORVANDEL_NODE_MODULES)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${ORVANDEL_NODE_MODULES})
endif()

# The layer: its state and the view it reads, then its parts by what they emulate (web.h lists
# them).
add_library(web_layer STATIC)
target_sources(web_layer PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/layer_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/immediate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lighting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glu_matrices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glut_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/glut_window.cpp)
target_compile_options(web_layer INTERFACE "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web.h")
target_link_options(web_layer INTERFACE -sLEGACY_GL_EMULATION=1 -sALLOW_MEMORY_GROWTH=1)

foreach(name OpenGL::GL OpenGL::GLU GLUT::GLUT)
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES web_layer)
endforeach()

set(ORVANDEL_WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/shell.html)

function(add_web_page target)
  cmake_parse_arguments(arg "" "TITLE;WIDTH;HEIGHT" "" ${ARGN})
  set(WEB_PAGE_TITLE ${target})
  set(WEB_PAGE_WIDTH 640)
  set(WEB_PAGE_HEIGHT 480)
  if(arg_TITLE)
    set(WEB_PAGE_TITLE ${arg_TITLE})
  endif()
  if(arg_WIDTH)
    set(WEB_PAGE_WIDTH ${arg_WIDTH})
  endif()
  if(arg_HEIGHT)
    set(WEB_PAGE_HEIGHT ${arg_HEIGHT})
  endif()
  set(shell ${CMAKE_CURRENT_BINARY_DIR}/web-shells/${target}.html)
  configure_file(${ORVANDEL_WEB_SHELL} ${shell} @ONLY)
  # The pages sit together at the top of the build tree, ready to be served as one folder.
  set_target_properties(${target} PROPERTIES SUFFIX .html
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
    LINK_DEPENDS "${shell};${ORVANDEL_WEB_SHELL}")
  target_link_options(${target} PRIVATE --shell-file ${shell} -sMINIFY_HTML=0)
endfunction()

# A page's files: what a drawing opens by a relative path (images, fonts, models) cannot be
# fetched from the page's folder by fopen, so it is packed beside the page (target.data) and
# put in its virtual file system before main runs. A change of a packed file links the page
# again. The places that say which:
#
#   orvandel_web_data(target SOURCE_DIR)
#
# preloads the folder assets/ beside the drawing's source, if there is one, as assets/ (a drawing
# opens "assets/photo.png", on the desktop from the folder it runs in);
#
#   orvandel_web_font(target)
#
# the text module's default font, from the host, at the path the module looks in on the web
# (the global property orvandel_web_font, text/CMakeLists.txt), for a page that draws text;
#
#   orvandel_web_file(target FILE AT)
#
# one file at the path AT, relative to where the program runs.
function(orvandel_web_preload target from to)
  # Quoted for a path with spaces; an @ of a path itself is written @@ (Emscripten's rule).
  string(REPLACE "@" "@@" from_word "${from}")
  string(REPLACE "@" "@@" to_word "${to}")
  target_link_options(${target} PRIVATE "SHELL:--preload-file \"${from_word}@${to_word}\"")
endfunction()

function(orvandel_web_data target source_dir)
  if(IS_DIRECTORY "${source_dir}/assets")
    orvandel_web_preload(${target} "${source_dir}/assets" assets)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${source_dir}/assets/*")
    if(files)
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
    endif()
  endif()
endfunction()

function(orvandel_web_font target)
  get_property(font GLOBAL PROPERTY orvandel_web_font)
  if(font)
    list(GET font 0 from)
    list(GET font 1 to)
    orvandel_web_file(${target} "${from}" "${to}")
  endif()
endfunction()

function(orvandel_web_file target file at)
  orvandel_web_preload(${target} "${file}" "${at}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${file}")
endfunction()

# The project's pages: the viewer, the examples, and a one-file drawing (ORVANDEL_DRAWING).
function(orvandel_web_pages)
  add_web_page(orvandel TITLE "Orvandel - Computer Science")
  # The key latch under a C name, for the browser tests to read it.
  target_sources(orvandel PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/viewer_exports.cpp)
  target_link_options(orvandel PRIVATE "-sEXPORTED_FUNCTIONS=_main,_viewerTakeLastKey")
  if(TARGET gallery)
    add_web_page(gallery TITLE Gallery WIDTH 880 HEIGHT 600)
    orvandel_web_font(gallery)
    # The example opens its picture where it is in the project, run from the project's folder.
    add_web_page(labels_and_images TITLE "Labels and images" WIDTH 640 HEIGHT 480)
    orvandel_web_font(labels_and_images)
    orvandel_web_file(labels_and_images "${PROJECT_SOURCE_DIR}/examples/images/sprite.png"
      examples/images/sprite.png)
    add_web_page(meshes TITLE Meshes WIDTH 480 HEIGHT 480)
    # The page has no file to open: the example teapot goes into it, where the program looks
    # when it is given none.
    add_web_page(model_viewer TITLE "Model viewer" WIDTH 640 HEIGHT 320)
    target_link_options(model_viewer PRIVATE
      "--embed-file=${PROJECT_SOURCE_DIR}/examples/models/teapot.obj@examples/models/teapot.obj")
  endif()
  # The browser tests' own drawings, when this is the project's own build.
  if(orvandel_top_level)
    include(${PROJECT_SOURCE_DIR}/tests/web/pages.cmake)
  endif()
  # A one-file drawing's page as scripts/view --web makes it: this target is never built (its
  # source is never written); the compile and link lines that CMake records for it are what the
  # command runs on the drawing, in a folder of its own, the title left for the drawing's name.
  set(recipe_source ${PROJECT_BINARY_DIR}/web_drawing.cpp)
  set_source_files_properties(${recipe_source} PROPERTIES GENERATED TRUE)
  add_executable(web_drawing EXCLUDE_FROM_ALL ${recipe_source})
  target_link_libraries(web_drawing PRIVATE orvandel::orvandel)
  add_web_page(web_drawing TITLE "@DRAWING@")
  # A drawing may draw text; its own assets/ is added by the command (scripts/run/web.py).
  orvandel_web_font(web_drawing)
  if(ORVANDEL_DRAWING)
    get_filename_component(drawing_path "${ORVANDEL_DRAWING}" ABSOLUTE)
    get_filename_component(drawing_name "${drawing_path}" NAME_WE)
    add_executable(drawing_page "${drawing_path}")
    set_target_properties(drawing_page PROPERTIES OUTPUT_NAME "${drawing_name}")
    target_link_libraries(drawing_page PRIVATE orvandel::orvandel)
    add_web_page(drawing_page TITLE "${drawing_name}")
    get_filename_component(drawing_dir "${drawing_path}" DIRECTORY)
    orvandel_web_data(drawing_page "${drawing_dir}")
    orvandel_web_font(drawing_page)
  endif()
endfunction()
