#include "tools/network/TQQWry.h"

#include "common/error.h"
#include "common/utf8.h"

#include <chrono>
#include <fstream>
#include <vector>

namespace tarvik::network {
namespace {

std::wstring Shown(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return Utf8ToWide(std::string(text.begin(), text.end()));
}

// Large enough that the extraction writes in big blocks, small enough to mean nothing beside the file.
constexpr std::size_t kExtractBufferSize = 1 << 20;

} // namespace

TQQWry::TQQWry(const std::filesystem::path& AQQWryFileName) : QQWryFileName_(AQQWryFileName) {
    const std::wstring name = Shown(QQWryFileName_);
    switch (file_.Open(QQWryFileName_)) {
    case MapFailure::None:
        break;
    case MapFailure::Missing:
        throw TarvikError(L"文件 " + name + L" 不存在！");
    case MapFailure::SizeUnreadable:
        throw TarvikError(L"文件 " + name + L" 无法打开！");
    case MapFailure::Empty:
        throw TarvikError(L"文件 " + name + L" 大小为空！");
    case MapFailure::OpenFailed:
        throw TarvikError(L"文件 " + name + L" 不能打开！");
    case MapFailure::MappingFailed:
        throw TarvikError(L"不能创建内存映象文件！");
    case MapFailure::ViewFailed:
        throw TarvikError(L"不能获取文件映射地址！");
    }
    data_ = std::make_unique<QQWryData>(file_.Bytes());
}

std::int64_t TQQWry::ExtractIPDataToTxtFile(const std::filesystem::path& ATxtFileName) const {
    const auto started = std::chrono::steady_clock::now();
    std::vector<char> buffer(kExtractBufferSize);
    std::ofstream out;
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.open(ATxtFileName, std::ios::binary | std::ios::trunc);
    if (!out)
        throw TarvikError(L"无法写入文件: " + Shown(ATxtFileName));
    data_->ExtractIPData(out);
    out.close();
    if (!out)
        throw TarvikError(L"写入文件失败: " + Shown(ATxtFileName));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
}

} // namespace tarvik::network
