# The 32-bit release cannot run on the build machines, so its compiler is the one check it gets: in the i686
# build every portable library (tarvik_*core: the file formats, their readers and writers, the rules) is
# compiled with warnings as errors, so a truncating conversion or a size that differs in 32 bits stops the
# build instead of shipping. Runs at the end of the top folder (deferred), when every library is known.
function(_tarvik_core_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target IN LISTS targets)
    if(target MATCHES "^tarvik_([a-z_]+_)?core$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _tarvik_core_libraries(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tarvik_strict_formats)
  _tarvik_core_libraries(${PROJECT_SOURCE_DIR} libraries)
  foreach(library IN LISTS libraries)
    target_compile_options(${library} PRIVATE -Werror)
  endforeach()
  list(JOIN libraries " " text)
  message(STATUS "Warnings are errors in the 32-bit build of: ${text}")
endfunction()
