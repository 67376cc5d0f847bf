#include "tools/patches/fix_download.h"

#include "http_test_server.h"
#include "patch_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace tarvik::patches {
namespace {

using tarvik::test::Exists;
using tarvik::test::HttpTestResponse;
using tarvik::test::HttpTestServer;

TEST(DownloadFix, WritesTheInstallerOnlyWhenTheWholeBodyArrived) {
    HttpTestServer server;
    const std::string body(150'000, 'x');
    server.Serve("/ok.exe", HttpTestResponse::Ok(body));
    server.Serve("/unsized.exe", HttpTestResponse::Unsized(body));
    server.Serve("/dropped.exe", HttpTestResponse::Dropped(body, 40'000));
    server.Serve("/empty.exe", HttpTestResponse::Ok(""));
    server.Serve("/error.exe", HttpTestResponse::Status(500));
    server.Serve("/moved.exe", HttpTestResponse::Redirect("/ok.exe"));

    const struct {
        const char* path;
        DownloadOutcome outcome;
        bool fileWritten;
    } cases[] = {
        {"/ok.exe", DownloadOutcome::Downloaded, true},
        {"/unsized.exe", DownloadOutcome::Downloaded, true},
        {"/moved.exe", DownloadOutcome::Downloaded, true},
        {"/dropped.exe", DownloadOutcome::Failed, false},   // never a partial installer
        {"/empty.exe", DownloadOutcome::Downloaded, false}, // nothing to write
        {"/error.exe", DownloadOutcome::Failed, false},
        {"/missing.exe", DownloadOutcome::Failed, false},
    };
    for (const auto& c : cases) {
        tarvik::test::TempDir folder;
        const std::wstring fixs = folder / L"fixs"; // made by the download
        const std::wstring target = fixs + L"\\installer.exe";
        EXPECT_EQ(DownloadFix(server.Url(c.path), target, {}), c.outcome) << c.path;
        EXPECT_EQ(Exists(target), c.fileWritten) << c.path;
        EXPECT_FALSE(Exists(target + L".partial")) << c.path;
        if (c.fileWritten) {
            EXPECT_EQ(test::FileText(target), body) << c.path;
        }
    }
}

TEST(DownloadFix, ReusesAnInstallerAlreadyThereWithoutATransfer) {
    HttpTestServer server;
    server.Serve("/fix.exe", HttpTestResponse::Ok("new"));
    tarvik::test::TempDir folder;
    tarvik::test::TempDir::WriteFile(folder / L"fix.exe", "old");
    EXPECT_EQ(DownloadFix(server.Url("/fix.exe"), folder / L"fix.exe", {}), DownloadOutcome::Reused);
    EXPECT_EQ(server.Hits("/fix.exe"), 0);
    EXPECT_EQ(test::FileText(folder / L"fix.exe"), "old");
}

TEST(DownloadFix, FailsWhenTheFolderCannotBeMadeAndStopsWhenAsked) {
    HttpTestServer server;
    server.Serve("/fix.exe", HttpTestResponse::Ok(std::string(100'000, 'y')));
    tarvik::test::TempDir folder;
    tarvik::test::TempDir::WriteFile(folder / L"fixs", "a file where the folder should be");
    EXPECT_EQ(DownloadFix(server.Url("/fix.exe"), folder / L"fixs\\fix.exe", {}), DownloadOutcome::Failed);

    std::atomic<bool> stop{false};
    const auto stopAtFirstPiece = [&](std::uint64_t received, std::uint64_t) { stop = received > 0; };
    EXPECT_EQ(DownloadFix(server.Url("/fix.exe"), folder / L"fix.exe", stopAtFirstPiece, &stop),
              DownloadOutcome::Cancelled);
    EXPECT_FALSE(Exists(folder / L"fix.exe"));
    EXPECT_FALSE(Exists(folder / L"fix.exe.partial"));
}

} // namespace
} // namespace tarvik::patches
