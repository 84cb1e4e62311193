# The project's cache options, all of them, with what each one does.

# A drawing that pulls the library in with add_subdirectory or FetchContent gets the library
# alone by default.
if(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  set(orvandel_top_level ON)
else()
  set(orvandel_top_level OFF)
endif()

option(ORVANDEL_WERROR "Treat compiler warnings as errors" OFF)
option(ORVANDEL_EXAMPLES "Build the example programs in examples/" ${orvandel_top_level})
option(ORVANDEL_BENCH "Build the benchmarks" OFF)
# scripts/view --record and --svg turn it on, and install what it needs (gl2ps).
option(ORVANDEL_RECORDER "Build the recorder's preloaded libraries in record/ (Linux; needs gl2ps)" OFF)
option(ORVANDEL_FUZZ "Build the libFuzzer targets and register their runs as tests" OFF)
set(ORVANDEL_WINDOWS_BUILD "" CACHE PATH "A cross build tree of the Windows programs to test under Wine")
# Read by the web build only (under emcmake): -DORVANDEL_DRAWING=path/to/my_drawing.cpp writes
# my_drawing.html beside the other pages.
set(ORVANDEL_DRAWING "" CACHE FILEPATH "A one-file drawing to build into a page")
