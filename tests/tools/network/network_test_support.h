// Helpers of the network tools' window tests: a started copy of the sleeper fixture, row lookup by PID, and
// a picture of a window when TARVIK_SHOT_DIR names a folder (for looking at the windows by eye).
#pragma once

#include "gui_test_support.h"
#include "temp_dir.h"
#include "ui/list_view.h"

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace tarvik::test {

class Sleeper {
public:
    // Copies the fixture to `path` and starts it.
    explicit Sleeper(const std::wstring& path) : path_(path) {
        CopyFileW(TARVIK_SLEEPER_EXE, path.c_str(), FALSE);
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring command = L"\"" + path + L"\"";
        if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                           &startup, &info_))
            CloseHandle(info_.hThread);
    }
    ~Sleeper() {
        if (info_.hProcess != nullptr) {
            TerminateProcess(info_.hProcess, 1);
            WaitForSingleObject(info_.hProcess, 5000);
            CloseHandle(info_.hProcess);
        }
    }
    DWORD Pid() const { return info_.dwProcessId; }
    bool Running() const { return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }
    bool Ended(DWORD milliseconds = 5000) const {
        return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    PROCESS_INFORMATION info_{};
};

inline int RowOfPid(const ui::ListView& list, int pidColumn, DWORD pid) {
    for (int row = 0; row < list.Count(); ++row)
        if (list.Text(row, pidColumn) == std::to_wstring(pid))
            return row;
    return -1;
}

inline std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

// Saves the window as it is on screen as a 24-bit BMP in TARVIK_SHOT_DIR (nothing when unset).
inline void SaveShot(HWND window, const std::string& name) {
    const char* dir = std::getenv("TARVIK_SHOT_DIR");
    if (dir == nullptr || *dir == '\0')
        return;
    // Only for the picture: let the desktop finish drawing whatever it still has queued.
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, std::chrono::milliseconds(700));
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const int stride = (width * 3 + 3) & ~3;
    std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), reinterpret_cast<BITMAPINFO*>(&header),
              DIB_RGB_COLORS);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(header);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::ofstream out(std::string(dir) + "\\" + name + ".bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

} // namespace tarvik::test
