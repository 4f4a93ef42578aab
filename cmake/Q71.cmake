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
