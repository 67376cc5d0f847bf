// The body of a PEM text ("-----BEGIN PUBLIC KEY-----" ... "-----END PUBLIC KEY-----") as DER bytes: how the
// trusted update key is built into the program and how tarvik-data writes keys.
#pragma once

#include "common/bytestream.h"

#include <string_view>

namespace tarvik {

// The Base64 body between the BEGIN and END lines of `label` ("PUBLIC KEY"), decoded. Throws TarvikError
// when the lines are missing or the body holds anything but Base64 characters, blanks and line breaks.
Bytes PemToDer(std::string_view pem, std::string_view label);

} // namespace tarvik
