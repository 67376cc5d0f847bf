// Carries a 32-bit millisecond counter that wraps every 49.7 days (GetTickCount) on as a 64-bit count that
// does not. Safe to call from any thread; the count never goes back, provided it is asked at least once
// every 2^32 ms. It starts at the first reading, so it serves for intervals, not for the time since boot.
#pragma once

#include <atomic>
#include <cstdint>

namespace tarvik {

class TickExtender {
public:
    // `read32` gives the 32-bit counter. It is read after the last count is loaded: a reading taken before
    // another thread's newer count would look like a wrap and jump 49.7 days ahead.
    template <typename Read32> std::uint64_t Now(Read32 read32) {
        std::uint64_t last = last_.load();
        for (;;) {
            const std::uint32_t now = read32();
            const std::uint64_t next = last + static_cast<std::uint32_t>(now - static_cast<std::uint32_t>(last));
            if (last_.compare_exchange_weak(last, next))
                return next;
        }
    }

private:
    std::atomic<std::uint64_t> last_{0};
};

} // namespace tarvik
