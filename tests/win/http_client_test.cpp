#include "common/win/http_client.h"

#include "http_test_server.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarvik {
namespace {

using test::HttpTestResponse;
using test::HttpTestServer;

std::string Body(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + (i * 7) % 26);
    return body;
}

struct Fetched {
    HttpResult result;
    std::string body;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
};

Fetched Fetch(const std::wstring& url, const std::atomic<bool>* stop = nullptr) {
    Fetched fetched;
    fetched.result = HttpGet(
        url,
        [&](std::span<const std::uint8_t> piece) {
            fetched.body.append(reinterpret_cast<const char*>(piece.data()), piece.size());
            return true;
        },
        [&](std::uint64_t received, std::uint64_t announced) { fetched.progress.emplace_back(received, announced); },
        stop);
    return fetched;
}

TEST(HttpGet, DeliversTheBodyWithTheAnnouncedSizeAndProgress) {
    HttpTestServer server;
    const std::string body = Body(200'000);
    server.Serve("/fix.exe", HttpTestResponse::Ok(body));
    const Fetched fetched = Fetch(server.Url("/fix.exe"));
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::Complete);
    EXPECT_TRUE(fetched.result.Ok());
    EXPECT_EQ(fetched.result.status, 200u);
    EXPECT_EQ(fetched.result.announced, body.size());
    EXPECT_EQ(fetched.result.received, body.size());
    EXPECT_EQ(fetched.body, body);
    ASSERT_GE(fetched.progress.size(), 2u);
    EXPECT_EQ(fetched.progress.front(), (std::pair<std::uint64_t, std::uint64_t>{0, body.size()}));
    EXPECT_EQ(fetched.progress.back(), (std::pair<std::uint64_t, std::uint64_t>{body.size(), body.size()}));
    for (std::size_t i = 1; i < fetched.progress.size(); ++i)
        EXPECT_GT(fetched.progress[i].first, fetched.progress[i - 1].first);
}

TEST(HttpGet, FollowsRedirects) {
    HttpTestServer server;
    server.Serve("/old", HttpTestResponse::Redirect("/moved"));
    const std::wstring absolute = server.Url("/new");
    server.Serve("/moved", HttpTestResponse::Redirect(std::string(absolute.begin(), absolute.end()), 301));
    server.Serve("/new", HttpTestResponse::Ok("the installer"));
    const Fetched fetched = Fetch(server.Url("/old"));
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::Complete);
    EXPECT_EQ(fetched.body, "the installer");
    EXPECT_EQ(server.Hits("/new"), 1);
}

TEST(HttpGet, AnErrorStatusIsAFailureWithoutABody) {
    HttpTestServer server;
    server.Serve("/broken", HttpTestResponse::Status(500, "server error page"));
    server.Serve("/gone", HttpTestResponse::Redirect("/missing"));
    for (const auto& [path, status] :
         {std::pair{"/missing", 404u}, std::pair{"/broken", 500u}, std::pair{"/gone", 404u}}) {
        const Fetched fetched = Fetch(server.Url(path));
        EXPECT_EQ(fetched.result.outcome, HttpOutcome::HttpError) << path;
        EXPECT_EQ(fetched.result.status, status) << path;
        EXPECT_TRUE(fetched.body.empty()) << path;
        EXPECT_FALSE(fetched.result.Ok());
    }
}

TEST(HttpGet, ABodyThatBreaksOffIsIncomplete) {
    HttpTestServer server;
    server.Serve("/dropped", HttpTestResponse::Dropped(Body(100'000), 30'000));
    const Fetched fetched = Fetch(server.Url("/dropped"));
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::Incomplete);
    EXPECT_EQ(fetched.result.announced, 100'000u);
    EXPECT_LT(fetched.result.received, 100'000u);
    EXPECT_FALSE(fetched.result.Ok());
}

TEST(HttpGet, ABodyWithoutLengthEndsWithTheConnection) {
    HttpTestServer server;
    const std::string body = Body(50'000);
    server.Serve("/unsized", HttpTestResponse::Unsized(body));
    const Fetched fetched = Fetch(server.Url("/unsized"));
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::Complete);
    EXPECT_EQ(fetched.result.announced, 0u);
    EXPECT_EQ(fetched.body, body);
    ASSERT_FALSE(fetched.progress.empty());
    for (const auto& [received, announced] : fetched.progress)
        EXPECT_EQ(announced, 0u);
}

TEST(HttpGet, AnEmptyBodyIsComplete) {
    HttpTestServer server;
    server.Serve("/empty", HttpTestResponse::Ok(""));
    const Fetched fetched = Fetch(server.Url("/empty"));
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::Complete);
    EXPECT_EQ(fetched.result.received, 0u);
    EXPECT_TRUE(fetched.body.empty());
}

TEST(HttpGet, ARefusingSinkEndsTheTransfer) {
    HttpTestServer server;
    server.Serve("/big", HttpTestResponse::Ok(Body(300'000)));
    std::size_t pieces = 0;
    const HttpResult result = HttpGet(server.Url("/big"), [&](std::span<const std::uint8_t>) { return ++pieces < 2; });
    EXPECT_EQ(result.outcome, HttpOutcome::SinkFailed);
    EXPECT_EQ(pieces, 2u);
}

TEST(HttpGet, AStopRequestCancels) {
    HttpTestServer server;
    server.Serve("/big", HttpTestResponse::Ok(Body(300'000)));
    std::atomic<bool> stop{true};
    EXPECT_EQ(Fetch(server.Url("/big"), &stop).result.outcome, HttpOutcome::Cancelled);
    EXPECT_EQ(server.Hits("/big"), 0); // asked to stop before it began: no request at all

    stop = false;
    const HttpResult result = HttpGet(
        server.Url("/big"),
        [&](std::span<const std::uint8_t>) {
            stop = true; // the window closes during the transfer
            return true;
        },
        {}, &stop);
    EXPECT_EQ(result.outcome, HttpOutcome::Cancelled);
    EXPECT_LT(result.received, 300'000u);
}

TEST(HttpGet, RefusesWhatIsNoHttpAddressAndReportsNoServer) {
    for (const wchar_t* url : {L"", L"fix.exe", L"ftp://127.0.0.1/fix.exe", L"file:///C:/windows/notepad.exe",
                               L"C:\\windows\\notepad.exe", L"http://"})
        EXPECT_EQ(Fetch(url).result.outcome, HttpOutcome::BadAddress) << std::wstring(url).size();

    unsigned short freePort = 0;
    {
        HttpTestServer closed; // a port nobody listens on once it is gone
        freePort = closed.Port();
    }
    const Fetched fetched = Fetch(L"http://127.0.0.1:" + std::to_wstring(freePort) + L"/fix.exe");
    EXPECT_EQ(fetched.result.outcome, HttpOutcome::NoConnection);
    EXPECT_NE(fetched.result.systemError, 0u);
}

} // namespace
} // namespace tarvik
