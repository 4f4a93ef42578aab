# Helpers that keep the per-folder build uniform: every .cpp in a folder goes
# into that folder's static library, so adding a module needs no CMake edit.
#
# The libraries form layers, and each links only the layer below it:
#   q71_platform   our stand-in for the system interfaces; nothing of the game
#   q71_core       core services; platform only
#   q71_game       every subsystem above the core (sim, render, gui, ...), which
#                  call each other as the game needs: linked as one group
#   q71_start      the start-up chain and the window thread, which reach every
#                  subsystem; only the executable (and its tests) link it

function(q71_library_at name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(q71_${name} STATIC ${sources})
  target_include_directories(q71_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  q71_library_pch(q71_${name})
endfunction()

# The standard headers that most of the game's files include, directly or through
# platform/system.h. Parsing them is most of the compile time of a typical file,
# so each build parses them once: the platform library (whose flags carry the
# SDL defines) gets its own precompiled header, every other library and the data
# tools reuse the core's, built with the same flags.
set(Q71_LIBRARY_PCH
  <algorithm> <array> <atomic> <cmath> <condition_variable> <cstdarg> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <mutex> <string> <vector>)
function(q71_library_pch target)
  if(NOT Q71_PCH)
    return()
  endif()
  if(target STREQUAL "q71_platform" OR target STREQUAL "q71_core")
    target_precompile_headers(${target} PRIVATE ${Q71_LIBRARY_PCH})
  else()
    target_precompile_headers(${target} REUSE_FROM q71_core)
  endif()
endfunction()

function(q71_library folder)
  q71_library_at(${folder} ${folder})
endfunction()

# The own code of a test program or fuzz target (not the libraries it tests):
# unoptimised, which compiles it several times faster; the code under test keeps
# the build type's optimisation. The sanitizers still instrument it.
function(q71_test_code target)
  target_compile_options(${target} PRIVATE -O0)
endfunction()
