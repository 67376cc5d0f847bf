#include "common/win/tick_count.h"

#include "common/tick_extender.h"
#include "common/win/system_function.h"

#include <windows.h>

#include <atomic>

namespace tarvik {
namespace {

using TickCount64Function = ULONGLONG WINAPI();

// Constant-initialised, so correct before any constructor of the program has run.
TickExtender extender;
std::atomic<TickCount64Function*> systemTickCount64{nullptr};
std::atomic<bool> systemLookedUp{false};

TickCount64Function* SystemTickCount64() {
    if (!systemLookedUp.load()) {
        systemTickCount64.store(SystemFunction<TickCount64Function>(L"kernel32.dll", "GetTickCount64"));
        systemLookedUp.store(true);
    }
    return systemTickCount64.load();
}

} // namespace

std::uint64_t TickCount64FromTickCount() {
    return extender.Now([] { return static_cast<std::uint32_t>(GetTickCount()); });
}

std::uint64_t TickCount64() {
    if (TickCount64Function* system = SystemTickCount64())
        return system();
    return TickCount64FromTickCount();
}

} // namespace tarvik

// GetTickCount64 for code built against newer headers, and its import slot (the pointer such code calls
// through). The headers of our API level do not declare it, so this is no redefinition.
extern "C" ULONGLONG WINAPI GetTickCount64() {
    return tarvik::TickCount64();
}

#ifdef _WIN64
#define TARVIK_TICK_COUNT64_SLOT "__imp_GetTickCount64"
#else
#define TARVIK_TICK_COUNT64_SLOT "__imp__GetTickCount64@0"
#endif
extern "C" {
[[gnu::used]] ULONGLONG(WINAPI* tarvikGetTickCount64Slot)() __asm__(TARVIK_TICK_COUNT64_SLOT) = GetTickCount64;
}
