#include "cli/import_check.h"

#include "common/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarvik;
using namespace tarvik::importcheck;

namespace {

// Lines as GCC's -aux-info writes them for the MinGW-w64 headers.
constexpr std::string_view kListing =
    "/* compiled from: . */\n"
    "/* /usr/share/mingw-w64/include/sysinfoapi.h:42:NC */ extern ULONGLONG GetTickCount64 (void);\n"
    "/* /usr/share/mingw-w64/include/psapi.h:76:NC */ extern WINBOOL EnumProcessModules (HANDLE, HMODULE *, "
    "DWORD, LPDWORD);\n"
    "/* /usr/share/mingw-w64/include/rpcdce.h:380:NC */ extern RPC_ADDRESS_CHANGE_FN (*I_RpcServerInqAddressChangeFn "
    "(void));\n"
    "/* /usr/share/mingw-w64/include/signal.h:40:NC */ extern void (*signal (int, void (*) (int))) (int);\n"
    "/* /usr/share/mingw-w64/include/rpcdce.h:390:NC */ extern RPC_STATUS RpcObjectSetInqFn (RPC_OBJECT_INQ_FN "
    "(*));\n"
    "/* /usr/share/mingw-w64/include/psdk_inc/intrin-impl.h:1588:NF */ extern long int _InterlockedAnd (volatile "
    "long int *Destination, long int Value); /* (Destination, Value) volatile long int *Destination; */\n"
    "/* /usr/share/mingw-w64/include/winnt.h:9:NC */ extern struct _TEB *NtCurrentTeb (void);\n"
    "not a declaration (void);\n";

TEST(ImportCheck, ListsEveryFunctionThatTheCompilerListingDeclares) {
    const std::set<std::string> expected{"GetTickCount64", "EnumProcessModules", "I_RpcServerInqAddressChangeFn",
                                         "signal",         "RpcObjectSetInqFn",  "_InterlockedAnd",
                                         "NtCurrentTeb"};
    EXPECT_EQ(DeclaredFunctions(kListing), expected);
    EXPECT_TRUE(DeclaredFunctions("").empty());
    // A listing cut inside a line gives what is complete and no stray names from the rest.
    EXPECT_TRUE(DeclaredFunctions("/* a.h:1:NC */ extern int").empty());
}

TEST(ImportCheck, NameListsSkipCommentsAndBlanks) {
    EXPECT_EQ(ReadNameList("# a comment\n\nkernel32.dll\n  USER32.dll  # trailing comment\r\n\t\n"),
              (std::set<std::string>{"kernel32.dll", "USER32.dll"}));
}

ImportRules XpRules() {
    ImportRules rules;
    rules.level = "_WIN32_WINNT=0x0501";
    rules.machine = kPeMachineI386;
    rules.maxSubsystemMajor = 5;
    rules.maxSubsystemMinor = 1;
    rules.declared = {"GetTickCount", "EnumProcessModules", "AllocateAndGetTcpExTableFromStack", "malloc"};
    rules.stillDeclared = {"GetTickCount", "GetTickCount64", "EnumProcessModules", "malloc"};
    rules.systemDlls = {"kernel32.dll", "psapi.dll", "iphlpapi.dll", "msvcrt.dll"};
    rules.exportLists["msvcrt.dll"] = {"msvcrt-xp.txt", {"malloc", "__wgetmainargs"}};
    return rules;
}

PeImage Image(std::vector<PeImportedModule> modules) {
    PeImage image;
    image.machine = kPeMachineI386;
    image.majorSubsystemVersion = 5;
    image.minorSubsystemVersion = 1;
    image.modules = std::move(modules);
    return image;
}

bool Contains(const std::string& text, std::initializer_list<std::string_view> parts) {
    return std::all_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return text.find(part) != std::string::npos; });
}

TEST(ImportCheck, AnImageOfXpFunctionsPasses) {
    const PeImage image = Image({{"KERNEL32.dll", false, {{"GetTickCount"}}},
                                 {"PSAPI.DLL", false, {{"EnumProcessModules"}}},
                                 {"msvcrt.dll", false, {{"malloc"}, {"__wgetmainargs"}}}});
    EXPECT_TRUE(CheckImports(image, XpRules(), "tarvik.exe").empty());
}

// Each fault names the image, the function and the DLL, and says why it would not load.
TEST(ImportCheck, EachFaultNamesTheImageTheFunctionAndTheDll) {
    const struct {
        const char* what;
        PeImportedModule module;
        std::initializer_list<std::string_view> message;
    } cases[] = {
        {"newer than XP",
         {"KERNEL32.dll", false, {{"GetTickCount64"}}},
         {"tarvik.exe: imports GetTickCount64 from KERNEL32.dll", "do not declare", "_WIN32_WINNT=0x0501",
          "GetProcAddress"}},
        {"Windows 7 psapi names",
         {"KERNEL32.dll", false, {{"K32EnumProcessModules"}}},
         {"imports K32EnumProcessModules from KERNEL32.dll", "do not declare"}},
        {"removed after XP",
         {"iphlpapi.dll", false, {{"AllocateAndGetTcpExTableFromStack"}}},
         {"imports AllocateAndGetTcpExTableFromStack from iphlpapi.dll", "removed after Windows XP"}},
        {"delay-loaded",
         {"KERNEL32.dll", true, {{"GetTickCount64"}}},
         {"imports GetTickCount64 from KERNEL32.dll (delay-loaded)"}},
        {"by ordinal", {"KERNEL32.dll", false, {{"", 17}}}, {"imports ordinal 17 from KERNEL32.dll", "by name"}},
        {"a DLL XP lacks", {"dwmapi.dll", false, {{"DwmFlush"}}}, {"imports from dwmapi.dll", "not a DLL"}},
        {"a C runtime function XP's msvcrt lacks",
         {"msvcrt.dll", false, {{"_create_locale"}}},
         {"imports _create_locale from msvcrt.dll", "msvcrt-xp.txt"}},
    };
    for (const auto& test : cases) {
        const auto faults = CheckImports(Image({test.module}), XpRules(), "tarvik.exe");
        ASSERT_EQ(faults.size(), 1u) << test.what;
        EXPECT_TRUE(Contains(faults[0], test.message)) << test.what << ": " << faults[0];
    }
}

TEST(ImportCheck, AllFaultsOfAnImageAreReported) {
    const PeImage image =
        Image({{"KERNEL32.dll", false, {{"GetTickCount64"}, {"GetTickCount"}, {"K32GetProcessMemoryInfo"}}},
               {"dwmapi.dll", false, {{"DwmFlush"}}}});
    EXPECT_EQ(CheckImports(image, XpRules(), "tarvik.exe").size(), 3u);
}

TEST(ImportCheck, TheLoaderFieldsMustSuitWindowsXp) {
    PeImage image = Image({});
    image.majorSubsystemVersion = 6;
    image.minorSubsystemVersion = 0;
    auto faults = CheckImports(image, XpRules(), "tarvik.exe");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(Contains(faults[0], {"subsystem version 6.0", "5.1"})) << faults[0];

    image = Image({});
    image.minorSubsystemVersion = 2;
    EXPECT_EQ(CheckImports(image, XpRules(), "tarvik.exe").size(), 1u);
    image.majorSubsystemVersion = 4;
    EXPECT_TRUE(CheckImports(image, XpRules(), "tarvik.exe").empty());

    image = Image({});
    image.machine = kPeMachineAmd64;
    faults = CheckImports(image, XpRules(), "tarvik.exe");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(Contains(faults[0], {"amd64", "i386"})) << faults[0];
}

class CheckListFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("tarvik-import-check-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        Write("oldest.aux", "/* w.h:1:NC */ extern DWORD GetTickCount (void);\n");
        Write("newest.aux", "/* w.h:1:NC */ extern DWORD GetTickCount (void);\n"
                            "/* w.h:2:NC */ extern ULONGLONG GetTickCount64 (void);\n");
        Write("dlls.txt", "# XP\nKERNEL32.dll\nmsvcrt.dll\n");
        Write("crt.txt", "malloc\n");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void Write(const std::string& name, const std::string& text) {
        WriteFileBytes(folder_ / name, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    std::filesystem::path folder_;
};

TEST_F(CheckListFiles, ReadsTheRulesAndImagesWithPathsFromItsFolder) {
    Write("list.txt", "# comment\nlevel _WIN32_WINNT=0x0501\nmachine amd64\nmax-subsystem 5.2\n"
                      "system-dlls dlls.txt\nexports MSVCRT.dll crt.txt\ndeclared oldest.aux\n"
                      "still-declared newest.aux\npe /abs/tarvik.exe\npe cli/tarvik-data.exe\n");
    const CheckList list = ReadCheckList(folder_ / "list.txt");
    EXPECT_EQ(list.rules.level, "_WIN32_WINNT=0x0501");
    EXPECT_EQ(list.rules.machine, kPeMachineAmd64);
    EXPECT_EQ(list.rules.maxSubsystemMajor, 5);
    EXPECT_EQ(list.rules.maxSubsystemMinor, 2);
    EXPECT_EQ(list.rules.systemDlls, (std::set<std::string>{"kernel32.dll", "msvcrt.dll"}));
    ASSERT_TRUE(list.rules.exportLists.contains("msvcrt.dll"));
    EXPECT_EQ(list.rules.exportLists.at("msvcrt.dll").functions, std::set<std::string>{"malloc"});
    EXPECT_EQ(list.rules.declared, std::set<std::string>{"GetTickCount"});
    EXPECT_EQ(list.rules.stillDeclared, (std::set<std::string>{"GetTickCount", "GetTickCount64"}));
    EXPECT_EQ(list.images, (std::vector<std::filesystem::path>{"/abs/tarvik.exe", folder_ / "cli/tarvik-data.exe"}));
}

// A list that lost a rule would let everything pass: it is refused instead.
TEST_F(CheckListFiles, AListWithoutItsRulesIsRefused) {
    const std::string complete = "machine i386\nmax-subsystem 5.1\nsystem-dlls dlls.txt\ndeclared oldest.aux\n"
                                 "still-declared newest.aux\npe a.exe\n";
    const std::vector<std::string> lines = {
        "machine i386\n",        "max-subsystem 5.1\n",         "system-dlls dlls.txt\n",
        "declared oldest.aux\n", "still-declared newest.aux\n", "pe a.exe\n"};
    for (const std::string& missing : lines) {
        std::string text = complete;
        text.erase(text.find(missing), missing.size());
        Write("list.txt", text);
        EXPECT_THROW(ReadCheckList(folder_ / "list.txt"), std::runtime_error) << missing;
    }
    const std::vector<std::string> broken = {"machine arm\n", "max-subsystem 5\n", "max-subsystem 5.x\n",
                                             "colour blue\n", "declared\n",        "exports msvcrt.dll\n"};
    for (const std::string& line : broken) {
        Write("list.txt", complete + line);
        EXPECT_THROW(ReadCheckList(folder_ / "list.txt"), std::runtime_error) << line;
    }
    Write("empty.aux", "/* compiled from: . */\n");
    Write("list.txt", complete + "declared empty.aux\n");
    EXPECT_THROW(ReadCheckList(folder_ / "list.txt"), std::runtime_error);
}

// A kernel driver's list judges ntoskrnl.exe by its exports alone; the headers may be left out only while
// every system DLL of the list has such a list.
TEST_F(CheckListFiles, ExportListsAloneSufficeOnlyWhenTheyCoverEveryDll) {
    Write("kernel.txt", "ntoskrnl.exe\n");
    Write("ntoskrnl.txt", "IoCreateDevice\nRtlInitUnicodeString\n");
    Write("list.txt", "machine i386\nmax-subsystem 5.1\nsystem-dlls kernel.txt\nexports ntoskrnl.exe ntoskrnl.txt\n"
                      "pe ZRWDelFile.SYS\n");
    const CheckList list = ReadCheckList(folder_ / "list.txt");
    const PeImage driver = Image({{"ntoskrnl.exe", false, {{"IoCreateDevice"}, {"IoCreateFileEx"}}}});
    const auto faults = CheckImports(driver, list.rules, "ZRWDelFile.SYS");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(Contains(faults[0], {"IoCreateFileEx", "ntoskrnl.exe", "ntoskrnl.txt"})) << faults[0];

    Write("list.txt", "machine i386\nmax-subsystem 5.1\nsystem-dlls dlls.txt\nexports msvcrt.dll crt.txt\n"
                      "pe a.exe\n"); // kernel32.dll has no export list
    EXPECT_THROW(ReadCheckList(folder_ / "list.txt"), std::runtime_error);
}

} // namespace
