// Native build: iconv with CP936, the code page of the systems Tarvik is written for.
#include "common/ansi.h"

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace tarvik {
namespace {

constexpr const char* kAnsiCodeSet = "CP936";
constexpr const char* kWideCodeSet = "WCHAR_T";

// Converts with a replacement for bytes that have no mapping, as the Windows functions do.
std::string Convert(const char* to, const char* from, const char* input, std::size_t inputSize, std::size_t unit,
                    const std::string& replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out;
    std::vector<char> buffer(4096);
    char* in = const_cast<char*>(input);
    std::size_t inLeft = inputSize;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += replacement;
            const std::size_t skip = inLeft < unit ? inLeft : unit;
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

std::string WideToAnsi(std::wstring_view text) {
    return Convert(kAnsiCodeSet, kWideCodeSet, reinterpret_cast<const char*>(text.data()),
                   text.size() * sizeof(wchar_t), sizeof(wchar_t), "?");
}

std::wstring AnsiToWide(std::string_view bytes) {
    const wchar_t question = L'?';
    const std::string raw = Convert(kWideCodeSet, kAnsiCodeSet, bytes.data(), bytes.size(), 1,
                                    std::string(reinterpret_cast<const char*>(&question), sizeof(wchar_t)));
    return std::wstring(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
}

} // namespace tarvik
