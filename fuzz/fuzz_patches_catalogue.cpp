// The patch catalogue reader over arbitrary bytes: a damaged "msfix.dll" gives TarvikError, never a crash,
// an overrun or a runaway allocation; what loads also scans and prints as source, or says why it cannot.
#include "common/error.h"
#include "tools/patches/fix_catalogue.h"
#include "tools/patches/fix_scan.h"
#include "tools/patches/fix_source.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::patches;
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        FixCatalogueSections sections = SplitFixCatalogue(bytes);
        UnpackFixSection(sections.heads, FixSection::Heads);
        UnpackFixSection(sections.subs, FixSection::Subs);
        TSoftVer soft;
        soft.IE = 80;
        FixCatalogue catalogue({2002, 32, 3}, soft);
        catalogue.BuidHdrs(sections.heads.data);
        catalogue.BuildSubs(sections.subs.data);
        catalogue.fixHeaders();
        (void)catalogue.Scan(InstalledPatches({L"KB958644", L"KB2286198-v2"}));
        (void)PrintFixSource(UnpackFixCatalogue(bytes));
    } catch (const tarvik::TarvikError&) {
    }
    return 0;
}
