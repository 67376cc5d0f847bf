#include "app/update/update_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tarvik;
using namespace tarvik::app::update;

namespace {

Bytes Of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A made-up digest function: the first byte is the length, the rest zero. Enough to tell contents apart.
std::optional<Sha256Digest> FakeDigest(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    digest[0] = static_cast<std::uint8_t>(bytes.size());
    return digest;
}
std::string FakeHex(std::size_t length) {
    std::wstring hex = Sha256Hex(*FakeDigest(Bytes(length)));
    return std::string(hex.begin(), hex.end());
}

// Records what a run asks of the window; downloads answer from `served` (a missing URL fails).
struct RecordedRun {
    std::map<std::wstring, std::string> served;
    std::vector<std::wstring> failWrites;
    std::vector<std::wstring> log;
    std::vector<std::wstring> downloaded, installed;
    int fetched = 0;

    UpdateSteps Steps() {
        return {
            [this](const std::wstring& line) { log.push_back(line); },
            [this](const PlannedFile& file) -> std::optional<Bytes> {
                downloaded.push_back(file.name);
                const auto found = served.find(file.url);
                if (found == served.end())
                    return std::nullopt;
                return Of(found->second);
            },
            [this] { ++fetched; },
            FakeDigest,
            [this](const PlannedFile& file, std::span<const std::uint8_t>) {
                if (std::find(failWrites.begin(), failWrites.end(), file.name) != failWrites.end())
                    return false;
                installed.push_back(file.name);
                return true;
            },
        };
    }
};

TEST(UpdatePlan, ListUrlAndNewerBuild) {
    EXPECT_EQ(UpdateListPath(), L"/update/2005/update.inf");
    EXPECT_EQ(UpdateSignaturePath(), L"/update/2005/update.inf.sig");
    EXPECT_EQ(UpdateListPath(2006), L"/update/2006/update.inf");
    EXPECT_FALSE(IsNewerBuild(2004));
    EXPECT_FALSE(IsNewerBuild(2005));
    EXPECT_TRUE(IsNewerBuild(2006));
}

TEST(UpdatePlan, NoNewerBuildOrNoValidSignatureOffersNothing) {
    const struct {
        std::string_view list;
        bool signatureValid;
        std::wstring_view line;
    } cases[] = {
        {"[Version]\nVersion=2005\n[files]\na.dll=http://h/a\n", true, L"文件都是最新的，无需更新！"},
        {"[files]\na.dll=http://h/a\n", true, L"文件都是最新的，无需更新！"},
        {"", true, L"文件都是最新的，无需更新！"}, // a failed request leaves an empty response
        {"[Version]\nVersion=2006\n[files]\na.dll=http://h/a\n", false, L"更新列表签名校验失败"},
    };
    for (const auto& c : cases) {
        const UpdatePlan plan = PlanUpdate(Of(c.list), c.signatureValid);
        EXPECT_FALSE(plan.newer) << c.list;
        EXPECT_TRUE(plan.files.empty());
        EXPECT_EQ(OverallProgressMaximum(plan), 0u);
        EXPECT_EQ(ListingLog(plan), std::vector<std::wstring>{std::wstring(c.line)}) << c.list;
    }
}

TEST(UpdatePlan, NewerBuildWithThreeFilesOneWithoutUrl) {
    const std::string list = "[Version]\nVersion=2006\n[files]\n"
                             "tarvik.exe=http://h/tarvik.exe\nplugscan.dll=\nmsfix.dll=http://h/msfix.dll\n"
                             "[sha256]\ntarvik.exe=" +
                             FakeHex(5) + "\nmsfix.dll=" + FakeHex(3) + "\n";
    const UpdatePlan plan = PlanUpdate(Of(list), true);
    ASSERT_TRUE(plan.newer);
    EXPECT_EQ(plan.build, 2006);
    EXPECT_EQ(OverallProgressMaximum(plan), 3u);
    EXPECT_EQ(ListingLog(plan),
              (std::vector<std::wstring>{L"需要更新的文件:", L"tarvik.exe", L"plugscan.dll", L"msfix.dll"}));

    RecordedRun run;
    run.served = {{L"http://h/tarvik.exe", "12345"}, {L"http://h/msfix.dll", "abc"}};
    EXPECT_EQ(RunUpdate(plan, run.Steps()), UpdateEnd::Finished);
    EXPECT_EQ(run.log, (std::vector<std::wstring>{L"更新开始", L"更新 tarvik.exe", L"更新 msfix.dll", L"更新完成"}));
    EXPECT_EQ(run.fetched, 2); // pbAll ends at 2 of 3
    EXPECT_EQ(run.installed, (std::vector<std::wstring>{L"tarvik.exe", L"msfix.dll"}));
}

TEST(UpdatePlan, RefusedNamesMissingDigestsFailedDownloadsAndWrongDigestsKeepTheOldFile) {
    const std::string list = "[Version]\nVersion=2006\n[files]\n"
                             "..\\evil.exe=http://h/evil\n"
                             "C:\\Windows\\evil.dll=http://h/evil\n"
                             "nohash.dll=http://h/nohash\n"
                             "gone.dll=http://h/gone\n"
                             "changed.dll=http://h/changed\n"
                             "good.dll=http://h/good\n"
                             "[sha256]\n..\\evil.exe=" +
                             FakeHex(4) + "\ngone.dll=" + FakeHex(1) + "\nchanged.dll=" + FakeHex(2) +
                             "\ngood.dll=" + FakeHex(4) + "\n";
    const UpdatePlan plan = PlanUpdate(Of(list), true);
    ASSERT_EQ(plan.files.size(), 6u);
    EXPECT_EQ(plan.files[0].step, FileStep::RefuseName);
    EXPECT_EQ(plan.files[1].step, FileStep::RefuseName);
    EXPECT_EQ(plan.files[2].step, FileStep::RefuseNoHash);
    EXPECT_EQ(plan.files[5].step, FileStep::Download);

    RecordedRun run;
    run.served = {{L"http://h/evil", "evil"},
                  {L"http://h/nohash", "x"},
                  {L"http://h/changed", "three"},
                  {L"http://h/good", "good"}};
    EXPECT_EQ(RunUpdate(plan, run.Steps()), UpdateEnd::Finished);
    EXPECT_EQ(run.log, (std::vector<std::wstring>{
                           L"更新开始",
                           L"更新 ..\\evil.exe（不是程序目录中的文件名）失败",
                           L"更新 C:\\Windows\\evil.dll（不是程序目录中的文件名）失败",
                           L"更新 nohash.dll（更新列表中没有它的校验值）失败",
                           L"更新 gone.dll",
                           L"更新 gone.dll（下载不成功）失败",
                           L"更新 changed.dll",
                           L"更新 changed.dll（校验值不符）失败",
                           L"更新 good.dll",
                           L"更新完成",
                       }));
    // Refused files are never fetched; only the good one is written.
    EXPECT_EQ(run.downloaded, (std::vector<std::wstring>{L"gone.dll", L"changed.dll", L"good.dll"}));
    EXPECT_EQ(run.fetched, 3);
    EXPECT_EQ(run.installed, std::vector<std::wstring>{L"good.dll"});
}

TEST(UpdatePlan, DigestTheSystemCannotComputeIsAMismatch) {
    const UpdatePlan plan =
        PlanUpdate(Of("[Version]\nVersion=2006\n[files]\na.dll=http://h/a\n[sha256]\na.dll=" + FakeHex(1)), true);
    RecordedRun run;
    run.served = {{L"http://h/a", "1"}};
    UpdateSteps steps = run.Steps();
    steps.sha256 = [](std::span<const std::uint8_t>) { return std::optional<Sha256Digest>(); };
    EXPECT_EQ(RunUpdate(plan, steps), UpdateEnd::Finished);
    EXPECT_TRUE(run.installed.empty());
    EXPECT_EQ(run.log.at(2), L"更新 a.dll（校验值不符）失败");
}

TEST(UpdatePlan, FailedWriteStopsTheRunWithoutRestart) {
    const std::string list = "[Version]\nVersion=2006\n[files]\na.dll=http://h/a\nlocked.exe=http://h/l\n"
                             "c.dll=http://h/c\n[sha256]\na.dll=" +
                             FakeHex(1) + "\nlocked.exe=" + FakeHex(1) + "\nc.dll=" + FakeHex(1) + "\n";
    RecordedRun run;
    run.served = {{L"http://h/a", "a"}, {L"http://h/l", "l"}, {L"http://h/c", "c"}};
    run.failWrites = {L"locked.exe"};
    EXPECT_EQ(RunUpdate(PlanUpdate(Of(list), true), run.Steps()), UpdateEnd::WriteFailed);
    EXPECT_EQ(run.log, (std::vector<std::wstring>{L"更新开始", L"更新 a.dll", L"更新 locked.exe",
                                                  L"更新 locked.exe（无法写入）失败"}));
    EXPECT_EQ(run.downloaded, (std::vector<std::wstring>{L"a.dll", L"locked.exe"})); // c.dll is not fetched
}

} // namespace
