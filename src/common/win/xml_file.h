// The program's XML files on disk: read with the system's MSXML parser, written as the caller formatted them. The files
// hold ANSI bytes under an encoding="gb2312" declaration, which the parser's own file loading does not accept
// everywhere: the bytes are converted from the ANSI code page, the declaration is dropped and the text is parsed as it
// stands.
#pragma once

#include "common/xml_element.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvik {

enum class XmlFileStatus { Missing, Unreadable, Loaded };

struct XmlFile {
    XmlFileStatus status = XmlFileStatus::Missing;
    XmlElement root; // the document element when Loaded
};

// The document element of ANSI XML text; nullopt when it does not parse. Elements nested deeper than
// kMaxXmlDepth are left out.
std::optional<XmlElement> ParseAnsiXml(std::string_view bytes);

// Missing when there is no such file, Unreadable when it cannot be read or does not parse.
XmlFile ReadAnsiXmlFile(const std::wstring& path);

// Replaces the file by `bytes`; false when it cannot be written.
bool WriteAnsiXmlFile(const std::wstring& path, std::string_view bytes);

inline constexpr int kMaxXmlDepth = 32;

} // namespace tarvik
