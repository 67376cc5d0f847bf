// The grouped list decides once, before the first row, between group view and the fallback column, and every
// row then has the same columns, whatever the control does with later groups. The controls of Windows are
// played by a subclass that answers the group messages as each kind of control does.
#include "ui/grouped_list.h"
#include "ui/list_view.h"
#include "ui/subclass.h"
#include "ui/vista_list_group.h"
#include "ui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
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
    Xp,                // Windows XP: takes only its own LVGROUP size
    Vista,             // Windows Vista and later: takes XP's size and its own
};

// Windows XP's LVGROUP ends after uAlign; the XP-level headers declare it so.
constexpr UINT kXpSize = sizeof(LVGROUP);
constexpr UINT kVistaSize = sizeof(ui::VistaListGroup);

// What the played control holds of a group.
struct HeldGroup {
    std::wstring header;
    std::wstring footer;
    int titleImage = -1;
};

struct PlayedControl {
    Groups groups = Groups::Absent;
    bool enabled = false;
    std::map<int, HeldGroup> held;
    std::vector<UINT> sizes; // cbSize of every LVGROUP received

    bool TakesSize(UINT size) const {
        return (groups == Groups::Xp && size == kXpSize) ||
               (groups == Groups::Vista && (size == kXpSize || size == kVistaSize));
    }
    // Reads the fields the group's mask names, as far as its size reaches.
    void Take(HeldGroup& held, const ui::VistaListGroup& group) {
        if ((group.mask & LVGF_HEADER) != 0)
            held.header = group.pszHeader;
        if ((group.mask & LVGF_FOOTER) != 0)
            held.footer = group.pszFooter;
        if ((group.mask & ui::kGroupMaskTitleImage) != 0 && group.cbSize == kVistaSize)
            held.titleImage = group.iTitleImage;
    }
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
            const auto& group = *reinterpret_cast<const ui::VistaListGroup*>(lParam);
            played.sizes.push_back(group.cbSize);
            if (!played.TakesSize(group.cbSize) || played.held.contains(group.iGroupId))
                return -1;
            played.Take(played.held[group.iGroupId], group);
            return static_cast<LRESULT>(played.held.size() - 1);
        }
        case LVM_SETGROUPINFO: {
            const auto& group = *reinterpret_cast<const ui::VistaListGroup*>(lParam);
            played.sizes.push_back(group.cbSize);
            const auto held = played.held.find(static_cast<int>(wParam));
            if (!played.TakesSize(group.cbSize) || held == played.held.end())
                return -1;
            played.Take(held->second, group);
            return static_cast<LRESULT>(wParam);
        }
        case LVM_REMOVEGROUP:
            return played.held.erase(static_cast<int>(wParam)) != 0 ? TRUE : -1;
        case LVM_REMOVEALLGROUPS:
            played.held.clear();
            return TRUE;
        default:
            return std::nullopt;
        }
    });
}

// A list view on a form, its control played as `groups`, with a grouped list attached to it.
struct PlayedList {
    PlayedList(Groups groups, const wchar_t* groupCaption) {
        control.groups = groups;
        list.Create(form, ui::Rect(0, 0, 300, 200), LVS_REPORT);
        Play(list, control);
        grouped.Attach(&list, groupCaption, 80);
    }
    PlayedControl control; // first: outlives the control that answers through it
    Form form;
    ui::ListView list;
    ui::GroupedList grouped;
};

TEST(GroupedList, EveryRowHasTheSameColumnsWhateverTheControlDoesWithGroups) {
    const struct {
        Groups groups;
        bool groupView;
    } cases[] = {
        {Groups::Absent, false}, {Groups::EnabledButRefused, false}, {Groups::Xp, true}, {Groups::Vista, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.groups));
        PlayedList setup(test.groups, L"分类");
        auto& [played, form, list, grouped] = setup;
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
            ASSERT_EQ(played.held.size(), 2u);
            EXPECT_EQ(played.held[1].header, L"回收站");
            EXPECT_EQ(played.held[2].header, L"临时文件");
        }
        // The probe tries Vista's form and then XP's; once the control took one, every later group has it.
        EXPECT_FALSE(played.sizes.empty() && test.groups != Groups::Absent);
        if (test.groupView) {
            const UINT taken = test.groups == Groups::Vista ? kVistaSize : kXpSize;
            const auto first = std::find(played.sizes.begin(), played.sizes.end(), taken);
            ASSERT_NE(first, played.sizes.end());
            for (auto size = first; size != played.sizes.end(); ++size)
                EXPECT_EQ(*size, taken);
            EXPECT_EQ(list.TakesVistaGroups(), test.groups == Groups::Vista);
        }
    }
}

// A group's footer is part of XP's LVGROUP and reaches both controls; its title image only Vista's, and XP's
// control is never sent Vista's size. Removing every group (a list rebuilt from nothing) lets the same ids be
// added again with their new looks.
TEST(GroupedList, FooterReachesEveryGroupViewTitleImageOnlyVistas) {
    for (Groups groups : {Groups::Xp, Groups::Vista}) {
        SCOPED_TRACE(static_cast<int>(groups));
        PlayedList setup(groups, L"所属进程");
        auto& [played, form, list, grouped] = setup;
        ASSERT_TRUE(grouped.UsesGroupView());
        const std::size_t afterProbe = played.sizes.size();

        for (int round = 0; round < 2; ++round) {
            grouped.RemoveGroups();
            EXPECT_TRUE(played.held.empty());
            EXPECT_TRUE(grouped.AddGroup(0, L"svchost.exe", {std::to_wstring(1000 + round), 0}));
            EXPECT_TRUE(grouped.AddGroup(1, L"svchost.exe", {L"2000", 1}));
            grouped.AddRow(0, {L"135"});
            grouped.AddRow(1, {L"445"});
            ASSERT_EQ(played.held.size(), 2u);
            EXPECT_EQ(played.held[0].footer, std::to_wstring(1000 + round));
            EXPECT_EQ(played.held[1].footer, L"2000");
            EXPECT_EQ(played.held[0].titleImage, groups == Groups::Vista ? 0 : -1);
            EXPECT_EQ(played.held[1].titleImage, groups == Groups::Vista ? 1 : -1);
            EXPECT_EQ(grouped.Look(1).footer, L"2000");
            EXPECT_EQ(list.Count(), 2);
        }
        // Changing a held group changes its look in the form the control took.
        EXPECT_TRUE(grouped.AddGroup(1, L"lsass.exe", {L"2001", 0}));
        EXPECT_EQ(played.held[1].header, L"lsass.exe");
        EXPECT_EQ(played.held[1].footer, L"2001");
        EXPECT_EQ(played.held[1].titleImage, groups == Groups::Vista ? 0 : -1);
        for (std::size_t send = afterProbe; send < played.sizes.size(); ++send)
            EXPECT_EQ(played.sizes[send], groups == Groups::Vista ? kVistaSize : kXpSize);
    }
}

} // namespace
