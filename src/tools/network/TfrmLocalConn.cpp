#include "tools/network/TfrmLocalConn.h"

#include "common/error.h"
#include "common/explorer_select.h"
#include "common/win/folders.h"
#include "common/win/processes.h"
#include "common/win/shell.h"
#include "common/win/system_routines.h"
#include "tools/network/process_rules.h"
#include "tools/tool_classes.h"
#include "ui/message_box.h"
#include "ui/vista_list_group.h"

namespace tarvik::network {
namespace {

// The longest an ended process gets to go away before the list is rebuilt; the wait ends when it is gone.
constexpr DWORD kEndWait = 2000;
constexpr int kGroupColumnWidth = 130;
constexpr int kIconColumnWidth = 40;
constexpr wchar_t kDatabaseName[] = L"qqwry.dat";
// The connections of the idle process (many closing sockets, and every socket under Wine) get a group too.
constexpr wchar_t kIdleProcessName[] = L"系统空闲进程";

} // namespace

TfrmLocalConn::Environment TfrmLocalConn::Environment::System() {
    return {ConnectionSource::System(), std::filesystem::path(AppDir() + kDatabaseName)};
}

TfrmLocalConn::TfrmLocalConn(Environment environment)
    : ToolWindow(tools::kTfrmLocalConn), environment_(std::move(environment)) {}

void TfrmLocalConn::BuildControls() {
    SetText(L"网络连接管理");
    lv1_.Create(*this, ui::Rect(0, 0, 473, 409), LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_SHAREIMAGELISTS,
                LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP);
    grouped_.Attach(&lv1_, L"所属进程", kGroupColumnWidth);
    // Where groups are a column of their own, that column carries the process icon and the icon column
    // would stay empty.
    lv1_.AddColumn(L"进程", grouped_.UsesGroupView() ? kIconColumnWidth : 0);
    lv1_.AddColumn(L"本地端口", 75);
    lv1_.AddColumn(L"协议", 45);
    lv1_.AddColumn(L"状态", 75);
    lv1_.AddColumn(L"远程地址", 100);
    lv1_.AddColumn(L"远程端口", 75);
    lv1_.AddColumn(L"PID", 50);

    lv1_.SetImageList(il1_.Handle(), LVSIL_SMALL);
    // Each group's title is its process's icon, where the control shows title images at all.
    if (lv1_.TakesVistaGroups())
        lv1_.SetImageList(il1_.Handle(), ui::kGroupHeaderImageList);

    pm1_.Add(NEnd, L"结束进程", [this] { NEndClick(); });
    pm1_.AddSeparator();
    pm1_.Add(NRefresh, L"刷新列表", [this] { NRefreshClick(); });
    pm1_.Add(NLocate, L"定位文件", [this] { NLocateClick(); });
    lv1_.onClick = [this](int row) { lv1Click(row); };
    lv1_.onRightClick = [this](int row) {
        lv1Click(row);
        pm1_.Popup();
    };
    // The hint of a row is its remote address's location.
    lv1_.onInfoTip = [this](int row) {
        return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[static_cast<std::size_t>(row)].location
                                                                        : std::wstring();
    };
    FormCreate();
}

void TfrmLocalConn::FormCreate() {
    std::error_code error;
    if (!std::filesystem::exists(environment_.database, error))
        return;
    try {
        QQWry_ = std::make_unique<TQQWry>(environment_.database);
    } catch (const TarvikError& failure) {
        // The window goes on without locations.
        ui::ShowMessage(Hwnd(), failure.Message(), L"Tarvik", MB_OK | MB_ICONERROR);
    }
}

void TfrmLocalConn::FormResize(int width, int height) {
    lv1_.Move(ui::Rect(0, 0, width, height));
}

void TfrmLocalConn::listport() {
    grouped_.RemoveGroups();
    il1_.Clear();
    groupPids_.clear();
    rows_.clear();
    hint_.clear();

    std::vector<TConnData> connections;
    const ConnectionResult result = GetConnections(environment_.connections, connections);
    if (result != ConnectionResult::Ok) {
        ui::ShowMessage(nullptr, result == ConnectionResult::TcpFailed ? L"无法获取TCP连接表" : L"无法获取UDP连接表",
                        L"调用失败", MB_OK | MB_ICONWARNING);
        return;
    }
    try {
        for (const TConnData& connection : connections)
            addPort(connection);
    } catch (const TarvikError& failure) {
        // A damaged database: the rows before this endpoint stay, the rest are not added.
        ui::ShowMessage(Hwnd(), failure.Message(), L"Tarvik", MB_OK | MB_ICONERROR);
    }
}

int TfrmLocalConn::GetGroup(DWORD pid, const std::wstring& pname, const std::wstring& path) {
    for (std::size_t group = 0; group < groupPids_.size(); ++group)
        if (groupPids_[group] == pid)
            return static_cast<int>(group);
    il1_.Add(path.empty() ? nullptr : GetShellIcon(path, true));
    const int group = static_cast<int>(groupPids_.size());
    groupPids_.push_back(pid);
    // Group numbers and icon indices are handed out together, so a group's number is its icon's index. The
    // footer names the PID, which tells apart two processes of one name.
    grouped_.AddGroup(group, pname.empty() && pid == 0 ? std::wstring(kIdleProcessName) : pname,
                      {std::to_wstring(pid), group});
    return group;
}

void TfrmLocalConn::addPort(const TConnData& data) {
    const int group = GetGroup(data.PID, data.Name, data.path);
    // The location first: a damaged database stops the list before this row.
    const std::wstring location = LocationText(data.rmtip, QQWry_ ? &QQWry_->Data() : nullptr);
    grouped_.AddRow(group,
                    {L"", std::to_wstring(data.localport), data.protol, data.state, data.rmtip,
                     std::to_wstring(data.rmtport), std::to_wstring(data.PID)},
                    0, group);
    rows_.push_back({data.PID, location, data.path});
}

void TfrmLocalConn::lv1Click(int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size())
        hint_ = rows_[static_cast<std::size_t>(row)].location;
}

void TfrmLocalConn::NEndClick() {
    const int row = lv1_.Selected();
    if (row >= 0 && static_cast<std::size_t>(row) < rows_.size()) {
        const DWORD pid = rows_[static_cast<std::size_t>(row)].pid;
        KillProcessById(pid, kEndWait);
    }
    listport();
}

void TfrmLocalConn::NLocateClick() {
    const int row = lv1_.Selected();
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return;
    SelectInFileManager(rows_[static_cast<std::size_t>(row)].path);
}

} // namespace tarvik::network
