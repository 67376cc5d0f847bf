// ReadPeImports on any bytes: a result or TarvikError, never a read outside the buffer, and the bounds it
// promises hold.
#include "common/error.h"
#include "common/pe_imports.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const tarvik::PeImage image = tarvik::ReadPeImports({data, size});
        std::size_t functions = 0;
        for (const auto& module : image.modules) {
            if (module.dll.empty() || module.dll.size() > tarvik::kPeMaxNameLength)
                std::abort();
            for (const auto& function : module.functions)
                if (function.name.size() > tarvik::kPeMaxNameLength)
                    std::abort();
            functions += module.functions.size();
        }
        if (functions > tarvik::kPeMaxImportedFunctions)
            std::abort();
    } catch (const tarvik::TarvikError&) {
    }
    return 0;
}
