// Hosts one tool window in a top-level test window, as the main window's panel would, and records the
// message boxes and file dialogs the tool opens (answered by the test instead of a user).
#pragma once

#include "gui_test_support.h"
#include "ui/file_dialogs.h"
#include "ui/message_box.h"
#include "ui/panel.h"
#include "ui/tool_window.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::test {

struct ShownMessage {
    std::wstring text;
    std::wstring caption;
    UINT flags;
};

template <typename Tool> class ToolHost {
public:
    template <typename... Args>
    explicit ToolHost(Args&&... args) : tool_(std::make_unique<Tool>(std::forward<Args>(args)...)) {
        // Answered from the start: a tool may show a message while it is being created.
        ui::SetMessageBoxHandler([this](HWND, const std::wstring& text, const std::wstring& caption, UINT flags) {
            messages.push_back({text, caption, flags});
            if (answers.empty())
                return (flags & MB_YESNO) != 0 ? IDYES : IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        ui::SetFileDialogHandler([this](HWND, const ui::FileDialogRequest& request) -> std::optional<std::wstring> {
            dialogs.push_back(request);
            if (paths.empty())
                return std::nullopt;
            auto path = paths.front();
            paths.pop_front();
            return path;
        });
        frame_.Create();
        tool_->CreateIn(frame_.panel.Hwnd());
        tool_->FillHost();
    }
    ~ToolHost() {
        ui::SetMessageBoxHandler(nullptr);
        ui::SetFileDialogHandler(nullptr);
        tool_.reset();
    }

    Tool& tool() { return *tool_; }
    // Shows the tool as the main window does when the user picks it (its show handler runs).
    void Show() {
        frame_.Show(true);
        tool_->Show(true);
        Pump();
    }

    std::vector<ShownMessage> messages;
    std::deque<int> answers; // buttons chosen for the next message boxes
    std::vector<ui::FileDialogRequest> dialogs;
    std::deque<std::optional<std::wstring>> paths; // answers of the next file dialogs

private:
    struct Frame : ui::Window {
        ui::Panel panel;
        void Create() {
            CreateWin(L"TarvikTestHost", 0, WS_OVERLAPPEDWINDOW, L"Tarvik test", {40, 40, 40 + 480, 40 + 420}, nullptr);
            RECT client{};
            GetClientRect(Hwnd(), &client);
            panel.Create(*this, client);
        }
    } frame_;
    std::unique_ptr<Tool> tool_;
};

} // namespace tarvik::test
