#include "ui/message_box.h"

namespace tarvik::ui {
namespace {
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

int ShowMessage(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    if (Handler())
        return Handler()(owner, text, caption, flags);
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { Handler() = std::move(handler); }

} // namespace tarvik::ui
