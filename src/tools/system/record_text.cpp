#include "tools/system/record_text.h"

#include "common/ansi.h"

namespace tarvik::system {

std::wstring FieldText(std::wstring_view text, std::size_t widthBytes) {
    const std::string bytes = WideToAnsi(text);
    if (bytes.size() <= widthBytes)
        return AnsiToWide(bytes);
    // Cut on a character boundary: a double-byte character that would be split is left out whole.
    std::size_t used = 0;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t length = 1;
        if (text[position] >= 0xD800 && text[position] <= 0xDBFF && position + 1 < text.size())
            length = 2;
        const std::size_t characterBytes = WideToAnsi(text.substr(position, length)).size();
        if (used + characterBytes > widthBytes)
            break;
        used += characterBytes;
        position += length;
    }
    return AnsiToWide(WideToAnsi(text.substr(0, position)));
}

} // namespace tarvik::system
