#include "common/win/http_client.h"

#include <windows.h>
#include <wininet.h>

#include <memory>

namespace tarvik {
namespace {

constexpr wchar_t kUserAgent[] = L"Tarvik";
constexpr DWORD kPieceSize = 16 * 1024;

struct InternetHandleCloser {
    void operator()(HINTERNET handle) const { InternetCloseHandle(handle); }
};
using InternetHandle = std::unique_ptr<void, InternetHandleCloser>;

bool IsHttpAddress(const std::wstring& url) {
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = 1; // ask for the scheme without copying anything
    parts.dwHostNameLength = 1;
    if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts))
        return false;
    return (parts.nScheme == INTERNET_SCHEME_HTTP || parts.nScheme == INTERNET_SCHEME_HTTPS) &&
           parts.dwHostNameLength > 0;
}

bool Stopped(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load();
}

// The Content-Length header, read as text so that sizes beyond 4 GB come through; 0 when there is none
// or it is no number.
std::uint64_t AnnouncedSize(HINTERNET request) {
    wchar_t text[32] = {};
    DWORD size = sizeof(text);
    if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr))
        return 0;
    std::uint64_t value = 0;
    for (const wchar_t* c = text; *c != L'\0'; ++c) {
        if (*c < L'0' || *c > L'9' || value > (UINT64_MAX - 9) / 10)
            return 0;
        value = value * 10 + static_cast<std::uint64_t>(*c - L'0');
    }
    return value;
}

} // namespace

HttpResult HttpGet(const std::wstring& url, const HttpSink& sink, const HttpProgress& progress,
                   const std::atomic<bool>* stop) {
    HttpResult result;
    if (!IsHttpAddress(url)) {
        result.outcome = HttpOutcome::BadAddress;
        return result;
    }
    if (Stopped(stop)) {
        result.outcome = HttpOutcome::Cancelled;
        return result;
    }
    const InternetHandle session(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) {
        result.systemError = GetLastError();
        return result;
    }
    DWORD timeout = kHttpTimeoutMs;
    for (const DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        InternetSetOptionW(session.get(), option, &timeout, sizeof(timeout));

    const DWORD flags =
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI;
    const InternetHandle request(InternetOpenUrlW(session.get(), url.c_str(), nullptr, 0, flags, 0));
    if (!request) {
        result.systemError = GetLastError();
        return result;
    }
    DWORD status = 0;
    DWORD statusSize = sizeof(status);
    if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &statusSize,
                        nullptr)) {
        result.systemError = GetLastError();
        return result;
    }
    result.status = status;
    if (status < 200 || status > 299) {
        result.outcome = HttpOutcome::HttpError;
        return result;
    }
    result.announced = AnnouncedSize(request.get());
    if (progress)
        progress(0, result.announced);

    std::unique_ptr<std::uint8_t[]> piece(new std::uint8_t[kPieceSize]);
    for (;;) {
        if (Stopped(stop)) {
            result.outcome = HttpOutcome::Cancelled;
            return result;
        }
        DWORD read = 0;
        if (!InternetReadFile(request.get(), piece.get(), kPieceSize, &read)) {
            result.outcome = HttpOutcome::Incomplete;
            result.systemError = GetLastError();
            return result;
        }
        if (read == 0)
            break;
        if (!sink(std::span<const std::uint8_t>(piece.get(), read))) {
            result.outcome = HttpOutcome::SinkFailed;
            return result;
        }
        result.received += read;
        if (progress)
            progress(result.received, result.announced);
    }
    result.outcome =
        result.announced > 0 && result.received < result.announced ? HttpOutcome::Incomplete : HttpOutcome::Complete;
    return result;
}

} // namespace tarvik
