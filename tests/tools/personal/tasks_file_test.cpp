#include "tools/personal/tasks_file.h"

#include "common/ansi.h"
#include "personal_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace tarvik::personal {
namespace {

std::string TaskXml(std::wstring_view tasks) {
    return WideToAnsi(L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<任务列表>\r\n" + std::wstring(tasks) +
                      L"</任务列表>\r\n");
}

std::wstring Task(std::wstring_view kind, std::wstring_view time, std::wstring_view repetition,
                  std::wstring_view content) {
    return L"\t<任务>\r\n\t\t<类型>" + std::wstring(kind) + L"</类型>\r\n\t\t<时间>" + std::wstring(time) +
           L"</时间>\r\n\t\t<次数>" + std::wstring(repetition) + L"</次数>\r\n\t\t<内容>" + std::wstring(content) +
           L"</内容>\r\n\t</任务>\r\n";
}

TEST(TasksFile, WrittenBytesReadBackAsTheSameTasks) {
    test::TempDir dir;
    const std::wstring path = dir / L"tasks.xml";
    const std::vector<TaskFileEntry> tasks = {{L"提醒", L"8:30:00", L"每天", L"开会，带上笔记本"},
                                              {L"运行", L"21:05:00", L"一次", L"C:\\Program Files\\游戏\\game.exe"},
                                              {L"关机", L"23:59:00", L"每天", L""}};
    ASSERT_TRUE(WriteTaskEntries(path, tasks));
    EXPECT_EQ(test::FileText(path), test::PersonalFixture("tasks_three.xml"));
    EXPECT_EQ(ReadTaskEntries(path), tasks);
}

TEST(TasksFile, MissingEmptyAndDamagedFiles) {
    test::TempDir dir;
    EXPECT_FALSE(ReadTaskEntries(dir / L"tasks.xml").has_value());
    ASSERT_TRUE(WriteTaskEntries(dir / L"empty.xml", {}));
    EXPECT_EQ(ReadTaskEntries(dir / L"empty.xml"), std::vector<TaskFileEntry>{});
    test::TempDir::WriteFile(dir / L"damaged.xml", TaskXml(Task(L"提醒", L"8:30:00", L"每天", L"")).substr(0, 80));
    EXPECT_EQ(ReadTaskEntries(dir / L"damaged.xml"), std::vector<TaskFileEntry>{});
}

TEST(TasksFile, EitherHourFormLoadsAndUnreadableTasksAreSkipped) {
    test::TempDir dir;
    const std::wstring path = dir / L"tasks.xml";
    test::TempDir::WriteFile(
        path, TaskXml(Task(L"提醒", L"8:30:00", L"每天", L"s9S3uQ==") + Task(L"睡觉", L"9:00:00", L"每天", L"") +
                      Task(L"提醒", L"08:30:00", L"一次", L"") + Task(L"运行", L"25:99:00", L"一次", L"") +
                      L"\t<任务>\r\n\t\t<内容></内容>\r\n\t\t<次数>一次</次数>\r\n\t\t"
                      L"<时间>7:05:00 PM</时间>\r\n\t\t<类型>关机</类型>\r\n\t</任务>\r\n"));
    const std::optional<std::vector<TaskFileEntry>> entries = ReadTaskEntries(path);
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0], (TaskFileEntry{L"提醒", L"8:30:00", L"每天", L"吃饭"}));
    EXPECT_EQ((*entries)[1].time, L"08:30:00");
    EXPECT_EQ(TaskFromEntry((*entries)[0])->time, TaskFromEntry((*entries)[1])->time);
    EXPECT_EQ(TaskFromEntry((*entries)[2])->time, (TimeOfDay{19, 5, 0}));
}

TEST(LongTimeText, ReadsBackAsTheSameTime) {
    for (const TimeOfDay time :
         {TimeOfDay{0, 0, 0}, TimeOfDay{8, 30, 0}, TimeOfDay{12, 0, 0}, TimeOfDay{13, 5, 9}, TimeOfDay{23, 59, 59}}) {
        const std::wstring text = LongTimeText(time);
        EXPECT_EQ(ParseTimeOfDay(text), time) << WideToAnsi(text);
    }
}

} // namespace
} // namespace tarvik::personal
