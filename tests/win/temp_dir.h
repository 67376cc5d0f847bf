// A fresh folder under the system's temporary folder, removed with its contents at the end of a test.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace tarvik::test {

class TempDir {
public:
    TempDir() {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        // The tick count too: Wine reuses process ids, and a folder a failed run left behind is never reused.
        path_ = std::wstring(base) + L"tarvik-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(counter_++);
        Remove();
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { Remove(); }
    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

    static void WriteFile(const std::wstring& path, const std::string& content) {
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
    }

    // The first kilobytes of a file (all of a test's small files), shared with any other opener; empty when
    // it does not open.
    static std::string ReadFile(const std::wstring& path) {
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return {};
        char buffer[4096];
        DWORD read = 0;
        ::ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
        CloseHandle(file);
        return std::string(buffer, read);
    }

private:
    // Through the long-path prefix, so that trees deeper than MAX_PATH go too.
    void Remove() const {
        std::error_code ignored;
        std::filesystem::remove_all(L"\\\\?\\" + path_, ignored);
    }
    static inline int counter_ = 0;
    std::wstring path_;
};

inline bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace tarvik::test
