# Lays out the program folder as shipped and writes what the installer script and the checks read of it:
#   SOURCES  lines "<name>\t<built file>" (the resolved files.txt)
#   STAGE    the folder to fill (emptied first, so a file taken off the list does not linger)
#   NSH      the installer's include: one macro installing every file, one deleting them
#   LIST     the names, one a line
file(STRINGS ${SOURCES} lines)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(install_lines "")
set(uninstall_lines "")
set(names "")
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "The shipped file ${name} has not been built: ${path}")
  endif()
  file(COPY_FILE ${path} ${STAGE}/${name})
  string(APPEND install_lines "  File \"${STAGE}/${name}\"\n")
  string(APPEND uninstall_lines "  Delete \"$INSTDIR\\${name}\"\n")
  string(APPEND names "${name}\n")
endforeach()
file(WRITE ${NSH}
  "; Made by the build from packaging/files.txt.\n"
  "!macro TARVIK_INSTALL_FILES\n${install_lines}!macroend\n"
  "!macro TARVIK_UNINSTALL_FILES\n${uninstall_lines}!macroend\n")
file(WRITE ${LIST} "${names}")
