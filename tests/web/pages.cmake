# The drawings the browser tests compare page with window; included by this folder's desktop
# build and, for their pages, by the web build (web/Web.cmake).
add_executable(layering ${CMAKE_CURRENT_LIST_DIR}/drawings/layering.cpp)
target_link_libraries(layering PRIVATE orvandel::draw orvandel::glut)
if(EMSCRIPTEN)
  add_web_page(layering TITLE layering WIDTH 400 HEIGHT 400)
endif()
add_executable(textures ${CMAKE_CURRENT_LIST_DIR}/drawings/textures.cpp)
target_link_libraries(textures PRIVATE orvandel::core orvandel::glut)
if(EMSCRIPTEN)
  add_web_page(textures TITLE textures WIDTH 400 HEIGHT 400)
  orvandel_web_data(textures ${CMAKE_CURRENT_LIST_DIR}/drawings)
endif()
