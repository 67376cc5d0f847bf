#include "tools/tracking/route_trace.h"

namespace tarvik::tracking {
namespace {
constexpr wchar_t kGap[] = L"   ";
} // namespace

std::wstring DottedAddress(IPv4 address) {
    return std::to_wstring(address & 0xFF) + L"." + std::to_wstring((address >> 8) & 0xFF) + L"." +
           std::to_wstring((address >> 16) & 0xFF) + L"." + std::to_wstring((address >> 24) & 0xFF);
}

void TraceRoute(const std::wstring& typedTarget, const std::wstring& addressText, IPv4 address,
                const EchoFunction& echo, const LineSink& emit, const std::atomic<bool>* stop) {
    emit(L"正在追踪到达 " + typedTarget + L"[" + addressText + L"] 之间的链路");
    emit(L"");
    bool arrived = false;
    for (int hop = 1; hop <= kMaxHops && !arrived; ++hop) {
        if (stop != nullptr && *stop)
            return;
        std::wstring line = std::to_wstring(hop) + kGap;
        if (const std::optional<EchoReply> reply = echo(address, hop)) {
            if (reply->roundTripMs > 0)
                line += std::to_wstring(reply->roundTripMs) + L"毫秒" + kGap;
            else
                line += std::wstring(L"小于1毫秒 ") + kGap;
            arrived = reply->address == address;
            line += DottedAddress(reply->address) + kGap;
        } else {
            line += std::wstring(L"超时 ") + kGap;
        }
        emit(line);
    }
    emit(L"");
    emit(kTraceDoneLine);
}

} // namespace tarvik::tracking
