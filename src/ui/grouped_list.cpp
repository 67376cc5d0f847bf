#include "ui/grouped_list.h"

namespace tarvik::ui {

void GroupedList::Attach(ListView* list, const std::wstring& groupColumnCaption, int groupColumnWidth) {
    list_ = list;
    groupView_ = list_->EnableGroupView();
    if (!groupView_)
        list_->AddColumn(groupColumnCaption, groupColumnWidth);
}

void GroupedList::AddGroup(int groupId, const std::wstring& header) {
    headers_[groupId] = header;
    if (groupView_ && !list_->AddGroup(groupId, header))
        groupView_ = false;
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

} // namespace tarvik::ui
