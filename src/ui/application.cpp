#include "ui/application.h"

#include "ui/gui_thread.h"

#include <algorithm>

namespace tarvik::ui {

Application& Application::Instance() {
    static Application application;
    return application;
}

// The application object is first used on the thread that creates the windows: that is the GUI thread.
Application::Application() : module_(GetModuleHandleW(nullptr)) {
    StartGuiQueue();
}

HWND Application::OwnerWindow() {
    if (owner_ == nullptr || !IsWindow(owner_)) {
        // A plain static window is enough: it is never shown and handles nothing.
        owner_ =
            CreateWindowExW(0, L"STATIC", title_.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, module_, nullptr);
    }
    return owner_;
}

void Application::SetTitle(const std::wstring& title) {
    title_ = title;
    if (owner_ != nullptr)
        SetWindowTextW(owner_, title.c_str());
}

void Application::AddForm(HWND form) {
    forms_.push_back(form);
}

void Application::RemoveForm(HWND form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
}

std::vector<HWND> Application::Forms() const {
    return forms_;
}

HWND Application::FindFormByClass(const std::wstring& className) const {
    for (HWND form : forms_) {
        wchar_t name[256] = {};
        if (GetClassNameW(form, name, 256) > 0 && className == name)
            return form;
    }
    return nullptr;
}

void Application::TranslateAndDispatch(MSG& message) {
    if (const MessageHook hook = Instance().hook_; hook && hook(message))
        return;
    // Tab and arrow keys move between the controls of the tool windows as in a dialog.
    HWND root = GetAncestor(message.hwnd, GA_ROOT);
    if (root != nullptr && IsDialogMessageW(root, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int Application::Run() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        TranslateAndDispatch(message);
    return static_cast<int>(message.wParam);
}

void Application::ProcessMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateAndDispatch(message);
    }
}

} // namespace tarvik::ui
