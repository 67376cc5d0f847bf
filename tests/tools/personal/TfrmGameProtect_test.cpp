// The game password window through its menu, in-place editing and input boxes, hosted as the main window
// hosts it: games.xml is rewritten after every change, and the main window's password follows the window's.
#include "tools/personal/TfrmGameProtect.h"

#include "common/ansi.h"
#include "common/base64.h"
#include "common/win/files.h"
#include "personal_test_support.h"
#include "shell_recorder.h"
#include "temp_dir.h"
#include "tool_host.h"
#include "ui/input_box.h"
#include "window_picture.h"

#include <gtest/gtest.h>

#include <deque>

namespace tarvik::personal {
namespace {

class GameWindow : public ::testing::Test {
protected:
    GameWindow() {
        ui::SetInputBoxHandler([this](HWND, const ui::InputRequest& request) -> std::optional<std::wstring> {
            asked.push_back(request);
            if (typed.empty())
                return std::nullopt;
            auto answer = typed.front();
            typed.pop_front();
            return answer;
        });
    }
    ~GameWindow() override { ui::SetInputBoxHandler(nullptr); }

    std::wstring File() const { return dir.Path() + L"\\games.xml"; }
    void Open() {
        host = std::make_unique<test::ToolHost<TfrmGameProtect>>(
            PersonalLinks{dir.Path() + L"\\", nullptr, [this](const std::wstring& key) { gamekey = key; }});
        host->Show();
    }
    TfrmGameProtect& games() { return host->tool(); }
    void Menu(int command) { SendMessageW(games().Hwnd(), WM_COMMAND, static_cast<WPARAM>(command), 0); }
    // What a second window (or the next start) reads from the file.
    GamesFile Reloaded() { return GamesStore(File()).Load(); }

    test::TempDir dir;
    std::wstring gamekey = L"(not set)";
    std::deque<std::optional<std::wstring>> typed;
    std::vector<ui::InputRequest> asked;
    std::unique_ptr<test::ToolHost<TfrmGameProtect>> host;
};

// A program of the prefix that has an icon of its own.
std::wstring Notepad() {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\notepad.exe";
}

TEST_F(GameWindow, AddRenameAndDeleteGamesSavingEachTime) {
    Open();
    EXPECT_EQ(games().lvlst().Count(), 0);
    EXPECT_EQ(games().pnl1().Text(), L"点右键添加要保护的网游和设置登陆密码");
    EXPECT_EQ(games().pnl2().Text(), L"进入游戏，可按 F7 自动输入网游密码，避免键盘记录");
    EXPECT_EQ(gamekey, L"(not set)") << "no file: the main window's password is left alone";

    // A cancelled dialog still writes the (unchanged) file.
    host->paths.push_back(std::nullopt);
    Menu(TfrmGameProtect::kNAdd);
    ASSERT_EQ(host->dialogs.size(), 1u);
    EXPECT_EQ(host->dialogs[0].filter, L"*.EXE|*.exe");
    EXPECT_EQ(Reloaded().state, GamesFileState::Loaded);
    EXPECT_TRUE(Reloaded().games.empty());

    host->paths.push_back(Notepad());
    Menu(TfrmGameProtect::kNAdd);
    ASSERT_EQ(games().lvlst().Count(), 1);
    EXPECT_EQ(games().lvlst().Text(0, 0), L"notepad.exe");
    EXPECT_EQ(ImageList_GetImageCount(games().il1()), 1);
    EXPECT_EQ(Reloaded().games, (std::vector<GameEntry>{{L"notepad.exe", Notepad()}}));

    // "修改标题" edits the caption in place; confirming saves at once, markup and all.
    games().lvlst().Select(0);
    Menu(TfrmGameProtect::kNCaption);
    HWND edit = ListView_GetEditControl(games().lvlst().Hwnd());
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"魔兽 & 传奇 <怀旧>");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    test::Pump();
    EXPECT_EQ(games().lvlst().Text(0, 0), L"魔兽 & 传奇 <怀旧>");
    EXPECT_EQ(Reloaded().games, (std::vector<GameEntry>{{L"魔兽 & 传奇 <怀旧>", Notepad()}}));
    EXPECT_NE(test::FileText(File()).find(WideToAnsi(L"<game>魔兽 &amp; 传奇 &lt;怀旧&gt;</game>")), std::string::npos);

    host->paths.push_back(std::wstring(L"C:\\不存在\\梦幻西游.exe"));
    Menu(TfrmGameProtect::kNAdd);
    ASSERT_EQ(games().lvlst().Count(), 2) << "a path without a file keeps its row";
    test::SaveWindowPicture(GetParent(GetParent(games().Hwnd())), "TfrmGameProtect");

    games().lvlst().Select(0);
    Menu(TfrmGameProtect::kNDel);
    EXPECT_EQ(Reloaded().games, (std::vector<GameEntry>{{L"梦幻西游.exe", L"C:\\不存在\\梦幻西游.exe"}}));

    // A fresh window shows what the file holds.
    host.reset();
    Open();
    ASSERT_EQ(games().lvlst().Count(), 1);
    EXPECT_EQ(games().lvlst().Text(0, 0), L"梦幻西游.exe");
    EXPECT_EQ(gamekey, L"") << "the file's (empty) password replaces the main window's";
}

TEST_F(GameWindow, MenuEnablesDeleteAndRenameOnlyWithASelectedRow) {
    test::TempDir::WriteFile(File(),
                             WideToAnsi(L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<游戏列表 key=\"\">\r\n"
                                        L"\t<游戏>\r\n\t\t<game>记事本</game>\r\n\t\t<path>" +
                                        Notepad() + L"</path>\r\n\t</游戏>\r\n</游戏列表>\r\n"));
    Open();
    ASSERT_EQ(games().lvlst().Count(), 1);
    games().pm1Popup();
    EXPECT_FALSE(games().pm1().Enabled(TfrmGameProtect::kNDel));
    EXPECT_FALSE(games().pm1().Enabled(TfrmGameProtect::kNCaption));
    EXPECT_TRUE(games().pm1().Enabled(TfrmGameProtect::kNAdd));
    EXPECT_TRUE(games().pm1().Enabled(TfrmGameProtect::kNPass));
    games().lvlst().Select(0);
    games().pm1Popup();
    EXPECT_TRUE(games().pm1().Enabled(TfrmGameProtect::kNDel));
    EXPECT_TRUE(games().pm1().Enabled(TfrmGameProtect::kNCaption));

    // A double-click opens the path itself, as the program to start, with no arguments.
    test::ShellRecorder shell;
    games().lvlstDblClick();
    ASSERT_EQ(shell.requests.size(), 1u);
    EXPECT_EQ(shell.requests[0].target, Notepad());
    EXPECT_EQ(shell.requests[0].arguments, L"");
}

TEST_F(GameWindow, PasswordIsAskedTwiceMaskedAndStoredProtected) {
    Open();
    // The first answer empty (or cancelled): nothing changes, no second question.
    typed = {std::wstring()};
    Menu(TfrmGameProtect::kNPass);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, L"设置网游密码");
    EXPECT_EQ(asked[0].prompt, L"请输入新密码,不修改请留空");
    EXPECT_TRUE(asked[0].masked);
    EXPECT_FALSE(PathExists(File()));

    typed = {std::wstring(L"密码 A1&"), std::wstring(L"密码 A1&")};
    Menu(TfrmGameProtect::kNPass);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].prompt, L"请再次输入密码");
    EXPECT_TRUE(asked[2].masked);
    EXPECT_EQ(games().key(), L"密码 A1&");
    EXPECT_EQ(gamekey, L"密码 A1&");
    EXPECT_EQ(Reloaded().key, L"密码 A1&");
    EXPECT_NE(test::FileText(File()).find("key=\"DPAPI:"), std::string::npos);

    // Two different answers: the message with its trailing blank, and the old password stays.
    typed = {std::wstring(L"new1"), std::wstring(L"new2")};
    Menu(TfrmGameProtect::kNPass);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].text, L"操作失败，两次输入的密码不相同! ");
    EXPECT_EQ(games().key(), L"密码 A1&");
    EXPECT_EQ(gamekey, L"密码 A1&");
    EXPECT_EQ(Reloaded().key, L"密码 A1&");
}

TEST_F(GameWindow, OldFormKeyIsReadAndRewrittenProtected) {
    test::TempDir::WriteFile(File(), WideToAnsi(L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<游戏列表 key=\"" +
                                                EncodeText(L"旧密码") + L"\">\r\n</游戏列表>\r\n"));
    Open();
    EXPECT_EQ(games().key(), L"旧密码");
    EXPECT_EQ(gamekey, L"旧密码");
    host->paths.push_back(std::nullopt);
    Menu(TfrmGameProtect::kNAdd);
    EXPECT_NE(test::FileText(File()).find("key=\"DPAPI:"), std::string::npos);
    EXPECT_EQ(Reloaded().key, L"旧密码");
}

TEST_F(GameWindow, UnreadableFileIsLeftAloneUntilTheUserChangesSomething) {
    const std::string damaged = "<?xml version=\"1.0\"?>\r\n<游戏列表 key=\"\"><游戏>";
    test::TempDir::WriteFile(File(), damaged);
    Open();
    EXPECT_EQ(games().lvlst().Count(), 0);
    EXPECT_EQ(gamekey, L"");
    host->paths.push_back(std::nullopt);
    Menu(TfrmGameProtect::kNAdd);
    EXPECT_EQ(test::FileText(File()), damaged);
    typed = {std::wstring(L"k"), std::wstring(L"k")};
    Menu(TfrmGameProtect::kNPass);
    EXPECT_EQ(Reloaded().key, L"k");
}

} // namespace
} // namespace tarvik::personal
