# The installable package: headers under include/orvandel/<folder>/, the libraries, and a CMake
# package config, so that a drawing elsewhere needs only
#   find_package(orvandel REQUIRED)
#   target_link_libraries(my_drawing PRIVATE orvandel::draw orvandel::glut)
# The same orvandel:: names exist in this build tree for add_subdirectory and FetchContent users.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  set(orvandel_top_level ON)
else()
  set(orvandel_top_level OFF)
endif()
option(ORVANDEL_EXAMPLES "Build the example programs in examples/" ${orvandel_top_level})

# GLUT with GLU and GL, for a drawing that opens its own window: orvandel::glut.
add_library(orvandel_glut INTERFACE)
# The installed package config finds GLUT anew on the system that uses it and adds it there.
target_link_libraries(orvandel_glut INTERFACE $<BUILD_INTERFACE:${orvandel_glut_target}>
  OpenGL::GLU OpenGL::GL)
set_target_properties(orvandel_glut PROPERTIES EXPORT_NAME glut)

set(orvandel_libraries core math draw mesh scene orvandel_glut)
foreach(library IN LISTS orvandel_libraries)
  get_target_property(name ${library} EXPORT_NAME)
  if(NOT name)
    set(name ${library})
  endif()
  add_library(orvandel::${name} ALIAS ${library})
endforeach()

# Installed next to other libraries, the archives carry the project's name: liborvandel_draw.a.
# (core and math are header-only and have no archive.)
foreach(library draw mesh scene)
  set_target_properties(${library} PROPERTIES OUTPUT_NAME orvandel_${library})
endforeach()

install(TARGETS ${orvandel_libraries} EXPORT orvandelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orvandel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(header core/core.h core/opengl.h core/glut.h math/vecmath.h math/vector.inl math/matrix.inl
    draw/draw.h mesh/mesh.h scene/scene.h)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvandel/${folder})
endforeach()

set(orvandel_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/orvandel)
install(EXPORT orvandelTargets NAMESPACE orvandel:: DESTINATION ${orvandel_config_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/orvandelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/orvandelConfig.cmake
  INSTALL_DESTINATION ${orvandel_config_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/orvandelConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/orvandelConfig.cmake
  ${PROJECT_SOURCE_DIR}/cmake/GlutTarget.cmake
  ${PROJECT_BINARY_DIR}/orvandelConfigVersion.cmake
  DESTINATION ${orvandel_config_dir})
