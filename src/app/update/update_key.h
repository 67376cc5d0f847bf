// The public key whose signatures on update lists this build trusts, as PEM text. It is a build setting,
// not part of the source: CMake's TARVIK_UPDATE_PUBLIC_KEY names the file (the maker's key for a release),
// and by default each build tree makes a development key of its own (see README, "Signed updates").
#pragma once

#include <string_view>

namespace tarvik::app::update {

std::string_view TrustedUpdateKeyPem();

} // namespace tarvik::app::update
