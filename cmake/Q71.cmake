# Helpers that keep the per-folder build uniform: every .cpp in a folder goes
# into that folder's static library, so adding a module needs no CMake edit.

set(Q71_LIBRARIES "" CACHE INTERNAL "")

function(q71_library_at name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(q71_${name} STATIC ${sources})
  target_include_directories(q71_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  # The folders call each other (start-up calls its neighbours' entry points,
  # which report through the fatal path): repeat the cycle often enough that
  # the linker resolves every chain of calls between them.
  set_property(TARGET q71_${name} PROPERTY LINK_INTERFACE_MULTIPLICITY 6)
  set(Q71_LIBRARIES ${Q71_LIBRARIES} q71_${name} CACHE INTERNAL "")
endfunction()

function(q71_library folder)
  q71_library_at(${folder} ${folder})
endfunction()

# q71_link(name dep...): links the folder's library to the others that exist.
function(q71_link name)
  if(NOT TARGET q71_${name})
    return()
  endif()
  foreach(dep IN LISTS ARGN)
    if(TARGET q71_${dep})
      target_link_libraries(q71_${name} PUBLIC q71_${dep})
    endif()
  endforeach()
endfunction()
