#include "ui/status_bar.h"

#include "common/win/system_function.h"

#include <commctrl.h>

namespace tarvik::ui {
namespace {

// SetWindowTheme (uxtheme.dll, Windows XP and later), looked up so that the program still starts on
// Windows 2000, where controls have no visual style to take away. The library comes from the system folder
// only and stays loaded: the control's painting uses it for the life of the window.
void RemoveVisualStyle(HWND control) {
    using SetWindowThemeFn = HRESULT WINAPI(HWND, LPCWSTR, LPCWSTR);
    if (const auto setWindowTheme = SystemFunction<SetWindowThemeFn>(L"uxtheme.dll", "SetWindowTheme"))
        setWindowTheme(control, L" ", L" "); // names no visual style class: plain drawing
}

} // namespace

void StatusBar::Create(Window& parent) {
    CreateControl(parent, STATUSCLASSNAMEW, WS_VISIBLE, 0, {0, 0, 0, 0});
}

void StatusBar::SetPanels(const std::vector<int>& widths) {
    std::vector<int> edges;
    int edge = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        edge += widths[i];
        edges.push_back(i + 1 == widths.size() ? -1 : edge);
    }
    SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void StatusBar::SetPanelText(int panel, const std::wstring& text, bool rightAligned) {
    // A leading pair of tabs right-aligns the text in its panel.
    const std::wstring shown = rightAligned ? L"\t\t" + text : text;
    SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(shown.c_str()));
}

void StatusBar::SetPanelOwnerDrawn(int panel) {
    SendMessageW(hwnd_, SB_SETTEXTW, static_cast<WPARAM>(panel) | SBT_OWNERDRAW, 0);
}

bool StatusBar::IsPanelOwnerDrawn(int panel) const {
    const LRESULT info = SendMessageW(hwnd_, SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel), 0);
    return (HIWORD(info) & (SBT_OWNERDRAW >> 8)) != 0 || (HIWORD(info) & SBT_OWNERDRAW) != 0;
}

std::wstring StatusBar::PanelText(int panel) const {
    const LRESULT info = SendMessageW(hwnd_, SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel), 0);
    std::wstring text(LOWORD(info) + 1, L'\0');
    SendMessageW(hwnd_, SB_GETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(info));
    while (!text.empty() && text.front() == L'\t')
        text.erase(text.begin());
    return text;
}

RECT StatusBar::PanelRect(int panel) const {
    RECT r{};
    SendMessageW(hwnd_, SB_GETRECT, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(&r));
    return r;
}

void StatusBar::SetMinHeight(int height) {
    SendMessageW(hwnd_, SB_SETMINHEIGHT, static_cast<WPARAM>(height), 0);
}

void StatusBar::SetBackground(COLORREF color) {
    RemoveVisualStyle(hwnd_);
    SendMessageW(hwnd_, SB_SETBKCOLOR, 0, static_cast<LPARAM>(color));
}

} // namespace tarvik::ui
