// Native build: iconv with CP936, the code page of the systems Tarvik is written for.
#include "common/ansi.h"

#include <cerrno>
#include <iconv.h>

namespace tarvik {
namespace {

constexpr const char* kAnsiCodeSet = "CP936";
constexpr const char* kWideCodeSet = "WCHAR_T";

// One conversion descriptor per direction and thread, opened on first use: opening one costs far more than
// converting a short text, and readers convert many of them.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts with a replacement for bytes that have no mapping, as the Windows functions do.
    std::string Convert(const char* input, std::size_t inputSize, std::size_t unit, const std::string& replacement) {
        if (!Valid())
            return {};
        iconv(cd_, nullptr, nullptr, nullptr, nullptr); // a fresh start, whatever the last text left
        std::string out;
        char buffer[1024];
        char* in = const_cast<char*>(input);
        std::size_t inLeft = inputSize;
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, sizeof buffer - outLeft);
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
                out += replacement;
                const std::size_t skip = inLeft < unit ? inLeft : unit;
                in += skip;
                inLeft -= skip;
            }
        }
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

std::string WideToAnsi(std::wstring_view text) {
    thread_local Converter toAnsi(kAnsiCodeSet, kWideCodeSet);
    return toAnsi.Convert(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t), sizeof(wchar_t),
                          "?");
}

std::wstring AnsiToWide(std::string_view bytes) {
    const wchar_t question = L'?';
    thread_local Converter toWide(kWideCodeSet, kAnsiCodeSet);
    const std::string raw = toWide.Convert(bytes.data(), bytes.size(), 1,
                                           std::string(reinterpret_cast<const char*>(&question), sizeof(wchar_t)));
    return std::wstring(reinterpret_cast<const wchar_t*>(raw.data()), raw.size() / sizeof(wchar_t));
}

} // namespace tarvik
