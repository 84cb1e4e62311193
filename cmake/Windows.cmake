# The Windows programs run where a user copies them: the MinGW runtime (libgcc, libstdc++,
# winpthread) is linked into them, and a GLUT that comes as a DLL is copied beside them in the
# build tree and installed beside them. (Microsoft's runtime ships with Windows.)
set(orvandel_programs "")
foreach(program orvandel gallery meshes model_viewer labels_and_images)
  if(TARGET ${program})
    list(APPEND orvandel_programs ${program})
  endif()
endforeach()

if(MINGW)
  set_property(TARGET ${orvandel_programs} APPEND PROPERTY LINK_OPTIONS -static)
endif()

get_target_property(orvandel_glut_type ${orvandel_glut_target} TYPE)
if(orvandel_glut_type STREQUAL "SHARED_LIBRARY")
  set(copies "")
  foreach(program IN LISTS orvandel_programs)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
      $<TARGET_FILE:${orvandel_glut_target}> $<TARGET_FILE_DIR:${program}>)
  endforeach()
  add_custom_target(orvandel_glut_dll ALL ${copies} VERBATIM)
  install(FILES $<TARGET_FILE:${orvandel_glut_target}> DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The text module's default font, DejaVu Sans, beside every program and installed with them: a
# Windows system has no DejaVu, and the module looks beside the program (text/default_font.cpp).
# The file is the Linux host's, from fonts-dejavu-core, as the text module found it.
if(NOT ORVANDEL_DEFAULT_FONT)
  message(FATAL_ERROR "The Windows build copies DejaVu Sans beside its programs: install "
                      "fonts-dejavu-core, or set ORVANDEL_DEFAULT_FONT to DejaVuSans.ttf")
endif()
set(font_copies "")
foreach(program IN LISTS orvandel_programs)
  list(APPEND font_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVANDEL_DEFAULT_FONT}
    $<TARGET_FILE_DIR:${program}>)
endforeach()
add_custom_target(orvandel_default_font ALL ${font_copies} VERBATIM)
install(FILES ${ORVANDEL_DEFAULT_FONT} DESTINATION ${CMAKE_INSTALL_BINDIR})
