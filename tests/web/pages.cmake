# The drawings the browser tests compare page with window; included by this folder's desktop
# build and, for their pages, by the web build (web/Web.cmake).
add_executable(layering ${CMAKE_CURRENT_LIST_DIR}/drawings/layering.cpp)
target_link_libraries(layering PRIVATE orvandel::draw orvandel::glut)
if(EMSCRIPTEN)
  add_web_page(layering TITLE layering WIDTH 400 HEIGHT 400)
endif()
