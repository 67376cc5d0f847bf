#include "tools/tracking/file_system_watcher.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tarvik::tracking {
namespace {

using namespace std::chrono_literals;

// What the watcher delivered, from its thread.
class EventLog {
public:
    TFileDealMethod Handler() {
        return [this](const std::vector<TFileChange>& changes) {
            const std::lock_guard guard(lock_);
            ++batches_;
            events_.insert(events_.end(), changes.begin(), changes.end());
            changed_.notify_all();
        };
    }
    // Waits until `done` holds for the events; the deadline only bounds a failing test.
    bool WaitFor(const std::function<bool(const std::vector<TFileChange>&)>& done,
                 std::chrono::milliseconds deadline = 20s) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, deadline, [&] { return done(events_); });
    }
    std::vector<TFileChange> Events() {
        const std::lock_guard guard(lock_);
        return events_;
    }
    std::size_t Count(TFileOperation operation) {
        const std::lock_guard guard(lock_);
        return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(),
                                                      [&](const TFileChange& e) { return e.operation == operation; }));
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<TFileChange> events_;
    int batches_ = 0;
};

bool Contains(const std::vector<TFileChange>& events, const TFileChange& wanted) {
    return std::find(events.begin(), events.end(), wanted) != events.end();
}

void Touch(const std::wstring& path, const std::string& content = "x") {
    test::TempDir::WriteFile(path, content);
}

class WatcherTest : public testing::Test {
protected:
    void Watch(const std::wstring& directory, TNotifyFilters filters = {nfFileNameChange, nfDirNameChange}) {
        watcher.SetWatchedDir(directory);
        watcher.SetNotifyFilters(filters);
        watcher.SetOnChange(log.Handler());
        watcher.SetActived(true);
    }
    std::wstring In(const std::wstring& name) { return dir.Path() + L"\\" + name; }

    test::TempDir dir;
    EventLog log;
    TFileSystemWatcher watcher;
};

TEST_F(WatcherTest, DefaultOptions) {
    EXPECT_FALSE(watcher.Actived());
    EXPECT_EQ(watcher.WatchedDir(), L"C:\\");
    EXPECT_TRUE(watcher.WatchSubTree());
    EXPECT_EQ(watcher.NotifyFilters(), (TNotifyFilters{nfFileNameChange, nfDirNameChange}));
}

TEST_F(WatcherTest, CreateAndDeleteGiveFullPaths) {
    Watch(dir.Path());
    Touch(In(L"新文件.txt"));
    ASSERT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foAdded, In(L"新文件.txt"), L""}); }));
    DeleteFileW(In(L"新文件.txt").c_str());
    ASSERT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foRemoved, In(L"新文件.txt"), L""}); }));
}

TEST_F(WatcherTest, ModifyNeedsTheWriteFilter) {
    Touch(In(L"a.txt"));
    Watch(dir.Path(), {nfFileNameChange, nfDirNameChange, nfSizeChange, nfWriteChange});
    Touch(In(L"a.txt"), "longer content");
    EXPECT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foModified, In(L"a.txt"), L""}); }));
}

TEST_F(WatcherTest, RenameIsOneEventWithBothPaths) {
    Touch(In(L"old.txt"));
    Watch(dir.Path());
    ASSERT_TRUE(MoveFileW(In(L"old.txt").c_str(), In(L"新.txt").c_str()));
    ASSERT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foRenamed, In(L"old.txt"), In(L"新.txt")}); }));
    EXPECT_EQ(log.Events().size(), 1u);
}

TEST_F(WatcherTest, SeveralChangesArriveInTheirOrder) {
    Watch(dir.Path());
    Touch(In(L"1"));
    Touch(In(L"2"));
    DeleteFileW(In(L"1").c_str());
    Touch(In(L"3"));
    const std::vector<TFileChange> expected = {
        {foAdded, In(L"1"), L""}, {foAdded, In(L"2"), L""}, {foRemoved, In(L"1"), L""}, {foAdded, In(L"3"), L""}};
    ASSERT_TRUE(log.WaitFor([&](auto& e) { return e.size() >= expected.size(); }));
    EXPECT_EQ(log.Events(), expected);
}

TEST_F(WatcherTest, SubfolderCreatedWhileWatching) {
    Watch(dir.Path());
    ASSERT_TRUE(CreateDirectoryW(In(L"sub").c_str(), nullptr));
    ASSERT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foAdded, In(L"sub"), L""}); }));
    Touch(In(L"sub\\inner.txt"));
    EXPECT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foAdded, In(L"sub\\inner.txt"), L""}); }));
}

TEST_F(WatcherTest, SubfolderThatExistedBefore) {
    ASSERT_TRUE(CreateDirectoryW(In(L"before").c_str(), nullptr));
    Watch(dir.Path());
    Touch(In(L"before\\unlisted.txt"));
    // Windows reports changes in every subfolder at once. Wine 8 watches a folder that existed before the
    // watch only once a Wine process has listed it (as Explorer or a file dialog would): "unlisted.txt" is
    // not reported there, so only what follows the listing is checked.
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileW(In(L"before\\*").c_str(), &found);
    ASSERT_NE(listing, INVALID_HANDLE_VALUE);
    FindClose(listing);
    Touch(In(L"before\\listed.txt"));
    EXPECT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foAdded, In(L"before\\listed.txt"), L""}); }));
}

TEST_F(WatcherTest, NoEventAfterStopping) {
    Watch(dir.Path());
    Touch(In(L"seen.txt"));
    ASSERT_TRUE(log.WaitFor([&](auto& e) { return !e.empty(); }));
    watcher.SetActived(false);
    const std::size_t before = log.Events().size();
    Touch(In(L"unseen.txt"));
    DeleteFileW(In(L"seen.txt").c_str());
    EXPECT_FALSE(log.WaitFor([&](auto& e) { return e.size() > before; }, 1s));
}

TEST_F(WatcherTest, MissingFolderDeliversNothingUntilAnExistingOneIsChosen) {
    Watch(In(L"no such folder"));
    Touch(In(L"x.txt"));
    EXPECT_FALSE(log.WaitFor([&](auto& e) { return !e.empty(); }, 500ms));
    watcher.SetWatchedDir(dir.Path());
    Touch(In(L"y.txt"));
    EXPECT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foAdded, In(L"y.txt"), L""}); }));
}

TEST_F(WatcherTest, DriveRootGivesPathsBelowCBackslash) {
    Watch(L"C:\\");
    const std::wstring name = L"tarvik-watch-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    Touch(L"C:\\" + name);
    DeleteFileW((L"C:\\" + name).c_str());
    EXPECT_TRUE(log.WaitFor([&](auto& e) { return Contains(e, {foAdded, L"C:\\" + name, L""}); }));
}

TEST_F(WatcherTest, BurstOfTwoThousandCreationsIsReportedOrMarkedLost) {
    constexpr int kFiles = 2000;
    Watch(dir.Path());
    for (int i = 0; i < kFiles; ++i)
        Touch(In(L"f" + std::to_wstring(i)));
    ASSERT_TRUE(log.WaitFor([&](auto& e) {
        return std::count_if(e.begin(), e.end(), [](const TFileChange& c) { return c.operation == foAdded; }) ==
                   kFiles ||
               Contains(e, {foLost, L"", L""});
    }));
    // The buffer of 64 KB holds such a burst on the systems we know; a loss must at least be reported.
    EXPECT_EQ(log.Count(foAdded), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(log.Count(foLost), 0u);
}

} // namespace
} // namespace tarvik::tracking
