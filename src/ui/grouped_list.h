// A list view whose rows belong to groups. Where the control has group view the rows are grouped; where it
// has none (Wine 8, Windows 2000) the group's header is shown in a first column of its own, so the user
// still sees the categories. Each row's group is kept here either way.
#pragma once

#include "ui/list_view.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tarvik::ui {

class GroupedList {
public:
    // Call once after creating the list view and before adding columns. Decides here, once, between group
    // view and the fallback column: group view only where the control both turns it on and takes a group.
    // The choice never changes afterwards, so every row has the same columns.
    void Attach(ListView* list, const std::wstring& groupColumnCaption, int groupColumnWidth);
    bool UsesGroupView() const { return groupView_; }

    // Adding a group that exists (after Clear, say) changes its header and look. Returns false when the
    // control refused the group; the rows of the group then still land in the same columns. The look shows
    // only in group view (the title image only where the control takes Vista's groups).
    bool AddGroup(int groupId, const std::wstring& header, const ListGroupLook& look = {});
    // Adds a row to a group; `texts` are the caller's columns (without the fallback column).
    int AddRow(int groupId, const std::vector<std::wstring>& texts, LPARAM data = 0, int image = -1);
    // Removes the rows; the groups stay.
    void Clear();
    // Removes the rows and every group, for a list rebuilt from nothing.
    void RemoveGroups();

    int GroupOf(int row) const { return rowGroups_.at(static_cast<std::size_t>(row)); }
    const std::wstring& Header(int groupId) const { return headers_.at(groupId); }
    const ListGroupLook& Look(int groupId) const { return looks_.at(groupId); }
    // The list-view column of the caller's column `column` (shifted by one in the fallback).
    int Column(int column) const { return groupView_ ? column : column + 1; }

private:
    ListView* list_ = nullptr;
    bool groupView_ = false;
    std::map<int, std::wstring> headers_;
    std::map<int, ListGroupLook> looks_;
    std::set<int> inserted_; // groups the control holds
    std::vector<int> rowGroups_;
};

} // namespace tarvik::ui
