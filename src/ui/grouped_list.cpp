#include "ui/grouped_list.h"

namespace tarvik::ui {

namespace {

// An id no caller uses: the group that tries whether the control takes groups at all.
constexpr int kProbeGroupId = 0x7FFFFFFF;

} // namespace

void GroupedList::Attach(ListView* list, const std::wstring& groupColumnCaption, int groupColumnWidth) {
    list_ = list;
    groupView_ = list_->EnableGroupView() && list_->AddGroup(kProbeGroupId, groupColumnCaption);
    if (groupView_) {
        list_->RemoveGroup(kProbeGroupId);
    } else {
        list_->DisableGroupView();
        list_->AddColumn(groupColumnCaption, groupColumnWidth);
    }
}

bool GroupedList::AddGroup(int groupId, const std::wstring& header, const ListGroupLook& look) {
    headers_[groupId] = header;
    looks_[groupId] = look;
    if (!groupView_)
        return true;
    if (inserted_.contains(groupId))
        return list_->SetGroup(groupId, header, look);
    if (!list_->AddGroup(groupId, header, look))
        return false;
    inserted_.insert(groupId);
    return true;
}

int GroupedList::AddRow(int groupId, const std::vector<std::wstring>& texts, LPARAM data, int image) {
    std::vector<std::wstring> shown;
    if (!groupView_)
        shown.push_back(headers_.count(groupId) != 0 ? headers_[groupId] : std::wstring());
    shown.insert(shown.end(), texts.begin(), texts.end());
    const int row = list_->AddRow(shown, data, image);
    if (groupView_)
        list_->SetRowGroup(row, groupId);
    if (row >= 0) {
        if (static_cast<std::size_t>(row) == rowGroups_.size())
            rowGroups_.push_back(groupId);
        else
            rowGroups_.insert(rowGroups_.begin() + row, groupId);
    }
    return row;
}

void GroupedList::Clear() {
    list_->Clear();
    rowGroups_.clear();
}

void GroupedList::RemoveGroups() {
    Clear();
    if (groupView_)
        list_->RemoveAllGroups();
    inserted_.clear();
    headers_.clear();
    looks_.clear();
}

} // namespace tarvik::ui
