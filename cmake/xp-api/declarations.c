/* Every header whose functions a Tarvik program may import from a DLL of Windows XP. The build compiles this
   file with -aux-info at the program's own API level and at the newest level; the import check accepts a
   function only if both listings declare it. Add a header here (and its DLL to system-dlls.txt) before using
   a library of Windows XP that is not listed yet. wininet.h and winhttp.h cannot share a file: winhttp.h is
   listed in declarations-winhttp.c. */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mswsock.h>
#include <windows.h>

#include <accctrl.h>
#include <aclapi.h>
#include <commctrl.h>
#include <commdlg.h>
#include <dbghelp.h>
#include <iphlpapi.h>
#include <icmpapi.h> /* after iphlpapi.h, which defines its types */
#include <lm.h>
#include <mmsystem.h>
#include <ntsecapi.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>
#include <psapi.h>
#include <richedit.h>
#include <sddl.h>
#include <setupapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <softpub.h>
#include <tlhelp32.h>
#include <urlmon.h>
#include <userenv.h>
#include <uxtheme.h>
#include <wincrypt.h>
#include <wininet.h>
#include <winioctl.h>
#include <winnetwk.h>
#include <winsvc.h>
#include <wintrust.h>
#include <winver.h>
#include <wtsapi32.h>

/* The C runtime (msvcrt.dll). */
#include <conio.h>
#include <ctype.h>
#include <direct.h>
#include <errno.h>
#include <fcntl.h>
#include <float.h>
#include <io.h>
#include <locale.h>
#include <malloc.h>
#include <math.h>
#include <mbctype.h>
#include <mbstring.h>
#include <process.h>
#include <search.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/timeb.h>
#include <sys/utime.h>
#include <time.h>
#include <wchar.h>
#include <wctype.h>
