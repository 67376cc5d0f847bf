#include "tools/system/TfrmSvc.h"

#include "ui/fonts.h"

namespace tarvik::system {
namespace {

constexpr int kListId = 200;
constexpr int kNameColumn = 1;
// The width a column gets when none is given.
constexpr int kDefaultColumnWidth = 50;

} // namespace

TfrmSvc::TfrmSvc() : ToolWindow(L"TfrmSvc") {
    menu_.Add(kNStart, L"启动服务");
    menu_.Add(kNStop, L"停止服务");
    menu_.AddSeparator();
    menu_.Add(kNAuto, L"设为自动");
    menu_.Add(kNDemand, L"设为手动");
    menu_.Add(kNDisable, L"设为禁用");
}

void TfrmSvc::BuildControls() {
    SetText(kCaption);
    lv1_.Create(Hwnd(), kListId, ui::Rect(0, 0, 480, 423), LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    lv1_.SetFont(ui::DefaultFont());
    lv1_.AddColumn(L"显示名", 100);
    lv1_.AddColumn(L"服务名", 100);
    lv1_.AddColumn(L"状态", kDefaultColumnWidth);
    lv1_.AddColumn(L"启动", kDefaultColumnWidth);
    lv1_.AddColumn(L"命令", 150);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, Hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(lv1_.Hwnd());
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void TfrmSvc::FormShow() {
    getlist();
}

void TfrmSvc::FormResize(int width, int height) {
    lv1_.Move(ui::Rect(0, 0, width, height));
}

void TfrmSvc::getlist() {
    lv1_.BeginUpdate();
    lv1_.Clear();
    rows_ = CollectServices();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        addSvc(*rows_[i], static_cast<int>(i));
    lv1_.EndUpdate();
}

void TfrmSvc::addSvc(const TSvcData& data, int index) {
    lv1_.AddRow({data.DispName, data.svcname, data.State, data.start, data.path}, static_cast<LPARAM>(index));
}

std::wstring TfrmSvc::RowDescription(int row) const {
    if (row < 0 || row >= lv1_.Count())
        return {};
    const auto index = static_cast<std::size_t>(lv1_.Data(row));
    return index < rows_.size() ? rows_[index]->Desc : std::wstring();
}

std::wstring TfrmSvc::SelectedService() const {
    const int row = lv1_.Selected();
    return row < 0 ? std::wstring() : lv1_.Text(row, kNameColumn);
}

void TfrmSvc::lv1Click() {
    const int row = lv1_.Selected();
    if (row >= 0)
        SetHint(RowDescription(row));
}

void TfrmSvc::SetHint(const std::wstring& text) {
    hint_ = text;
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(lv1_.Hwnd());
    tool.lpszText = const_cast<wchar_t*>(hint_.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// A start or stop blocks the window until the service gets there, or stands still for the bounded wait.
void TfrmSvc::NStartClick() {
    const std::wstring name = SelectedService();
    if (!name.empty())
        TSvcClass::ServiceStart(L"", name);
    getlist();
}

void TfrmSvc::NStopClick() {
    const std::wstring name = SelectedService();
    if (!name.empty())
        TSvcClass::ServiceStop(L"", name);
    getlist();
}

void TfrmSvc::SetStartOfSelected(DWORD startType) {
    const std::wstring name = SelectedService();
    if (!name.empty())
        TSvcClass::SetService(name, startType);
    getlist();
}

bool TfrmSvc::Command(int id, int, HWND) {
    switch (id) {
    case kNStart:
        NStartClick();
        return true;
    case kNStop:
        NStopClick();
        return true;
    case kNAuto:
        NAutoClick();
        return true;
    case kNDemand:
        NDemandClick();
        return true;
    case kNDisable:
        NDisableClick();
        return true;
    default:
        return false;
    }
}

bool TfrmSvc::Notify(NMHDR* header, LRESULT&) {
    if (header->hwndFrom != lv1_.Hwnd())
        return false;
    if (header->code == NM_CLICK) {
        lv1Click();
        return true;
    }
    if (header->code == NM_RCLICK) {
        menu_.Popup(Hwnd());
        return true;
    }
    return false;
}

} // namespace tarvik::system
