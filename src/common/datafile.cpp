#include "common/datafile.h"

#include "common/error.h"

#include <algorithm>
#include <string>
#include <zlib.h>

namespace tarvik {
namespace {

// Bounds for a chunk size that may come from a stranger's file: 0 would never make progress and a huge one
// would allocate for nothing; the result does not depend on it.
constexpr std::size_t kMinChunk = 1;
constexpr std::size_t kMaxChunk = 1024 * 1024;

[[noreturn]] void ThrowDamaged(int code) {
    std::wstring reason = code == Z_MEM_ERROR ? L"内存不足" : L"数据已损坏 (zlib " + std::to_wstring(code) + L")";
    throw TarvikError(L"解压数据失败: " + reason);
}

} // namespace

void DescrambleStream(ByteStream& stream) {
    for (auto& byte : stream.data)
        byte ^= kDataFileKey;
    stream.position = 0;
}

void InflateStream(ByteStream* stream, std::size_t chunk) {
    if (stream == nullptr)
        return;
    chunk = std::clamp(chunk, kMinChunk, kMaxChunk);
    const std::size_t start = std::min(stream->position, stream->data.size());

    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        ThrowDamaged(Z_MEM_ERROR);
    z.next_in = stream->data.data() + start;
    z.avail_in = static_cast<uInt>(stream->data.size() - start);

    Bytes result;
    Bytes buffer(chunk);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = buffer.size() - z.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            // A stream that simply ends early reports Z_BUF_ERROR: it is as damaged as any other.
            ThrowDamaged(rc == Z_BUF_ERROR ? Z_DATA_ERROR : rc);
        }
        if (result.size() + produced > kMaxInflatedSize) {
            inflateEnd(&z);
            throw TarvikError(L"解压数据失败: 数据过大");
        }
        result.insert(result.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(produced));
    }
    inflateEnd(&z);
    stream->data = std::move(result);
    stream->position = 0;
}

void DeflateStream(ByteStream& stream) {
    uLongf size = compressBound(static_cast<uLong>(stream.data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, stream.data.data(), static_cast<uLong>(stream.data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw TarvikError(L"压缩数据失败");
    out.resize(size);
    stream.data = std::move(out);
    stream.position = 0;
}

Bytes PackSection(std::span<const std::uint8_t> plain) {
    ByteStream stream{Bytes(plain.begin(), plain.end())};
    DeflateStream(stream);
    DescrambleStream(stream);
    return std::move(stream.data);
}

Bytes UnpackSection(std::span<const std::uint8_t> packed) {
    ByteStream stream{Bytes(packed.begin(), packed.end())};
    DescrambleStream(stream);
    InflateStream(&stream, kDataFileChunk);
    return std::move(stream.data);
}

} // namespace tarvik
