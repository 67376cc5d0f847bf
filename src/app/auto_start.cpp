#include "app/auto_start.h"

#include "app/app_texts.h"
#include "common/win/folders.h"
#include "common/win/registry.h"

#include <windows.h>

#include <string>

namespace tarvik::app {
namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kRunValue[] = L"ZRWMU";

} // namespace

bool AutoStartPresent() {
    const RegKey run = RegKey::Create(HKEY_LOCAL_MACHINE, kRunKey, KEY_READ);
    return run && run.ValueExists(kRunValue);
}

bool SetAutoStart(bool enabled) {
    RegKey run = RegKey::Create(HKEY_LOCAL_MACHINE, kRunKey);
    if (!run)
        return false;
    if (enabled)
        run.WriteString(kRunValue, AutoStartCommand(AppExePath()));
    else
        run.DeleteValue(kRunValue);
    return true;
}

} // namespace tarvik::app
