// The INF reader on any bytes: every key it gives is one trimmed, non-empty line part, and the backup's rules
// take each of them without harm.
#include "common/ascii_text.h"
#include "tools/drivers/backup_rules.h"
#include "tools/drivers/inf_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::drivers;
    const std::wstring text = DecodeInfText({data, size});
    const SystemFolders folders{L"C:\\WINDOWS\\system32", L"C:\\WINDOWS"};
    for (const auto& key : ReadInfSectionKeys(text, kSourceDisksFilesSection)) {
        if (key.empty() || tarvik::TrimBlanks(key).size() != key.size() ||
            key.find_first_of(L"\r\n") != std::wstring::npos)
            std::abort();
        if (SearchFolderFor(key, folders).rfind(L"C:\\WINDOWS\\", 0) != 0)
            std::abort();
        DeviceFolderName(key);
    }
    return 0;
}
