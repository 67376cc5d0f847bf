# Signed update lists (Windows builds). The program trusts one public key, built in from a PEM file:
#   TARVIK_UPDATE_PUBLIC_KEY   the maker's public key for a release; empty (the default) means the
#                              development key of this build tree, made once by tarvik-data under
#                              <build>/update-key/ so that the staged site and the tests work at once.
#   TARVIK_UPDATE_SIGNING_KEY  the private key that signs the lists of the staged site (<build>/site);
#                              defaults to the development key's private half when the public key is the
#                              development key. With a release key and no signing key, the staged lists stay
#                              unsigned: the maker signs them with `tarvik-data update sign`.
# The repository holds no private key. Sets TARVIK_TRUSTED_UPDATE_KEY, TARVIK_SIGNING_UPDATE_KEY,
# TARVIK_UPDATE_TOOL (a native tarvik-data that can sign) with its target
# TARVIK_UPDATE_TOOL_TARGET and the target update_key (the key files exist).
set(TARVIK_UPDATE_PUBLIC_KEY "" CACHE FILEPATH "Public key (PEM) whose signatures on update lists the program trusts")
set(TARVIK_UPDATE_SIGNING_KEY "" CACHE FILEPATH "Private key (PEM) that signs the staged site's update lists")

# The signing commands need OpenSSL, which the Windows build lacks: a cross build signs with the native
# tarvik-data of its host tools.
include(TarvikHostTools)
set(TARVIK_UPDATE_TOOL ${TARVIK_HOST_TARVIK_DATA})
set(TARVIK_UPDATE_TOOL_TARGET ${TARVIK_HOST_TOOLS_TARGET})

if(TARVIK_UPDATE_PUBLIC_KEY)
  set(TARVIK_TRUSTED_UPDATE_KEY ${TARVIK_UPDATE_PUBLIC_KEY})
  set(TARVIK_SIGNING_UPDATE_KEY ${TARVIK_UPDATE_SIGNING_KEY})
  add_custom_target(update_key)
else()
  set(key_dir ${CMAKE_BINARY_DIR}/update-key)
  set(TARVIK_TRUSTED_UPDATE_KEY ${key_dir}/update-public.pem)
  set(TARVIK_SIGNING_UPDATE_KEY ${key_dir}/update-private.pem)
  if(TARVIK_UPDATE_SIGNING_KEY)
    set(TARVIK_SIGNING_UPDATE_KEY ${TARVIK_UPDATE_SIGNING_KEY})
  endif()
  add_custom_command(OUTPUT ${key_dir}/update-public.pem ${key_dir}/update-private.pem
    COMMAND ${CMAKE_COMMAND} -DTOOL=${TARVIK_UPDATE_TOOL} -DDIR=${key_dir} -P ${PROJECT_SOURCE_DIR}/cmake/make_dev_update_key.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/make_dev_update_key.cmake
    COMMENT "Making this build tree's development key for update lists"
    VERBATIM)
  add_custom_target(update_key DEPENDS ${key_dir}/update-public.pem ${key_dir}/update-private.pem)
  add_dependencies(update_key ${TARVIK_UPDATE_TOOL_TARGET})
endif()
