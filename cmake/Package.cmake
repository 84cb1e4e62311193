# The installable package: headers under include/orvandel/<folder>/, the libraries (static, or
# shared with -DBUILD_SHARED_LIBS=ON), a CMake package config and a pkg-config file, so that a
# drawing elsewhere needs only
#   find_package(orvandel REQUIRED)
#   target_link_libraries(my_drawing PRIVATE orvandel::orvandel)
# or `g++ my_drawing.cpp $(pkg-config --cflags --libs orvandel)`. The same orvandel:: names exist
# in this build tree for add_subdirectory and FetchContent users, and the build tree itself is a
# package that find_package finds with orvandel_DIR=<build tree> (scripts/view builds one-file
# drawings that way).

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# GLUT with GLU and GL, for a drawing that opens its own window: orvandel::glut.
add_library(orvandel_glut INTERFACE)
# The installed package config finds GLUT anew on the system that uses it and adds it there.
target_link_libraries(orvandel_glut INTERFACE $<BUILD_INTERFACE:${orvandel_glut_target}>
  OpenGL::GLU OpenGL::GL)
set_target_properties(orvandel_glut PROPERTIES EXPORT_NAME glut)

# Every module with GLUT, GLU and GL: orvandel::orvandel. (The target orvandel is the viewer.)
add_library(orvandel_library INTERFACE)
target_link_libraries(orvandel_library INTERFACE ${orvandel_targets} orvandel_glut)
set_target_properties(orvandel_library PROPERTIES EXPORT_NAME orvandel)

set(orvandel_libraries ${orvandel_targets} orvandel_glut orvandel_library)
foreach(library IN LISTS orvandel_libraries)
  get_target_property(name ${library} EXPORT_NAME)
  if(NOT name)
    set(name ${library})
  endif()
  add_library(orvandel::${name} ALIAS ${library})
endforeach()

# Installed next to other libraries, the libraries carry the project's name: liborvandel_draw.a,
# or liborvandel_draw.so with the SONAME liborvandel_draw.so.<major>.<minor> (before 1.0 a minor
# version may break the interface, as the package's version file says). The header-only modules
# have no library file; a module's parts have one each.
foreach(library IN LISTS orvandel_module_libraries)
  set_target_properties(${library} PROPERTIES OUTPUT_NAME orvandel_${library}
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
endforeach()
# Installed shared, the libraries find each other, and the viewer finds them, relative to where
# they were installed, so that no LD_LIBRARY_PATH is needed under any prefix.
if(BUILD_SHARED_LIBS)
  if(APPLE)
    set(orvandel_origin @loader_path)
  else()
    set(orvandel_origin $ORIGIN)
  endif()
  file(RELATIVE_PATH orvandel_bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
  set_target_properties(${orvandel_module_libraries} PROPERTIES INSTALL_RPATH ${orvandel_origin})
  if(TARGET orvandel)
    set_target_properties(orvandel PROPERTIES INSTALL_RPATH ${orvandel_origin}/${orvandel_bin_to_lib})
  endif()
endif()

install(TARGETS ${orvandel_libraries} EXPORT orvandelTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS orvandel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Installed, include/orvandel/ and include/ are both on the include path, so that a drawing
# includes the headers either way; they include each other by their own place.
foreach(header IN LISTS orvandel_headers)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvandel/${folder})
  # In the build tree <orvandel/draw/draw.h> is a one-line header that includes the source's
  # own file, so that the two forms are one file to #pragma once (no links, which not every
  # file system has).
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/include/orvandel/${header}
    CONTENT "#include \"${PROJECT_SOURCE_DIR}/${header}\"\n")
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
# The build tree's own targets beside the same config files.
export(EXPORT orvandelTargets NAMESPACE orvandel:: FILE ${PROJECT_BINARY_DIR}/orvandelTargets.cmake)
configure_file(${PROJECT_SOURCE_DIR}/cmake/GlutTarget.cmake ${PROJECT_BINARY_DIR}/GlutTarget.cmake COPYONLY)

# pkg-config: the prefix is found from the file's own place, so that the file is right under
# whatever prefix `cmake --install --prefix` is given. Installed shared, a program linked with
# these flags finds the libraries through its RPATH, as one linked through the CMake package does.
file(RELATIVE_PATH orvandel_pc_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" orvandel_pc_prefix "${orvandel_pc_prefix}")
set(orvandel_pc_rpath "")
if(BUILD_SHARED_LIBS)
  set(orvandel_pc_rpath " -Wl,-rpath,\${libdir}")
endif()
# Every library file, dependents first: the modules' order reversed.
set(orvandel_pc_libs "")
foreach(library IN LISTS orvandel_module_libraries)
  string(PREPEND orvandel_pc_libs " -lorvandel_${library}")
endforeach()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/orvandel.pc @ONLY CONTENT [=[
prefix=${pcfiledir}/@orvandel_pc_prefix@
libdir=${prefix}/@CMAKE_INSTALL_LIBDIR@
includedir=${prefix}/@CMAKE_INSTALL_INCLUDEDIR@

Name: orvandel
Description: Drawing and geometry library on OpenGL 1.x immediate mode, GLU and GLUT
Version: @PROJECT_VERSION@
Requires: glut glu gl
Cflags: -I${includedir}/orvandel -I${includedir}
Libs: -L${libdir}@orvandel_pc_rpath@@orvandel_pc_libs@
]=])
install(FILES ${PROJECT_BINARY_DIR}/orvandel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
