// A small blocking HTTP client over WinINet: one GET that follows redirects and hands the body to a sink
// as it arrives, with the size the server announced, progress and cancellation. For downloads of patch
// installers and program updates; it runs on the caller's (worker) thread and shows no user interface.
//
//   std::ofstream out(path, std::ios::binary);
//   const HttpResult result = HttpGet(url,
//       [&](std::span<const std::uint8_t> piece) { return out.write(...).good(); },
//       [&](std::uint64_t received, std::uint64_t announced) { ... },
//       &stopRequested);
//   if (!result.Ok()) { ... delete what was written ... }
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tarvik {

// Receives the body in order, piece by piece. Returning false ends the transfer as SinkFailed.
using HttpSink = std::function<bool(std::span<const std::uint8_t> piece)>;

// Hears the body bytes received so far and the size the server announced (0 when it announced none):
// once when the response headers are in (received 0), then after every piece.
using HttpProgress = std::function<void(std::uint64_t received, std::uint64_t announced)>;

enum class HttpOutcome {
    Complete,     // a success status (2xx) and the whole body (all announced bytes, or up to the close)
    BadAddress,   // not an http:// or https:// address
    NoConnection, // no connection or no response (systemError says why)
    HttpError,    // the final response, after redirects, has a status other than 2xx (see status)
    Incomplete,   // the body broke off: fewer bytes than announced, or a failed read (systemError)
    SinkFailed,   // the sink refused a piece
    Cancelled,    // `stop` was set
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::NoConnection;
    unsigned long status = 0;      // the final response's status code, when one came
    std::uint64_t announced = 0;   // the announced body size, 0 when none was announced
    std::uint64_t received = 0;    // body bytes handed to the sink
    unsigned long systemError = 0; // the WinINet or system error of NoConnection and Incomplete
    bool Ok() const { return outcome == HttpOutcome::Complete; }
};

// Connecting, and each wait for data, gives up after this long.
inline constexpr unsigned long kHttpTimeoutMs = 30'000;

// A blocking GET of `url`, following redirects, without the cache. `progress` may be empty; `stop` may be
// null. A stop request takes effect between pieces, so at worst after one receive timeout. Whatever the
// sink got before a failure is the caller's to discard.
HttpResult HttpGet(const std::wstring& url, const HttpSink& sink, const HttpProgress& progress = {},
                   const std::atomic<bool>* stop = nullptr);

} // namespace tarvik
