# The installer and the portable archive of this build, both made from the one list of shipped files
# (files.txt):
#   cmake --build --preset <preset> --target release_package
# writes into <build>/package: the program folder as shipped (tarvik-<version>/), its list of names
# (files.lst), the installer tarvik-<version>[-x64]-setup.exe and tarvik-<version>[-x64]-portable.zip.
# Runs at the end of the top folder (deferred), so that each target the list names is known.
function(tarvik_package)
  include(TarvikPackageNames)
  find_program(TARVIK_MAKENSIS makensis)
  find_program(TARVIK_ZIP zip)
  if(NOT TARVIK_MAKENSIS OR NOT TARVIK_ZIP)
    message(STATUS "No installer in this build: makensis and zip are needed (scripts/install-deps.sh)")
    return()
  endif()

  set(version ${PROJECT_VERSION})
  set(arch ${TARVIK_PACKAGE_ARCH})
  set(package_dir ${TARVIK_PACKAGE_DIR})
  set(folder_name ${TARVIK_PACKAGE_FOLDER})
  set(installer ${TARVIK_PACKAGE_INSTALLER})
  set(archive ${TARVIK_PACKAGE_ARCHIVE})

  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/files.txt lines REGEX "^[^#]")
  set(sources "")
  set(depends "")
  set(missing "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields count)
    if(count LESS 3 OR count GREATER 4)
      message(FATAL_ERROR "packaging/files.txt: cannot read the line \"${line}\"")
    endif()
    list(GET fields 0 name)
    list(GET fields 1 kind)
    list(GET fields 2 what)
    set(optional FALSE)
    if(count EQUAL 4)
      list(GET fields 3 flag)
      if(NOT flag STREQUAL "if-built")
        message(FATAL_ERROR "packaging/files.txt: \"${flag}\" is not a known mark in \"${line}\"")
      endif()
      set(optional TRUE)
    endif()

    if(kind STREQUAL "target" OR kind STREQUAL "beside")
      if(NOT TARGET ${what})
        if(optional)
          message(STATUS "Package: ${name} left out, this tree has no target ${what}")
        else()
          list(APPEND missing "${name} (target ${what})")
        endif()
        continue()
      endif()
      list(APPEND depends ${what})
      if(kind STREQUAL "target")
        set(path $<TARGET_FILE:${what}>)
      else()
        set(path $<TARGET_FILE_DIR:tarvik>/${name})
      endif()
    elseif(kind STREQUAL "source")
      set(path ${PROJECT_SOURCE_DIR}/${what})
    else()
      message(FATAL_ERROR "packaging/files.txt: \"${kind}\" is not a known source in \"${line}\"")
    endif()
    string(APPEND sources "${name}\t${path}\n")
  endforeach()

  if(missing)
    list(JOIN missing ", " missing)
    message(STATUS "No installer in this build: it cannot make ${missing}")
    return()
  endif()

  file(GENERATE OUTPUT ${package_dir}/sources.txt CONTENT "${sources}")

  add_custom_target(release_package
    COMMAND ${CMAKE_COMMAND} -DSOURCES=${package_dir}/sources.txt -DSTAGE=${package_dir}/${folder_name}
            -DNSH=${package_dir}/files.nsh -DLIST=${package_dir}/files.lst -P ${PROJECT_SOURCE_DIR}/packaging/stage.cmake
    COMMAND ${TARVIK_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${version} -DARCH=${arch}
            -DFILES_NSH=${package_dir}/files.nsh -DOUTFILE=${installer} ${PROJECT_SOURCE_DIR}/packaging/tarvik.nsi
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${CMAKE_COMMAND} -E chdir ${package_dir} ${TARVIK_ZIP} -q -X -r ${archive} ${folder_name}
    BYPRODUCTS ${installer} ${archive} ${package_dir}/files.nsh ${package_dir}/files.lst
    COMMENT "Making the installer and the portable archive of Tarvik ${version} (${arch})"
    VERBATIM)
  add_dependencies(release_package ${depends})
endfunction()
