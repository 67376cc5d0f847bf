// The network connections window "网络连接管理": every IPv4 TCP connection and UDP endpoint grouped by its
// process, with the location of the remote address from "qqwry.dat"; ends the process, refreshes, shows
// the executable in Explorer.
#pragma once

#include "tools/network/TQQWry.h"
#include "tools/network/connection_table.h"
#include "ui/file_icon_list.h"
#include "ui/grouped_list.h"
#include "ui/list_view.h"
#include "ui/popup_menu.h"
#include "ui/tool_window.h"

#include <commctrl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvik::network {

class TfrmLocalConn : public ui::ToolWindow {
public:
    // What the window reads; the system's by default, given by tests.
    struct Environment {
        ConnectionSource connections;
        std::filesystem::path database; // "qqwry.dat" beside the program
        static Environment System();
    };

    explicit TfrmLocalConn(Environment environment = Environment::System());

    // Rebuilds the list: rows, groups and icons.
    void listport();
    void addPort(const TConnData& data);
    int GetGroup(DWORD pid, const std::wstring& pname, const std::wstring& path);

    void NEndClick();
    void NRefreshClick() { listport(); }
    void NLocateClick();
    void lv1Click(int row);

    ui::ListView& lv1() { return lv1_; }
    ui::GroupedList& groups() { return grouped_; }
    const TQQWry* QQWry() const { return QQWry_.get(); }
    // The location and path that each row carries beside its columns, and the hint of the last click.
    const std::wstring& Location(int row) const { return rows_.at(static_cast<std::size_t>(row)).location; }
    const std::wstring& Path(int row) const { return rows_.at(static_cast<std::size_t>(row)).path; }
    const std::wstring& Hint() const { return hint_; }
    HIMAGELIST il1() const { return il1_.Handle(); }

    // The caller's columns (the grouped list adds its own where the control has no group view).
    enum Column { kColProcess, kColLocalPort, kColProtocol, kColState, kColRemoteAddress, kColRemotePort, kColPid };
    // Menu commands.
    enum Id : int { NEnd = 1102, NRefresh, NLocate };

protected:
    void BuildControls() override;
    void FormShow() override { listport(); }
    void FormResize(int width, int height) override;

private:
    struct RowData {
        DWORD pid;
        std::wstring location;
        std::wstring path;
    };
    void FormCreate();

    Environment environment_;
    std::unique_ptr<TQQWry> QQWry_;
    ui::ListView lv1_;
    ui::GroupedList grouped_;
    ui::PopupMenu pm1_{*this};
    ui::FileIconList il1_;
    std::vector<DWORD> groupPids_; // group number -> PID
    std::vector<RowData> rows_;
    std::wstring hint_;
};

} // namespace tarvik::network
