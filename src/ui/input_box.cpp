#include "ui/input_box.h"

#include "ui/fonts.h"
#include "ui/metrics.h"

#include <cstdint>

namespace tarvik::ui {
namespace {

// The box at 96 DPI.
constexpr int kClientWidth = 320;
constexpr int kClientHeight = 110;
constexpr int kEditId = 100;

InputBoxHandler& Handler() {
    static InputBoxHandler handler;
    return handler;
}

struct BoxState {
    const InputRequest* request;
    std::wstring answer;
};

HWND AddChild(HWND box, const wchar_t* className, const std::wstring& text, DWORD style, RECT r, int id,
              DWORD exStyle = 0) {
    HWND child = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, box,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(DefaultFont()), TRUE);
    return child;
}

void BuildBox(HWND box, const InputRequest& request) {
    SetWindowTextW(box, request.title.c_str());
    RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT owner{};
    HWND parent = GetParent(box);
    if (parent == nullptr || !GetWindowRect(parent, &owner))
        owner = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SetWindowPos(box, nullptr, (owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2, width,
                 height, SWP_NOZORDER);

    const Metrics m = Layout();
    const int inner = Scale(kClientWidth) - 2 * m.margin;
    AddChild(box, L"STATIC", request.prompt, SS_LEFT | SS_NOPREFIX, ScaledRect(8, 10, kClientWidth - 16, 18), -1);
    const DWORD editStyle = WS_TABSTOP | ES_AUTOHSCROLL | (request.masked ? ES_PASSWORD : 0);
    HWND edit = AddChild(box, L"EDIT", L"", editStyle,
                         {m.margin, Scale(34), m.margin + inner, Scale(34) + m.editHeight}, kEditId, WS_EX_CLIENTEDGE);
    const int buttonsTop = Scale(kClientHeight) - m.margin - m.buttonHeight;
    const int cancelLeft = Scale(kClientWidth) - m.margin - m.buttonWidth;
    const int okLeft = cancelLeft - m.gap - m.buttonWidth;
    AddChild(box, L"BUTTON", L"确定", WS_TABSTOP | BS_DEFPUSHBUTTON,
             {okLeft, buttonsTop, okLeft + m.buttonWidth, buttonsTop + m.buttonHeight}, IDOK);
    AddChild(box, L"BUTTON", L"取消", WS_TABSTOP | BS_PUSHBUTTON,
             {cancelLeft, buttonsTop, cancelLeft + m.buttonWidth, buttonsTop + m.buttonHeight}, IDCANCEL);
    SetFocus(edit);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        BuildBox(box, *reinterpret_cast<BoxState*>(lParam)->request);
        return FALSE; // the focus is set
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id != IDOK && id != IDCANCEL)
            return FALSE;
        if (id == IDOK) {
            auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(box, DWLP_USER));
            HWND edit = GetDlgItem(box, kEditId);
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
            state->answer = std::move(text);
        }
        EndDialog(box, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

} // namespace

std::optional<std::wstring> InputBox(HWND owner, const InputRequest& request) {
    if (Handler())
        return Handler()(owner, request);
    // An empty dialog template: the box lays its controls out itself, in pixels.
    alignas(DWORD) std::uint8_t templateBytes[sizeof(DLGTEMPLATE) + 3 * sizeof(WORD)] = {};
    auto* dialog = reinterpret_cast<DLGTEMPLATE*>(templateBytes);
    dialog->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    BoxState state{&request, {}};
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog, owner, &BoxProc, reinterpret_cast<LPARAM>(&state));
    if (result != IDOK)
        return std::nullopt;
    return state.answer;
}

void SetInputBoxHandler(InputBoxHandler handler) {
    Handler() = std::move(handler);
}

} // namespace tarvik::ui
