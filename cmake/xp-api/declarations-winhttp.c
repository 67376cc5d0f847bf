/* winhttp.h (winhttp.dll, Windows XP SP1 and later) cannot share a file with wininet.h. */
#include <windows.h>
#include <winhttp.h>
