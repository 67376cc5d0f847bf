#include "tools/personal/game_key_paste.h"

#include "gui_test_support.h"
#include "paste_target.h"
#include "ui/window.h"

#include <gtest/gtest.h>

namespace tarvik::personal {
namespace {

using namespace std::chrono_literals;
using test::ClipboardText;
using test::LoginWindow;
using test::SetClipboardText;

bool ClipboardHasFormat(const wchar_t* registeredName) {
    return IsClipboardFormatAvailable(RegisterClipboardFormatW(registeredName)) != FALSE;
}

const std::wstring kPassword = L"游戏密码 Pw1!";

TEST(PasteGameKey, PasswordArrivesInTheFocusedEditAndTheClipboardIsGivenBack) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"之前复制的文字");
    PasteGameKey(login.Hwnd(), kPassword, 1500ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; })) << "typed: " << login.Typed().size();
    EXPECT_EQ(ClipboardText(), kPassword) << "until the restore the password is what Ctrl+V pastes";
    EXPECT_TRUE(ClipboardHasFormat(L"ExcludeClipboardContentFromMonitorProcessing"));
    EXPECT_TRUE(test::PumpUntil([] { return ClipboardText() == L"之前复制的文字"; }));
    EXPECT_FALSE(ClipboardHasFormat(L"ExcludeClipboardContentFromMonitorProcessing"));
}

TEST(PasteGameKey, EmptyClipboardIsEmptiedAgain) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"");
    PasteGameKey(login.Hwnd(), kPassword, 300ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; }));
    EXPECT_TRUE(test::PumpUntil([] { return !ClipboardText().has_value(); }));
}

TEST(PasteGameKey, SomethingCopiedMeanwhileStays) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"旧的");
    PasteGameKey(login.Hwnd(), kPassword, 300ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; }));
    SetClipboardText(login.Hwnd(), L"用户刚复制的");
    test::PumpUntil([] { return false; }, 1s); // well past the restore delay
    EXPECT_EQ(ClipboardText(), L"用户刚复制的");
}

TEST(PasteGameKey, SecondPressKeepsWhatWasThereBeforeTheFirst) {
    LoginWindow login;
    ASSERT_TRUE(login.Focus());
    SetClipboardText(login.Hwnd(), L"最早的");
    PasteGameKey(login.Hwnd(), kPassword, 800ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword; }));
    PasteGameKey(login.Hwnd(), kPassword, 800ms);
    ASSERT_TRUE(test::PumpUntil([&] { return login.Typed() == kPassword + kPassword; }));
    EXPECT_TRUE(test::PumpUntil([] { return ClipboardText() == L"最早的"; }));
}

} // namespace
} // namespace tarvik::personal
