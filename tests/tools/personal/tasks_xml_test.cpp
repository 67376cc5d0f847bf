#include "tools/personal/tasks_xml.h"

#include "personal_test_support.h"

#include <gtest/gtest.h>

namespace tarvik::personal {
namespace {

TEST(ParseTimeOfDay, RegionalForms) {
    struct Case {
        const wchar_t* text;
        TimeOfDay expected;
    };
    const Case cases[] = {
        {L"8:30:00", {8, 30, 0}},       {L"08:30:00", {8, 30, 0}},     {L"8:30", {8, 30, 0}},
        {L"23:59:59", {23, 59, 59}},    {L"0:00:00", {0, 0, 0}},       {L"8:30:00 PM", {20, 30, 0}},
        {L"8:30:00 am", {8, 30, 0}},    {L"12:05:00 AM", {0, 5, 0}},   {L"12:05:00 PM", {12, 5, 0}},
        {L"下午 8:30:00", {20, 30, 0}}, {L"上午 12:00:00", {0, 0, 0}}, {L"08時30分00秒", {8, 30, 0}},
        {L"8.30.00", {8, 30, 0}},       {L"  8:30:00 ", {8, 30, 0}},   {L"오후 3:04:05", {15, 4, 5}},
        {L"P.M. 1:02", {13, 2, 0}},
    };
    for (const Case& c : cases) {
        const std::optional<TimeOfDay> time = ParseTimeOfDay(c.text);
        ASSERT_TRUE(time.has_value()) << "case " << (&c - cases);
        EXPECT_EQ(*time, c.expected);
    }
}

TEST(ParseTimeOfDay, RefusesWhatIsNoTimeOfDay) {
    const wchar_t* const texts[] = {L"",       L"8",     L"24:00:00", L"8:60:00", L"8:30:60",         L"8:30:00:00",
                                    L"108:30", L"8:300", L"abc",      L"8:30 x",  L"2024-01-01 8:30", L"AM 8:30 PM",
                                    L"-8:30"};
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_FALSE(ParseTimeOfDay(texts[i]).has_value()) << "case " << i;
}

TEST(TasksXmlBytes, EmptyListIsDeclarationAndRoot) {
    EXPECT_EQ(TasksXmlBytes({}), test::PersonalFixture("tasks_empty.xml"));
}

const std::vector<TaskFileEntry> kThreeTasks = {
    {L"提醒", L"8:30:00", L"每天", L"开会，带上笔记本"},
    {L"运行", L"21:05:00", L"一次", L"C:\\Program Files\\游戏\\game.exe"},
    {L"关机", L"23:59:00", L"每天", L""},
};

TEST(TasksXmlBytes, ThreeTasksByteForByte) {
    EXPECT_EQ(TasksXmlBytes(kThreeTasks), test::PersonalFixture("tasks_three.xml"));
}

TEST(TaskEntriesFromXml, LooksFieldsUpByNameInAnyOrder) {
    const XmlElement root = test::Element(
        L"任务列表", L"",
        {test::Element(L"任务", L"",
                       {test::Element(L"内容", L"s9S3uQ=="), test::Element(L"次数", L"一次"),
                        test::Element(L"时间", L"08:30:00"), test::Element(L"类型", L"提醒")}),
         test::Element(L"anything", L"", {test::Element(L"类型", L"关机"), test::Element(L"时间", L"7:00:00")})});
    const std::vector<TaskFileEntry> entries = TaskEntriesFromXml(root);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (TaskFileEntry{L"提醒", L"08:30:00", L"一次", L"吃饭"}));
    EXPECT_EQ(entries[1], (TaskFileEntry{L"关机", L"7:00:00", L"", L""}));
}

TEST(TaskFromEntry, ReadsKindTimeAndRepetition) {
    const std::optional<TAT> tip = TaskFromEntry({L"提醒", L"8:30:00", L"一次", L"吃饭"});
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->itype, artTip);
    EXPECT_EQ(tip->time, (TimeOfDay{8, 30, 0}));
    EXPECT_TRUE(tip->once);
    EXPECT_EQ(tip->context, L"吃饭");
    EXPECT_TRUE(tip->lasttime.empty());

    const std::optional<TAT> app = TaskFromEntry({L"运行", L"21:05:00", L"每天", L"C:\\a.exe"});
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->itype, artApp);
    EXPECT_FALSE(app->once);

    const std::optional<TAT> shut = TaskFromEntry({L"关机", L"23:59:00", L"whatever", L""});
    ASSERT_TRUE(shut.has_value());
    EXPECT_EQ(shut->itype, artShut);
    EXPECT_FALSE(shut->once) << "only \"一次\" means once";
}

TEST(TaskFromEntry, SkipsOtherKindsAndUnreadableTimes) {
    EXPECT_FALSE(TaskFromEntry({L"睡觉", L"8:30:00", L"一次", L""}).has_value());
    EXPECT_FALSE(TaskFromEntry({L"", L"8:30:00", L"一次", L""}).has_value());
    EXPECT_FALSE(TaskFromEntry({L"提醒", L"25:99:00", L"一次", L""}).has_value());
    EXPECT_FALSE(TaskFromEntry({L"提醒", L"", L"一次", L""}).has_value());
}

TEST(EntryFromTask, WritesTheTextsOfTheRecord) {
    TAT task;
    task.itype = artApp;
    task.time = {21, 5, 0};
    task.once = false;
    task.context = L"C:\\a.exe";
    EXPECT_EQ(EntryFromTask(task, L"21:05:00"), (TaskFileEntry{L"运行", L"21:05:00", L"每天", L"C:\\a.exe"}));
    task.itype = artShut;
    task.once = true;
    EXPECT_EQ(EntryFromTask(task, L"t"), (TaskFileEntry{L"关机", L"t", L"一次", L"C:\\a.exe"}));
}

} // namespace
} // namespace tarvik::personal
