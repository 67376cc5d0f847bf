#include "common/file_io.h"

#include "common/error.h"
#include "common/utf8.h"

#include <fstream>
#include <iterator>

namespace tarvik {

std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

namespace {
std::wstring Shown(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return Utf8ToWide(std::string(text.begin(), text.end()));
}
} // namespace

Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw TarvikError(L"无法打开文件: " + Shown(path));
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw TarvikError(L"读取文件失败: " + Shown(path));
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw TarvikError(L"无法写入文件: " + Shown(path));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw TarvikError(L"写入文件失败: " + Shown(path));
}

} // namespace tarvik
