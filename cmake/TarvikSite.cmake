# The maker's web site, staged into <build>/site for the local server (scripts/serve_site.py): the files of
# site/ as they are, and beside each update list its signature made with TARVIK_SIGNING_UPDATE_KEY.
set(TARVIK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(GLOB_RECURSE site_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/site/*)
set(site_stamp ${CMAKE_BINARY_DIR}/site.stamp)
set(signing_depends)
if(TARVIK_SIGNING_UPDATE_KEY)
  set(signing_depends ${TARVIK_SIGNING_UPDATE_KEY})
endif()
add_custom_command(OUTPUT ${site_stamp}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/site -DOUT=${TARVIK_SITE_DIR} -DTOOL=${TARVIK_UPDATE_TOOL}
          -DKEY=${TARVIK_SIGNING_UPDATE_KEY} -DSTAMP=${site_stamp} -P ${PROJECT_SOURCE_DIR}/cmake/stage_site.cmake
  DEPENDS ${site_files} ${signing_depends} ${PROJECT_SOURCE_DIR}/cmake/stage_site.cmake
  COMMENT "Staging the maker's site into ${TARVIK_SITE_DIR}"
  VERBATIM)
add_custom_target(site ALL DEPENDS ${site_stamp})
add_dependencies(site update_key)
