# orvandel_find_glut([REQUIRED]) sets orvandel_glut_target to the imported target of the GLUT
# that this system provides: freeglut's own package config (FreeGLUT::freeglut) where there is a
# usable one, else CMake's FindGLUT (GLUT::GLUT). freeglut installed on its own, as freeglut's
# build does on Windows, has no GL/glut.h, and FindGLUT needs that header. Some distributions'
# freeglut config names link libraries that their packages do not bring (Debian 12's names
# libXxf86vm.so); such a config is passed over for FindGLUT.
macro(orvandel_find_glut)
  set(orvandel_glut_target "")
  find_package(FreeGLUT CONFIG QUIET)
  if(TARGET FreeGLUT::freeglut)
    set(orvandel_glut_target FreeGLUT::freeglut)
    get_target_property(orvandel_glut_links FreeGLUT::freeglut INTERFACE_LINK_LIBRARIES)
    foreach(orvandel_glut_link IN LISTS orvandel_glut_links)
      if(IS_ABSOLUTE "${orvandel_glut_link}" AND NOT EXISTS "${orvandel_glut_link}")
        set(orvandel_glut_target "")
      endif()
    endforeach()
  endif()
  if(NOT orvandel_glut_target)
    find_package(GLUT ${ARGN})
    if(TARGET GLUT::GLUT)
      set(orvandel_glut_target GLUT::GLUT)
    endif()
  endif()
endmacro()
