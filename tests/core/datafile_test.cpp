#include "common/datafile.h"
#include "common/error.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace tarvik;

namespace {

Bytes Sample(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 3));
    return bytes;
}

TEST(DataFile, DescrambleTwiceGivesTheOriginal) {
    const Bytes original = Sample(1000);
    ByteStream stream{original, 17};
    DescrambleStream(stream);
    EXPECT_EQ(stream.position, 0u);
    EXPECT_NE(stream.data, original);
    EXPECT_EQ(stream.data[0], original[0] ^ kDataFileKey);
    DescrambleStream(stream);
    EXPECT_EQ(stream.data, original);

    ByteStream empty;
    DescrambleStream(empty);
    EXPECT_TRUE(empty.data.empty());
}

// The output is independent of the chunk size, including chunks much smaller and larger than the data.
TEST(DataFile, InflatesWithAnyChunkSize) {
    const Bytes original = Sample(5000);
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{7}, kDataFileChunk, std::size_t{1} << 30}) {
        ByteStream stream{original};
        DeflateStream(stream);
        InflateStream(&stream, chunk);
        EXPECT_EQ(stream.data, original) << chunk;
        EXPECT_EQ(stream.position, 0u);
    }
}

TEST(DataFile, InflatesFromTheCurrentPosition) {
    ByteStream body{Sample(300)};
    DeflateStream(body);
    ByteStream stream{{'h', 'e', 'a', 'd'}};
    stream.data.insert(stream.data.end(), body.data.begin(), body.data.end());
    stream.position = 4;
    InflateStream(&stream, kDataFileChunk);
    EXPECT_EQ(stream.data, Sample(300));
}

// A damaged stream throws a message for the user and leaves the caller's stream exactly as it was.
TEST(DataFile, DamagedStreamsLeaveTheStreamUntouched) {
    ByteStream good{Sample(2000)};
    DeflateStream(good);
    Bytes truncated(good.data.begin(), good.data.begin() + static_cast<std::ptrdiff_t>(good.data.size() / 2));
    Bytes badChecksum = good.data;
    badChecksum.back() ^= 0xFF;
    Bytes badHeader = good.data;
    badHeader[0] = 0x00;
    for (const Bytes& damaged : {truncated, badChecksum, badHeader, Bytes{}, Bytes{0x78}}) {
        ByteStream stream{damaged, 0};
        try {
            InflateStream(&stream, kDataFileChunk);
            ADD_FAILURE() << "no error for a damaged stream of " << damaged.size() << " bytes";
        } catch (const TarvikError& error) {
            EXPECT_NE(error.Message().find(L"解压数据失败"), std::wstring::npos);
        }
        EXPECT_EQ(stream.data, damaged);
    }
    InflateStream(nullptr, kDataFileChunk); // a missing stream is left alone
}

TEST(DataFile, RefusesABodyThatInflatesBeyondTheLimit) {
    ByteStream bomb{Bytes(kMaxInflatedSize + 1, 0)};
    DeflateStream(bomb);
    const Bytes packed = bomb.data;
    EXPECT_THROW(InflateStream(&bomb, 64 * 1024), TarvikError);
    EXPECT_EQ(bomb.data, packed);
}

TEST(DataFile, PackAndUnpackASection) {
    const Bytes plain = Sample(4096);
    const Bytes packed = PackSection(plain);
    EXPECT_LT(packed.size(), plain.size());
    EXPECT_EQ(packed[0], 0x78 ^ kDataFileKey); // the zlib header, scrambled
    EXPECT_EQ(UnpackSection(packed), plain);
    EXPECT_THROW(UnpackSection(plain), TarvikError);
}

} // namespace
