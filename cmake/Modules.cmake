# The library's modules, a line each, in the order they link (a module after those it uses):
#
#   orvandel_module(name LIBRARY|HEADER_ONLY HEADERS header... [PARTS target...])
#
# A module is the folder of its name, whose CMakeLists.txt defines the target of that name: a
# LIBRARY builds a library file (liborvandel_<name>), a HEADER_ONLY module is an INTERFACE
# target. HEADERS are its installed headers, by their place in its folder. PARTS are further
# libraries that the folder defines and the module links, installed and exported beside it
# (mesh's GL-free normals, which the model loader shares without linking GL; model's reader of
# whole files, which the image and text loaders share). Everything that names the library's
# parts reads the lists made here: the build's folders, the install and the package
# (cmake/Package.cmake), orvandel::orvandel, the header check, the one-file builds, and,
# through <build>/orvandel_modules.txt (a module a line: its name, its kind and its headers),
# scripts/check-style and scripts/run (which names the header to include for a name a drawing
# lacks). Included by the tests' scripts as well (cmake -P), so it defines no target.
#
#   orvandel_modules           every module
#   orvandel_module_libraries  the library targets: the LIBRARY modules, each after its parts
#   orvandel_targets           every module's target and its parts', in link order
#   orvandel_headers           the installed headers, by their place in the source tree
set(orvandel_modules "")
set(orvandel_module_libraries "")
set(orvandel_targets "")
set(orvandel_headers "")

macro(orvandel_module name kind)
  cmake_parse_arguments(orvandel_module "" "" "HEADERS;PARTS" ${ARGN})
  list(APPEND orvandel_module_libraries ${orvandel_module_PARTS})
  list(APPEND orvandel_targets ${orvandel_module_PARTS} ${name})
  if("${kind}" STREQUAL "LIBRARY")
    list(APPEND orvandel_module_libraries ${name})
  elseif(NOT "${kind}" STREQUAL "HEADER_ONLY")
    message(FATAL_ERROR "orvandel_module(${name}): ${kind} is neither LIBRARY nor HEADER_ONLY")
  endif()
  if(NOT orvandel_module_HEADERS)
    message(FATAL_ERROR "orvandel_module(${name}): no HEADERS")
  endif()
  list(APPEND orvandel_modules ${name})
  set(orvandel_module_${name}_headers "")
  foreach(orvandel_module_header IN LISTS orvandel_module_HEADERS)
    list(APPEND orvandel_headers ${name}/${orvandel_module_header})
    list(APPEND orvandel_module_${name}_headers ${name}/${orvandel_module_header})
  endforeach()
endmacro()

# orvandel_write_modules(file), once the modules' folders are added: checks that each target is
# of its module's kind and writes the list for the scripts, "<name> library" or
# "<name> header-only" a line, then its installed headers. In script mode (scripts/run's tests) there are no targets to check.
function(orvandel_write_modules file)
  set(lines "")
  foreach(module IN LISTS orvandel_modules)
    if(module IN_LIST orvandel_module_libraries)
      set(kind library)
    else()
      set(kind header-only)
    endif()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
      if(NOT TARGET ${module})
        message(FATAL_ERROR "cmake/Modules.cmake: ${module}/ defines no target ${module}")
      endif()
      get_target_property(type ${module} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        set(target_kind header-only)
      else()
        set(target_kind library)
      endif()
      if(NOT target_kind STREQUAL kind)
        message(FATAL_ERROR "cmake/Modules.cmake: ${module} is ${kind}, but its target is of type ${type}")
      endif()
    endif()
    list(JOIN orvandel_module_${module}_headers " " headers)
    string(APPEND lines "${module} ${kind} ${headers}\n")
  endforeach()
  # Written on every configure: scripts/run configures again when it is older than this file.
  file(WRITE ${file} "${lines}")
endfunction()

# The .inl files hold vecmath.h's inline definitions and are included by it alone.
orvandel_module(core HEADER_ONLY HEADERS core.h opengl.h glut.h)
orvandel_module(math HEADER_ONLY HEADERS vecmath.h vector.inl matrix.inl)
orvandel_module(draw LIBRARY HEADERS draw.h)
orvandel_module(mesh LIBRARY HEADERS mesh.h PARTS mesh_normals)
orvandel_module(model LIBRARY HEADERS model.h PARTS file_bytes)
orvandel_module(scene LIBRARY HEADERS scene.h)
# Words and pictures beside the library: they use it, it never uses them.
orvandel_module(image LIBRARY HEADERS image.h)
orvandel_module(text LIBRARY HEADERS text.h)
