/* The library's entry point: it keeps no state, its exports are forwarded to iphlpapi.dll. */
#include <windows.h>

BOOL WINAPI IcmpDllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reason;
    (void)reserved;
    return TRUE;
}
