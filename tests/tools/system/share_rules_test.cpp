#include "tools/system/share_rules.h"

#include <gtest/gtest.h>

using namespace tarvik::system;

namespace {

TEST(IsAdministrativeShare, DriveIpcAndAdminSharesOnly) {
    const std::pair<std::wstring, bool> cases[] = {
        {L"C$", true},     {L"D$", true},      {L"ipc$", true}, {L"IPC$", true}, {L"ADMIN$", true},
        {L"admin$", true}, {L"print$", false}, {L"D", false},   {L"$", false},   {L"$D", false},
        {L"DD$", false},   {L"Docs", false},   {L"文$", true},  {L"", false},    {L"IPC", false},
    };
    for (const auto& [name, administrative] : cases)
        EXPECT_EQ(IsAdministrativeShare(name), administrative) << std::string(name.begin(), name.end());
}

TEST(ListedShares, KeepsTheOthersInOrder) {
    const std::vector<ShareEntry> entries = {
        {L"ADMIN$", L"C:\\WINDOWS", L"远程管理"},
        {L"Music", L"D:\\Music", L"歌"},
        {L"C$", L"C:\\", L""},
        {L"print$", L"C:\\WINDOWS\\system32\\spool\\drivers", L"打印机驱动程序"},
        {L"IPC$", L"", L"远程 IPC"},
    };
    const auto listed = ListedShares(entries);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].name, L"Music");
    EXPECT_EQ(listed[0].path, L"D:\\Music");
    EXPECT_EQ(listed[0].remark, L"歌");
    EXPECT_EQ(listed[1].name, L"print$");
    EXPECT_TRUE(ListedShares({{L"C$", L"C:\\", L""}, {L"ipc$", L"", L""}}).empty());
}

} // namespace
