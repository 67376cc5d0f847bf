// Whether a fetched update list comes from the maker: its detached signature checked against the public
// key this build trusts (a build setting, see update_key.h).
#pragma once

#include <cstdint>
#include <span>

namespace tarvik::app::update {

// True exactly when `signature` (the bytes of "update.inf.sig") signs `listBytes` with the trusted key.
bool IsTrustedUpdateList(std::span<const std::uint8_t> listBytes, std::span<const std::uint8_t> signature);

} // namespace tarvik::app::update
