#include "app/coming_soon_window.h"
#include "tool_host.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

std::vector<std::wstring> ChildTexts(HWND parent) {
    std::vector<std::wstring> texts;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[256] = {};
        GetWindowTextW(child, text, 256);
        texts.push_back(text);
    }
    return texts;
}

TEST(ComingSoonWindow, NamesTheToolAndSaysItIsComing) {
    test::ToolHost<app::ComingSoonWindow> host(L"TfrmNotYetBuilt", L"新工具");
    host.Show();
    EXPECT_EQ(host.tool().ClassName(), L"TfrmNotYetBuilt");
    EXPECT_EQ(test::ClassOf(host.tool().Hwnd()), L"TfrmNotYetBuilt");
    const auto texts = ChildTexts(host.tool().Hwnd());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], L"新工具");
    EXPECT_NE(texts[1].find(L"开发中"), std::wstring::npos);
    EXPECT_TRUE(host.messages.empty());
}

} // namespace
