// The grouped list decides once, before the first row, between group view and the fallback column, and every
// row then has the same columns, whatever the control does with later groups. The controls of Windows are
// played by a subclass that answers the group messages as each kind of control does.
#include "ui/grouped_list.h"
#include "ui/list_view.h"
#include "ui/subclass.h"
#include "ui/window.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

using namespace tarvik;

namespace {

class Form : public ui::Window {
public:
    Form() { CreateWin(L"TarvikGroupedListForm", 0, WS_OVERLAPPEDWINDOW, L"form", {0, 0, 400, 300}, nullptr); }
};

// How the played control treats group view.
enum class Groups {
    Absent,            // Windows 2000, Wine 8: LVM_ENABLEGROUPVIEW fails
    EnabledButRefused, // group view turns on but every group insert fails (a control that wants another size)
    Working,           // Windows XP and later
};

struct PlayedControl {
    Groups groups = Groups::Absent;
    bool enabled = false;
    std::set<int> held;
    std::vector<UINT> sizes; // cbSize of every LVGROUP received
};

void Play(ui::ListView& list, PlayedControl& played) {
    ui::Subclass(list.Hwnd(), [&played](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        switch (message) {
        case LVM_ENABLEGROUPVIEW:
            if (played.groups == Groups::Absent)
                return -1;
            played.enabled = wParam != FALSE;
            return 1;
        case LVM_ISGROUPVIEWENABLED:
            return played.enabled ? TRUE : FALSE;
        case LVM_INSERTGROUP: {
            const auto* group = reinterpret_cast<const LVGROUP*>(lParam);
            played.sizes.push_back(group->cbSize);
            if (played.groups != Groups::Working || played.held.contains(group->iGroupId))
                return -1;
            played.held.insert(group->iGroupId);
            return static_cast<LRESULT>(played.held.size() - 1);
        }
        case LVM_SETGROUPINFO:
            played.sizes.push_back(reinterpret_cast<const LVGROUP*>(lParam)->cbSize);
            return played.held.contains(static_cast<int>(wParam)) ? static_cast<LRESULT>(wParam) : -1;
        case LVM_REMOVEGROUP:
            return played.held.erase(static_cast<int>(wParam)) != 0 ? TRUE : -1;
        default:
            return std::nullopt;
        }
    });
}

TEST(GroupedList, EveryRowHasTheSameColumnsWhateverTheControlDoesWithGroups) {
    const struct {
        Groups groups;
        bool groupView;
    } cases[] = {{Groups::Absent, false}, {Groups::EnabledButRefused, false}, {Groups::Working, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.groups));
        PlayedControl played; // outlives the control that answers through it
        played.groups = test.groups;
        Form form;
        ui::ListView list;
        list.Create(form, ui::Rect(0, 0, 300, 200), LVS_REPORT);
        Play(list, played);

        ui::GroupedList grouped;
        grouped.Attach(&list, L"分类", 80);
        list.AddColumn(L"文件", 200);
        EXPECT_EQ(grouped.UsesGroupView(), test.groupView);
        EXPECT_EQ(played.enabled, test.groupView) << "group view is left on only when it is used";
        EXPECT_TRUE(played.held.empty()) << "the probe group is removed again";
        EXPECT_EQ(list.ColumnCount(), test.groupView ? 1 : 2);

        // Two rounds, as a window refreshes: the same groups again after Clear.
        for (int round = 0; round < 2; ++round) {
            grouped.Clear();
            grouped.AddGroup(1, L"回收站");
            grouped.AddGroup(2, L"临时文件");
            grouped.AddRow(1, {L"C:\\a.tmp"});
            grouped.AddRow(2, {L"C:\\b.tmp"});
            EXPECT_EQ(grouped.UsesGroupView(), test.groupView) << "the decision never changes";
            ASSERT_EQ(list.Count(), 2);
            EXPECT_EQ(list.Text(0, grouped.Column(0)), L"C:\\a.tmp");
            EXPECT_EQ(list.Text(1, grouped.Column(0)), L"C:\\b.tmp");
            if (!test.groupView) {
                EXPECT_EQ(list.Text(1, 0), L"临时文件");
            }
            EXPECT_EQ(grouped.GroupOf(1), 2);
        }
        if (test.groupView) {
            EXPECT_EQ(played.held, (std::set<int>{1, 2}));
        }
        // Windows XP's control takes only its own LVGROUP size (up to uAlign); Vista's takes it too.
        constexpr std::size_t kXpFields = offsetof(LVGROUP, uAlign) + sizeof(UINT);
        constexpr std::size_t kXpSize = (kXpFields + alignof(LVGROUP) - 1) / alignof(LVGROUP) * alignof(LVGROUP);
        for (UINT size : played.sizes)
            EXPECT_EQ(size, kXpSize);
        EXPECT_FALSE(played.sizes.empty() && test.groups != Groups::Absent);
    }
}

} // namespace
