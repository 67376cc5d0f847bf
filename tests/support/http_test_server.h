// An HTTP server for tests, inside the test's own process: it listens on 127.0.0.1 at a free port, serves
// a table of path -> response on its own thread, one connection at a time, and stops when destroyed.
// Responses can be errors, redirects, bodies without a length, or connections dropped in the middle of
// the body, for testing what a download does with each.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvik::test {

struct HttpTestResponse {
    int status = 200;
    std::string body;
    // Sends Content-Length (of the whole body, also when the connection is dropped before its end).
    bool announceLength = true;
    // Closes the connection after this many bytes of the body.
    std::size_t dropAfter = std::string::npos;
    // Further header lines, such as {"Location", "/elsewhere"}.
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpTestResponse Ok(std::string body) { return Make(200, std::move(body)); }
    static HttpTestResponse Status(int status, std::string body = "error") { return Make(status, std::move(body)); }
    static HttpTestResponse Redirect(const std::string& location, int status = 302) {
        HttpTestResponse response = Make(status, "moved");
        response.headers.emplace_back("Location", location);
        return response;
    }
    // The body without a length, ended by closing the connection.
    static HttpTestResponse Unsized(std::string body) {
        HttpTestResponse response = Make(200, std::move(body));
        response.announceLength = false;
        return response;
    }
    // A length announced for the whole body, and the connection closed after `sent` bytes of it.
    static HttpTestResponse Dropped(std::string body, std::size_t sent) {
        HttpTestResponse response = Make(200, std::move(body));
        response.dropAfter = sent;
        return response;
    }

private:
    static HttpTestResponse Make(int status, std::string body) {
        HttpTestResponse response;
        response.status = status;
        response.body = std::move(body);
        return response;
    }
};

class HttpTestServer {
public:
    // Listening when constructed; throws std::runtime_error when no socket can be had.
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // What a GET of `path` (as requested, from the "/" on) answers; every other path is a 404.
    void Serve(const std::string& path, HttpTestResponse response);
    // "http://127.0.0.1:<port>" + path.
    std::wstring Url(const std::string& path) const;
    // How many requests for `path` came in so far.
    int Hits(const std::string& path) const;
    unsigned short Port() const { return port_; }

private:
    void Run();
    void Answer(std::uintptr_t client);

    std::uintptr_t listener_;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, HttpTestResponse> responses_;
    std::map<std::string, int> hits_;
    std::thread thread_;
};

} // namespace tarvik::test
