// The window class name of every tool, once: a tool window registers itself under it, the main window's tree
// and catalogue host a tool by it, and tools find each other's windows by it. Portable (no <windows.h>).
#pragma once

namespace tarvik::tools {

// The main window's own panels.
inline constexpr wchar_t kTfrmIndex[] = L"TfrmIndex";
inline constexpr wchar_t kTfrmUpdate[] = L"TfrmUpdate";
inline constexpr wchar_t kTAboutBox[] = L"TAboutBox";

// Personal tools.
inline constexpr wchar_t kTfrmAutoTask[] = L"TfrmAutoTask";
inline constexpr wchar_t kTfrmGameProtect[] = L"TfrmGameProtect";

// Malware removal.
inline constexpr wchar_t kTFrmPlugScan[] = L"TFrmPlugScan";
inline constexpr wchar_t kTFrmKillerSet[] = L"TFrmKillerSet";
inline constexpr wchar_t kTfrmVKiller[] = L"TfrmVKiller";
inline constexpr wchar_t kTfrmDelFile[] = L"TfrmDelFile";

// Driver backup.
inline constexpr wchar_t kTfrmDrvBack[] = L"TfrmDrvBack";

// System inspection.
inline constexpr wchar_t kTfrmRegRun[] = L"TfrmRegRun";
inline constexpr wchar_t kTfrmSvc[] = L"TfrmSvc";
inline constexpr wchar_t kTfrmNetshare[] = L"TfrmNetshare";

// Junk cleaning and one-click repair.
inline constexpr wchar_t kTfrmCleanTemp[] = L"TfrmCleanTemp";
inline constexpr wchar_t kTfrmOneKey[] = L"TfrmOneKey";

// Processes and network.
inline constexpr wchar_t kTFrmJinCheng[] = L"TFrmJinCheng";
inline constexpr wchar_t kTfrmLocalConn[] = L"TfrmLocalConn";

// Patch management.
inline constexpr wchar_t kTfrmHotFix[] = L"TfrmHotFix";

// Tracking.
inline constexpr wchar_t kTfrmMon[] = L"TfrmMon";

} // namespace tarvik::tools
