# add_gl_library(name [STATIC] SOURCES ... [DEPENDS ...] [GL ...])
#
# Compiles the sources once and links them two ways: as `name`, against its dependencies and the
# real GL libraries listed under GL; and, when testing, as `name_recorded`, against the recorded
# variants of its dependencies and the tests' recording stand-in for GL, GLU and GLUT.
# `name` is static or shared as BUILD_SHARED_LIBS says, unless STATIC keeps it static (for a
# library that only the project's own programs link); `name_recorded` is always static.
function(add_gl_library name)
  cmake_parse_arguments(arg "STATIC" "" "SOURCES;DEPENDS;GL" ${ARGN})

  add_library(${name}_objects OBJECT ${arg_SOURCES})
  target_link_libraries(${name}_objects PUBLIC ${arg_DEPENDS} ${arg_GL})
  # The same objects go into a shared library.
  if(BUILD_SHARED_LIBS AND NOT arg_STATIC)
    set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()

  if(arg_STATIC)
    add_library(${name} STATIC $<TARGET_OBJECTS:${name}_objects>)
  else()
    add_library(${name} $<TARGET_OBJECTS:${name}_objects>)
  endif()
  target_link_libraries(${name} PUBLIC ${arg_DEPENDS} ${arg_GL})

  if(ORVANDEL_TESTING)
    set(recorded_depends "")
    foreach(dependency IN LISTS arg_DEPENDS)
      if(TARGET ${dependency}_recorded)
        list(APPEND recorded_depends ${dependency}_recorded)
      else()
        list(APPEND recorded_depends ${dependency})
      endif()
    endforeach()
    add_library(${name}_recorded STATIC $<TARGET_OBJECTS:${name}_objects>)
    target_link_libraries(${name}_recorded PUBLIC ${recorded_depends} gl_recorder)
  endif()
endfunction()
