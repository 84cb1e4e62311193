# The Windows programs run where a user copies them: the MinGW runtime (libgcc, libstdc++,
# winpthread) is linked into them, and a GLUT that comes as a DLL is copied beside them in the
# build tree and installed beside them. (Microsoft's runtime ships with Windows.)
set(orvandel_programs "")
foreach(program orvandel gallery meshes model_viewer)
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
