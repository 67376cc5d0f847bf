#include "ui/gui_thread.h"

#include <memory>

namespace tarvik::ui {
namespace {

UINT PostedCallMessage() {
    static const UINT message = RegisterWindowMessageW(L"Tarvik.PostedCall");
    return message;
}

UINT SentCallMessage() {
    static const UINT message = RegisterWindowMessageW(L"Tarvik.SentCall");
    return message;
}

} // namespace

void PostToGui(HWND window, std::function<void()> work) {
    auto boxed = std::make_unique<std::function<void()>>(std::move(work));
    if (IsWindow(window) && PostMessageW(window, PostedCallMessage(), 0, reinterpret_cast<LPARAM>(boxed.get())))
        boxed.release(); // the GUI thread owns it now
}

bool SendToGui(HWND window, const std::function<void()>& work) {
    if (!IsWindow(window))
        return false;
    DWORD_PTR result = 0;
    // A window that dies while we wait must not leave the worker waiting for ever.
    return SendMessageTimeoutW(window, SentCallMessage(), 0, reinterpret_cast<LPARAM>(&work), SMTO_NORMAL,
                               INFINITE, &result) != 0 &&
           result == 1;
}

bool HandleGuiCall(UINT message, WPARAM, LPARAM lParam) {
    if (message == PostedCallMessage()) {
        std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));
        (*work)();
        return true;
    }
    if (message == SentCallMessage()) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return true;
    }
    return false;
}

} // namespace tarvik::ui
