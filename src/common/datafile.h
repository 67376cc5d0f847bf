// Packing of the program's data files ("plugscan.dll", "msfix.dll"): every section is a zlib stream whose
// bytes are XORed with one data-file key. Killer files use the zlib half only.
#pragma once

#include "common/bytestream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvik {

// The one key of every data file. Changing it makes every shipped data file unreadable.
inline constexpr std::uint8_t kDataFileKey = 0x5A;

// The chunk size the data-file readers inflate with.
inline constexpr std::size_t kDataFileChunk = 1024;

// An inflated body larger than this is refused: a few bytes of a stranger's file must not fill the memory.
inline constexpr std::size_t kMaxInflatedSize = 256u * 1024 * 1024;

// XORs every byte with the key; applying it twice gives the original. The position becomes 0.
void DescrambleStream(ByteStream& stream);

// Inflates the zlib stream from the current position, `chunk` bytes of output at a time, and replaces the
// stream's content with the result (position 0). A damaged stream throws TarvikError and leaves `stream`
// exactly as it was. A null stream is left alone.
void InflateStream(ByteStream* stream, std::size_t chunk);

// Replaces the stream's content with its zlib stream at the default level (position 0).
void DeflateStream(ByteStream& stream);

// One data-file section from plain bytes, and back: deflate then scramble; descramble then inflate.
Bytes PackSection(std::span<const std::uint8_t> plain);
Bytes UnpackSection(std::span<const std::uint8_t> packed);

} // namespace tarvik
