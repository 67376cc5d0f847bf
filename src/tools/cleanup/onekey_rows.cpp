#include "tools/cleanup/onekey_rows.h"

#include "common/ascii_text.h"
#include "tools/system/startup_rules.h"

#include <algorithm>

namespace tarvik::cleanup {

const std::array<std::wstring_view, kOneKeyRowCount> kOneKeyCaptions = {
    L"注册表编辑器是否被锁",
    L"组策略编辑器是否被锁",
    L"浏览器首页修改权是否被锁",
    L"是否关闭远程桌面",
    L"Guest账户状态",
    L"启动项",
    L"检测恶意软件",
    L"系统进程",
    L"系统服务",
    L"系统漏洞",
    L"系统垃圾",
    L"IE多余右键菜单",
    L"浏览器辅助对象(BHO)",
    L"IE多余工具栏",
    L"IE功能组件完整性",
};

const std::array<PolicyValueCheck, 4> kPolicyValueChecks = {{
    {kRowRegistryEditor, RegRoot::CurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
     L"DisableRegistryTools", 1, kResultLocked, 0},
    {kRowGroupPolicy, RegRoot::CurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Microsoft",
     L"MMC", 1, kResultLocked, 0},
    {kRowHomePage, RegRoot::CurrentUser, L"Software\\Policies\\Microsoft\\Internet Explorer\\Control Panel",
     L"HomePage", 1, kResultLocked, 0},
    // Remote desktop is turned on when connections are not denied.
    {kRowRemoteDesktop, RegRoot::LocalMachine, L"SYSTEM\\CurrentControlSet\\Control\\Terminal Server",
     L"fDenyTSConnections", 0, kResultTurnedOn, 1},
}};

const std::array<ExtensionKeyCheck, 3> kExtensionKeyChecks = {{
    {kRowMenuExt, RegRoot::CurrentUser, L"Software\\Microsoft\\Internet Explorer\\MenuExt", kResultMenusFound},
    {kRowBrowserHelpers, RegRoot::LocalMachine,
     L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects", kResultHelpersFound},
    {kRowToolbars, RegRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Internet Explorer\\Extensions", kResultToolbarsFound},
}};

bool NeedsRepair(std::wstring_view rowText) {
    return rowText != kResultNormal;
}

const PolicyValueCheck* PolicyValueCheckFor(int row) {
    const auto it = std::find_if(kPolicyValueChecks.begin(), kPolicyValueChecks.end(),
                                 [row](const PolicyValueCheck& check) { return check.row == row; });
    return it != kPolicyValueChecks.end() ? &*it : nullptr;
}

std::wstring PolicyValueResult(const PolicyValueCheck& check, std::optional<std::uint32_t> number) {
    return std::wstring(number && *number == check.flaggedWhen ? check.flaggedText : kResultNormal);
}

const ExtensionKeyCheck* ExtensionKeyCheckFor(int row) {
    const auto it = std::find_if(kExtensionKeyChecks.begin(), kExtensionKeyChecks.end(),
                                 [row](const ExtensionKeyCheck& check) { return check.row == row; });
    return it != kExtensionKeyChecks.end() ? &*it : nullptr;
}

std::wstring StartupResult(const std::vector<std::wstring>& ratings) {
    const bool dangerous = std::any_of(ratings.begin(), ratings.end(), [](const std::wstring& rating) {
        return rating.find(system::kMarkDanger) != std::wstring::npos;
    });
    return std::wstring(dangerous ? kResultAnomaly : kResultNormal);
}

std::wstring PatchResult(std::size_t missingPatches) {
    return std::wstring(missingPatches == 0 ? kResultNormal : kResultPatchesMissing);
}

bool AccountEnabled(std::wstring_view name, const AccountPages& nextPage) {
    for (;;) {
        const std::optional<AccountPage> page = nextPage();
        if (!page)
            return false;
        for (const UserAccount& account : page->accounts)
            if (EqualIgnoringAsciiCase(account.name, name))
                return (account.flags & kAccountDisabledFlag) == 0;
        if (!page->more)
            return false;
    }
}

} // namespace tarvik::cleanup
