#include "tools/personal/balloon_text.h"

#include "common/ansi.h"

namespace tarvik::personal {
namespace {
constexpr unsigned char kLastSingleByte = 126;
constexpr std::size_t kLineBreakEvery = 20;
} // namespace

std::string WrapBalloonBytes(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() + ansi.size() / kLineBreakEvery + 1);
    std::size_t position = 1;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        out += ansi[i];
        if (static_cast<unsigned char>(ansi[i]) <= kLastSingleByte) {
            position += 1;
        } else {
            if (i + 1 < ansi.size())
                out += ansi[++i];
            position += 2;
        }
        if (position % kLineBreakEvery == 0)
            out += '\n';
    }
    return out;
}

std::wstring WrapBalloonText(std::wstring_view text) {
    return AnsiToWide(WrapBalloonBytes(WideToAnsi(text)));
}

} // namespace tarvik::personal
