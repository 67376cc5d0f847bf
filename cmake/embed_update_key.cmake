# Writes the C++ source that builds the trusted public key (PEM text) into the program; rewrites it only
# when the key changed, so a rebuild does not recompile it.
file(READ "${KEY}" pem)
if(pem MATCHES "PRIVATE KEY")
  message(FATAL_ERROR "${KEY} holds a private key: only a public key may be built into the program")
endif()
if(NOT pem MATCHES "-----BEGIN PUBLIC KEY-----")
  message(FATAL_ERROR "${KEY} is not a PEM public key (-----BEGIN PUBLIC KEY-----)")
endif()
string(STRIP "${pem}" pem)
set(source "// Generated at build time from ${KEY}: the public key whose update lists this build trusts.
#include \"app/update/update_key.h\"

namespace tarvik::app::update {

std::string_view TrustedUpdateKeyPem() {
    return R\"pem(${pem})pem\";
}

} // namespace tarvik::app::update
")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL source)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${source}")
