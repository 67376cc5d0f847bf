#include "http_test_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <stdexcept>

namespace tarvik::test {
namespace {

constexpr std::size_t kMaxRequest = 64 * 1024;
constexpr DWORD kSocketTimeoutMs = 5000;
constexpr DWORD kDrainTimeoutMs = 1000;
constexpr long kPollMicroseconds = 50'000;

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

bool SendAll(SOCKET socket, const char* data, std::size_t size) {
    while (size > 0) {
        const int sent = send(socket, data, static_cast<int>(size), 0);
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// The request target of "GET /path HTTP/1.1"; empty when the request is no such line.
std::string RequestPath(const std::string& request) {
    const std::size_t first = request.find(' ');
    const std::size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
    if (second == std::string::npos)
        return {};
    return request.substr(first + 1, second - first - 1);
}

} // namespace

HttpTestServer::HttpTestServer() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw std::runtime_error("WSAStartup failed");
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    int length = sizeof(address);
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener != INVALID_SOCKET)
            closesocket(listener);
        WSACleanup();
        throw std::runtime_error("the test HTTP server cannot listen on 127.0.0.1");
    }
    listener_ = listener;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
    stop_ = true;
    thread_.join();
    closesocket(static_cast<SOCKET>(listener_));
    WSACleanup();
}

void HttpTestServer::Serve(const std::string& path, HttpTestResponse response) {
    const std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

std::wstring HttpTestServer::Url(const std::string& path) const {
    return L"http://127.0.0.1:" + std::to_wstring(port_) + std::wstring(path.begin(), path.end());
}

int HttpTestServer::Hits(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = hits_.find(path);
    return found == hits_.end() ? 0 : found->second;
}

void HttpTestServer::Run() {
    const SOCKET listener = static_cast<SOCKET>(listener_);
    while (!stop_) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener, &readable);
        timeval wait{0, kPollMicroseconds};
        if (select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        const SOCKET client = accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET)
            continue;
        Answer(client);
        closesocket(client);
    }
}

void HttpTestServer::Answer(std::uintptr_t handle) {
    const SOCKET client = static_cast<SOCKET>(handle);
    const DWORD timeout = kSocketTimeoutMs;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest) {
        const int received = recv(client, buffer, sizeof(buffer), 0);
        if (received <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(received));
    }
    const std::string path = RequestPath(request);
    HttpTestResponse response = HttpTestResponse::Status(404, "not found");
    {
        const std::lock_guard lock(mutex_);
        ++hits_[path];
        if (const auto found = responses_.find(path); found != responses_.end())
            response = found->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    if (response.announceLength)
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    const std::size_t bodyBytes = std::min(response.body.size(), response.dropAfter);
    if (SendAll(client, head.data(), head.size()))
        SendAll(client, response.body.data(), bodyBytes);
    shutdown(client, SD_SEND);
    // Let the client see the end of what was sent before the socket goes away (briefly: a client that
    // keeps its end open must not hold up the next request for long).
    const DWORD drain = kDrainTimeoutMs;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&drain), sizeof(drain));
    while (recv(client, buffer, sizeof(buffer), 0) > 0) {
    }
}

} // namespace tarvik::test
