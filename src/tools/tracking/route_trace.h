// Route tracing: echo requests with a growing time-to-live, one line per hop, until the target answers or
// kMaxHops have been tried. The echo is injected, so every line form can be produced without a network.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarvik::tracking {

inline constexpr int kMaxHops = 30;
inline constexpr std::uint32_t kEchoTimeoutMs = 1000;
inline constexpr std::size_t kEchoDataSize = 32;
inline constexpr wchar_t kTraceDoneLine[] = L"链路追踪完成";

// An IPv4 address as the system's IPAddr holds it: the first octet in the lowest byte.
using IPv4 = std::uint32_t;

struct EchoReply {
    IPv4 address = 0; // who answered: the target or a router on the way
    std::uint32_t roundTripMs = 0;
};

// One echo request to `target` with the time-to-live `ttl`; nullopt when nothing came back in time.
using EchoFunction = std::function<std::optional<EchoReply>(IPv4 target, int ttl)>;
using LineSink = std::function<void(const std::wstring& line)>;

// "a.b.c.d".
std::wstring DottedAddress(IPv4 address);

// Emits the heading ("正在追踪到达 " + what the user typed + "[" + the address traced + "] 之间的链路"), an
// empty line, one line per hop and, at the end, an empty line and kTraceDoneLine. When `stop` becomes true
// the trace ends before its next hop, with no closing lines.
void TraceRoute(const std::wstring& typedTarget, const std::wstring& addressText, IPv4 address,
                const EchoFunction& echo, const LineSink& emit, const std::atomic<bool>* stop = nullptr);

} // namespace tarvik::tracking
