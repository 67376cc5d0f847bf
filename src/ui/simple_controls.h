// One-line wrappers over the standard controls the tool windows use: buttons, check boxes, labels,
// edits, progress bars and combo boxes.
#pragma once

#include "ui/control.h"
#include "ui/fonts.h"

#include <commctrl.h>

#include <string>

namespace tarvik::ui {

class Button : public Control {
public:
    void Create(HWND parent, int id, RECT bounds, const std::wstring& caption) {
        CreateControl(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, bounds, parent, id, caption);
        SetFont(DefaultFont());
    }
    void Click() { SendMessageW(hwnd_, BM_CLICK, 0, 0); }
};

class CheckBox : public Control {
public:
    void Create(HWND parent, int id, RECT bounds, const std::wstring& caption) {
        CreateControl(L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, bounds, parent, id, caption);
        SetFont(DefaultFont());
    }
    bool Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void SetChecked(bool checked) { SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }
};

class Label : public Control {
public:
    void Create(HWND parent, int id, RECT bounds, const std::wstring& caption, DWORD style = SS_LEFT) {
        CreateControl(L"STATIC", WS_VISIBLE | SS_NOPREFIX | style, 0, bounds, parent, id, caption);
        SetFont(DefaultFont());
    }
};

class Edit : public Control {
public:
    void Create(HWND parent, int id, RECT bounds, DWORD style = ES_AUTOHSCROLL) {
        CreateControl(L"EDIT", WS_VISIBLE | WS_TABSTOP | style, WS_EX_CLIENTEDGE, bounds, parent, id);
        SetFont(DefaultFont());
    }
    void SetReadOnly(bool readOnly) { SendMessageW(hwnd_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }
    void SetLimit(int characters) { SendMessageW(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(characters), 0); }
};

class ProgressBar : public Control {
public:
    void Create(HWND parent, int id, RECT bounds, DWORD style = 0) {
        CreateControl(PROGRESS_CLASSW, WS_VISIBLE | style, 0, bounds, parent, id);
    }
    void SetRange(int maximum) { SendMessageW(hwnd_, PBM_SETRANGE32, 0, maximum); }
    void SetRange(int minimum, int maximum) { SendMessageW(hwnd_, PBM_SETRANGE32, minimum, maximum); }
    void SetStep(int step) { SendMessageW(hwnd_, PBM_SETSTEP, static_cast<WPARAM>(step), 0); }
    void SetPosition(int position) { SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(position), 0); }
    int Position() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
};

class ComboBox : public Control {
public:
    void Create(HWND parent, int id, RECT bounds, DWORD style = CBS_DROPDOWNLIST) {
        CreateControl(L"COMBOBOX", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style, 0, bounds, parent, id);
        SetFont(DefaultFont());
    }
    void Add(const std::wstring& text) { SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())); }
    void Clear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }
    int Selected() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }
    void Select(int index) { SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
    int Count() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }
};

} // namespace tarvik::ui
