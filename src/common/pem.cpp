#include "common/pem.h"

#include "common/base64.h"
#include "common/error.h"

#include <string>

namespace tarvik {
namespace {

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

Bytes PemToDer(std::string_view pem, std::string_view label) {
    const std::string begin = "-----BEGIN " + std::string(label) + "-----";
    const std::string end = "-----END " + std::string(label) + "-----";
    const std::size_t bodyStart = pem.find(begin);
    if (bodyStart == std::string_view::npos)
        throw TarvikError(L"PEM 文本缺少开始行");
    const std::size_t bodyEnd = pem.find(end, bodyStart + begin.size());
    if (bodyEnd == std::string_view::npos)
        throw TarvikError(L"PEM 文本缺少结束行");

    std::string chars;
    std::size_t padding = 0;
    for (const char c : pem.substr(bodyStart + begin.size(), bodyEnd - bodyStart - begin.size())) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        // "=" only as padding at the very end, at most two of them.
        if (c == '=' ? ++padding > 2 : (padding > 0 || !IsBase64Char(c)))
            throw TarvikError(L"PEM 文本含有非 Base64 字符");
        chars += c;
    }
    if (chars.empty() || chars.size() % 4 != 0)
        throw TarvikError(L"PEM 文本长度不对");
    return DecodeBase64(chars);
}

} // namespace tarvik
