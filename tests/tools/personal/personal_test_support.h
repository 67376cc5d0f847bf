// Helpers of the personal tools' tests: the checked-in fixtures, a file's bytes, XML elements built by hand.
#pragma once

#include "common/file_io.h"
#include "common/xml_element.h"

#include <string>
#include <vector>

namespace tarvik::test {

inline std::string FileText(const std::filesystem::path& path) {
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string PersonalFixture(const std::string& name) {
    return FileText(std::filesystem::path(std::string(TARVIK_PERSONAL_FIXTURES) + "/" + name));
}

inline XmlElement Element(std::wstring name, std::wstring text, std::vector<XmlElement> children = {}) {
    XmlElement element;
    element.name = std::move(name);
    element.text = std::move(text);
    element.children = std::move(children);
    return element;
}

} // namespace tarvik::test
