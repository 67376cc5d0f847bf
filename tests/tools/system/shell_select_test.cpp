#include "tools/system/shell_select.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarvik::system;

namespace {

TEST(ProgramPathOf, FindsTheProgramOfACommandLine) {
    const std::set<std::wstring> files = {L"C:\\Program Files\\Thunder\\Thunder.exe", L"C:\\x.exe"};
    const auto exists = [&](const std::wstring& path) { return files.count(path) != 0; };
    struct Case {
        std::wstring command;
        std::wstring program;
    };
    const Case cases[] = {
        {L"\"C:\\Program Files\\Thunder\\Thunder.exe\" -silent", L"C:\\Program Files\\Thunder\\Thunder.exe"},
        {L"C:\\Program Files\\Thunder\\Thunder.exe -silent", L"C:\\Program Files\\Thunder\\Thunder.exe"},
        {L"C:\\Program Files\\Thunder\\Thunder.exe", L"C:\\Program Files\\Thunder\\Thunder.exe"},
        {L"C:\\x.exe /a /b", L"C:\\x.exe"},
        {L"ctfmon.exe", L"ctfmon.exe"},
        {L"rundll32.exe C:\\a.dll,Entry", L"rundll32.exe"},
        {L"  C:\\x.exe", L"C:\\x.exe"},
        {L"\"unterminated", L"unterminated"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramPathOf(c.command, exists), c.program) << std::string(c.command.begin(), c.command.end());
}

TEST(HasDirectoryPart, BackslashOrColon) {
    EXPECT_TRUE(HasDirectoryPart(L"C:\\x.exe"));
    EXPECT_TRUE(HasDirectoryPart(L"C:x.exe"));
    EXPECT_FALSE(HasDirectoryPart(L"ctfmon.exe"));
}

} // namespace
