// Pictures of windows as the screen shows them, for looking at the tools by eye (never a check):
// SaveWindowPicture writes <name>.bmp into the folder named by TARVIK_PICTURES and does nothing without it.
#pragma once

#include "gui_test_support.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvik::test {

// Writes a 24-bit BMP of what the screen shows of `window` to `path`.
inline void WriteWindowBitmap(HWND window, const std::wstring& path) {
    RECT bounds{};
    GetWindowRect(window, &bounds);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, bounds.left, bounds.top, SRCCOPY);
    GdiFlush();
    SelectObject(memory, old);
    const DWORD stride = ((width * 3 + 3) / 4) * 4;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + stride * height;
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * height);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

inline bool PicturesWanted() {
    const char* folder = std::getenv("TARVIK_PICTURES");
    return folder != nullptr && *folder != '\0';
}

inline void SaveWindowPicture(HWND window, const std::string& name) {
    if (!PicturesWanted())
        return;
    // Only for the picture: let the desktop finish drawing whatever it still has queued.
    SetForegroundWindow(window);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpUntil([] { return false; }, std::chrono::milliseconds(700));
    const std::string folder = std::getenv("TARVIK_PICTURES");
    WriteWindowBitmap(window, std::wstring(folder.begin(), folder.end()) + L"\\" +
                                  std::wstring(name.begin(), name.end()) + L".bmp");
}

} // namespace tarvik::test
