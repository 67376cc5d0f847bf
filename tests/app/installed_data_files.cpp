// The data files an installation has beside the program, present for every test of this program: the tools
// the main window creates at start (the patch window reads its catalogue as it is created) and the ones the
// tests open close themselves without them. Empty ones serve; a test that needs contents brings its own.
#include "common/file_io.h"
#include "common/win/folders.h"
#include "tools/malware/plugdb_file.h"
#include "tools/patches/fix_catalogue.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

void WriteIfMissing(const std::wstring& name, const tarvik::Bytes& bytes) {
    const std::wstring path = tarvik::AppDir() + name;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        tarvik::WriteFileBytes(std::filesystem::path(path), bytes);
}

class InstalledDataFiles : public testing::Environment {
public:
    void SetUp() override {
        WriteIfMissing(L"plugscan.dll", tarvik::malware::PackPlugDb({}));
        WriteIfMissing(L"msfix.dll", tarvik::patches::PackFixCatalogue({}));
    }
};

[[maybe_unused]] testing::Environment* const installedDataFiles =
    testing::AddGlobalTestEnvironment(new InstalledDataFiles);

} // namespace
