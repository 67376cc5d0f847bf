// The IP location database reader of the network window: maps "qqwry.dat" read-only for its whole life and
// answers through the bounds-checked reader over the mapped bytes, which keeps the locations it decodes.
// Used from one thread.
#pragma once

#include "tools/network/mapped_file.h"
#include "tools/network/qqwry_data.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::network {

class TQQWry {
public:
    // Maps the file; raises TarvikError with the failed step's message ("文件 %s 不存在！" ...), or the
    // reader's message for a file too damaged to hold its index.
    explicit TQQWry(const std::filesystem::path& AQQWryFileName);

    const std::filesystem::path& GetQQWryFileName() const { return QQWryFileName_; }
    std::uint64_t GetQQWryFileSize() const { return file_.Size(); }
    std::uint64_t GetIPDataNum() const { return data_->GetIPDataNum(); }

    static std::int64_t GetIPValue(std::string_view IP) { return network::GetIPValue(IP); }
    std::uint64_t GetIPDataID(std::string_view IP) const { return data_->GetIPDataID(IP); }
    void GetIPDataByIPRecordID(std::uint64_t IPRecordID, std::string& IPData) {
        data_->GetIPDataByIPRecordID(IPRecordID, IPData);
    }
    void GetIPDataByIPRecordID(std::uint64_t IPRecordID, std::vector<std::string>& IPData) {
        data_->GetIPDataByIPRecordID(IPRecordID, IPData);
    }
    std::string GetIPLocationByEndIPOffset(std::uint32_t EndIPOffset) const {
        return data_->GetIPLocationByEndIPOffset(EndIPOffset);
    }
    QQWryDate GetQQWryDate() const { return data_->GetQQWryDate(); }
    std::string GetQQWryDataFrom() const { return data_->GetQQWryDataFrom(); }

    // Writes every record as text into the file, streamed as it goes; returns the milliseconds it took.
    // A file that cannot be written raises TarvikError.
    std::int64_t ExtractIPDataToTxtFile(const std::filesystem::path& ATxtFileName) const;

    const QQWryData& Data() const { return *data_; }
    QQWryData& Data() { return *data_; }

private:
    std::filesystem::path QQWryFileName_;
    MappedFile file_;
    std::unique_ptr<QQWryData> data_;
};

} // namespace tarvik::network
