// One-line wrappers over the standard controls the tool windows use: buttons, check boxes, labels, edits,
// progress bars and combo boxes. Each calls back through its on... member when the user acts on it.
#pragma once

#include "ui/control.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvik::ui {

class Button : public Control {
public:
    void Create(Window& parent, RECT bounds, const std::wstring& caption) {
        CreateControl(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, bounds, caption);
    }
    // Clicks it as the user would (nothing happens while it is disabled).
    void Click() { SendMessageW(hwnd_, BM_CLICK, 0, 0); }
    std::function<void()> onClick;

protected:
    bool OnCommand(int code) override { return code == BN_CLICKED && Fire(onClick); }
};

class CheckBox : public Control {
public:
    void Create(Window& parent, RECT bounds, const std::wstring& caption) {
        CreateControl(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, bounds, caption);
    }
    bool Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void SetChecked(bool checked) { SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
    // Clicks it as the user would: the box changes its state, then onClick runs.
    void Click() { SendMessageW(hwnd_, BM_CLICK, 0, 0); }
    // After the box has changed its state.
    std::function<void()> onClick;

protected:
    bool OnCommand(int code) override { return code == BN_CLICKED && Fire(onClick); }
};

// One radio button; buttons created one after the other on the same parent form one group (the first of
// them gets WS_GROUP from its `first` flag).
class RadioButton : public Control {
public:
    void Create(Window& parent, RECT bounds, const std::wstring& caption, bool first = false) {
        CreateControl(parent, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0), 0,
                      bounds, caption);
    }
    bool Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // Chooses this button and clears the others of its group, as a click does.
    void Select() {
        for (HWND sibling = GetWindow(GetParent(hwnd_), GW_CHILD); sibling != nullptr;
             sibling = GetWindow(sibling, GW_HWNDNEXT))
            if (sibling != hwnd_ && (GetWindowLongW(sibling, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
    }
    void Click() { SendMessageW(hwnd_, BM_CLICK, 0, 0); }
};

// A time-of-day picker (hours, minutes, seconds in the user's format, changed with the arrows).
class TimePicker : public Control {
public:
    void Create(Window& parent, RECT bounds) {
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_DATE_CLASSES};
        InitCommonControlsEx(&classes);
        CreateControl(parent, DATETIMEPICK_CLASSW, WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN, 0, bounds);
    }
    SYSTEMTIME Time() const {
        SYSTEMTIME value{};
        DateTime_GetSystemtime(hwnd_, &value);
        return value;
    }
    void SetTime(const SYSTEMTIME& value) { DateTime_SetSystemtime(hwnd_, GDT_VALID, &value); }
};

class Label : public Control {
public:
    void Create(Window& parent, RECT bounds, const std::wstring& caption, DWORD style = SS_LEFT) {
        CreateControl(parent, L"STATIC", WS_VISIBLE | SS_NOPREFIX | style, 0, bounds, caption);
    }
};

class Edit : public Control {
public:
    void Create(Window& parent, RECT bounds, DWORD style = ES_AUTOHSCROLL) {
        CreateControl(parent, L"EDIT", WS_VISIBLE | WS_TABSTOP | style, WS_EX_CLIENTEDGE, bounds);
    }
    void SetReadOnly(bool readOnly) { SendMessageW(hwnd_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }
    void SetLimit(int characters) { SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(characters), 0); }
    // Appends a line (a line break first unless the text is empty), keeping the caret at the end.
    void AppendLine(const std::wstring& line) {
        const int end = GetWindowTextLengthW(hwnd_);
        SendMessageW(hwnd_, EM_SETSEL, end, end);
        const std::wstring text = end == 0 ? line : L"\r\n" + line;
        SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The text's lines without their line breaks (a multi-line edit's line breaks are CR LF); none when empty.
    std::vector<std::wstring> Lines() const {
        std::vector<std::wstring> lines;
        const std::wstring text = Text();
        for (std::size_t start = 0; !text.empty();) {
            const std::size_t end = text.find(L"\r\n", start);
            lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
            if (end == std::wstring::npos)
                break;
            start = end + 2;
        }
        return lines;
    }
    // After the user changed the text.
    std::function<void()> onChange;

protected:
    bool OnCommand(int code) override { return code == EN_CHANGE && Fire(onChange); }
};

class ProgressBar : public Control {
public:
    void Create(Window& parent, RECT bounds, DWORD style = 0) {
        CreateControl(parent, PROGRESS_CLASSW, WS_VISIBLE | style, 0, bounds);
    }
    void SetRange(int maximum) { SendMessageW(hwnd_, PBM_SETRANGE32, 0, maximum); }
    void SetRange(int minimum, int maximum) { SendMessageW(hwnd_, PBM_SETRANGE32, minimum, maximum); }
    void SetStep(int step) { SendMessageW(hwnd_, PBM_SETSTEP, static_cast<WPARAM>(step), 0); }
    void SetPosition(int position) { SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(position), 0); }
    int Position() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
};

class ComboBox : public Control {
public:
    void Create(Window& parent, RECT bounds, DWORD style = CBS_DROPDOWNLIST) {
        CreateControl(parent, L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style, 0, bounds);
    }
    void Add(const std::wstring& text) { SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())); }
    void Clear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }
    int Selected() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }
    void Select(int index) { SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
    int Count() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }
    // After the user chose another entry.
    std::function<void()> onChange;

protected:
    bool OnCommand(int code) override { return code == CBN_SELCHANGE && Fire(onChange); }
};

} // namespace tarvik::ui
