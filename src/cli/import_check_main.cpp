// tarvik-import-check: fails when a shipped image imports what Windows XP does not have. Reads the check
// lists that each Windows build writes (see cmake/TarvikXpImports.cmake) and checks every image they name.
//   tarvik-import-check [--skip-missing] <check list>...
// With --skip-missing a check list that does not exist (a configuration not built here) is skipped; when
// every list is skipped the exit code is 77, which CTest reports as a skipped test.
#include "cli/import_check.h"

#include "common/error.h"
#include "common/file_io.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitFaults = 1;
constexpr int kExitUsage = 2;
constexpr int kExitAllSkipped = 77;

// The image's file name first: that is what a reader of the failure looks for.
std::string Shown(const std::filesystem::path& image) {
    return image.filename().string() + " (" + image.string() + ")";
}

// Checks every image of one list; returns the number of faults printed.
std::size_t CheckList(const std::filesystem::path& listPath) {
    const tarvik::importcheck::CheckList list = tarvik::importcheck::ReadCheckList(listPath);
    std::size_t faults = 0;
    for (const auto& image : list.images) {
        std::vector<std::string> found;
        try {
            found = tarvik::importcheck::CheckImports(tarvik::ReadPeImports(tarvik::ReadFileBytes(image)), list.rules,
                                                      Shown(image));
        } catch (const tarvik::TarvikError& error) {
            found.push_back(Shown(image) + ": cannot be read: " + error.what());
        }
        for (const std::string& fault : found)
            std::fprintf(stderr, "%s\n", fault.c_str());
        if (found.empty())
            std::printf("ok: %s\n", Shown(image).c_str());
        faults += found.size();
    }
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    bool skipMissing = false;
    std::vector<std::filesystem::path> lists;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--skip-missing")
            skipMissing = true;
        else
            lists.emplace_back(argument);
    }
    if (lists.empty()) {
        std::fputs("usage: tarvik-import-check [--skip-missing] <check list>...\n", stderr);
        return kExitUsage;
    }
    std::size_t faults = 0, checked = 0;
    for (const auto& list : lists) {
        if (skipMissing && !std::filesystem::exists(list)) {
            std::printf("skipped: %s does not exist (that configuration is not built here)\n", list.string().c_str());
            continue;
        }
        try {
            faults += CheckList(list);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s: %s\n", list.string().c_str(), error.what());
            ++faults;
        }
        ++checked;
    }
    if (faults != 0) {
        std::fprintf(stderr,
                     "%zu import fault(s): these images would not load on Windows XP (see README, \"The "
                     "32-bit release\")\n",
                     faults);
        return kExitFaults;
    }
    return checked == 0 ? kExitAllSkipped : 0;
}
