#include "common/xml_element.h"

#include "common/ansi.h"

#include <cstdint>

namespace tarvik {

std::optional<std::wstring> XmlElement::Attribute(std::wstring_view attributeName) const {
    for (const auto& [key, value] : attributes)
        if (key == attributeName)
            return value;
    return std::nullopt;
}

const XmlElement* XmlElement::Child(std::wstring_view childName) const {
    for (const XmlElement& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

std::wstring XmlElement::ChildText(std::wstring_view childName) const {
    const XmlElement* child = Child(childName);
    return child != nullptr ? child->text : std::wstring();
}

namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

std::wstring Hex(std::uint32_t value) {
    std::wstring digits;
    do {
        digits.insert(digits.begin(), L"0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    return digits;
}

std::wstring Escape(std::wstring_view text, bool quote) {
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            if (quote)
                out += L"&quot;";
            else
                out += c;
            break;
        default:
            // Other control characters cannot stand in an XML 1.0 document at all, not even as references.
            out += (c < L' ' && c != L'\t' && c != L'\n' && c != L'\r') ? L' ' : c;
        }
    }
    return out;
}
} // namespace

std::wstring EscapeXmlText(std::wstring_view text) {
    return Escape(text, false);
}
std::wstring EscapeXmlAttribute(std::wstring_view text) {
    return Escape(text, true);
}

std::wstring EscapeXmlTextForAnsi(std::wstring_view text) {
    const std::wstring escaped = EscapeXmlText(text);
    std::wstring out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size();) {
        std::size_t length = 1;
        std::uint32_t code = static_cast<std::uint32_t>(escaped[i]);
        const bool pair = sizeof(wchar_t) == 2 && code >= 0xD800 && code <= 0xDBFF && i + 1 < escaped.size() &&
                          escaped[i + 1] >= 0xDC00 && escaped[i + 1] <= 0xDFFF;
        if (pair) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<std::uint32_t>(escaped[i + 1]) - 0xDC00);
            length = 2;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacementCharacter; // half a pair is no character at all
        }
        const std::wstring_view character = std::wstring_view(escaped).substr(i, length);
        if (code < 0x80 || (code != kReplacementCharacter && AnsiToWide(WideToAnsi(character)) == character)) {
            out += character;
        } else {
            out += L"&#x" + Hex(code) + L";";
        }
        i += length;
    }
    return out;
}

} // namespace tarvik
