#include "common/explorer_select.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

TEST(ExplorerSelectArguments, ThePathStaysOneQuotedArgument) {
    EXPECT_EQ(ExplorerSelectArguments(L"C:\\Windows\\system32\\ctfmon.exe"),
              L"/n,/select,\"C:\\Windows\\system32\\ctfmon.exe\"");
    EXPECT_EQ(ExplorerSelectArguments(L"C:\\a b,c\\x.exe"), L"/n,/select,\"C:\\a b,c\\x.exe\"");
    EXPECT_EQ(ExplorerSelectArguments(L"D:\\共享 文件夹"), L"/n,/select,\"D:\\共享 文件夹\"");
    // A planted text cannot close the quote and add its own options or a second target: it opens nothing.
    EXPECT_EQ(ExplorerSelectArguments(L"C:\\a\" /root,\\\\evil\\share"), L"");
    EXPECT_EQ(ExplorerSelectArguments(L""), L"");
}

} // namespace
