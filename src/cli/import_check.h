// The rule that keeps every shipped image loadable on the oldest Windows we support: each function it imports
// must be declared by the system headers at that Windows level (and still at the newest level, so nothing
// removed later slips in), from a system DLL that Windows has, and the image must not ask for a newer
// subsystem version than that loader knows. The declared names come from the compiler itself (its -aux-info
// listing of the headers), so the rule follows the headers' own version guards.
#pragma once

#include "common/pe_imports.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::importcheck {

// Names of the functions that a -aux-info listing declares or defines, one per line of the listing.
std::set<std::string> DeclaredFunctions(std::string_view auxInfo);

// Names from a list file: one a line, "#" starts a comment, blanks ignored.
std::set<std::string> ReadNameList(std::string_view text);

struct ExportList {
    std::string source; // where the list comes from, for messages
    std::set<std::string> functions;
};

struct ImportRules {
    std::string level;                   // how the old headers were set, for messages ("_WIN32_WINNT=0x0501")
    std::uint16_t machine = 0;           // kPeMachineI386 or kPeMachineAmd64
    std::uint16_t maxSubsystemMajor = 0; // highest subsystem version the old loader accepts
    std::uint16_t maxSubsystemMinor = 0;
    std::set<std::string> declared;      // function names the old headers declare
    std::set<std::string> stillDeclared; // function names the newest headers declare
    std::set<std::string> systemDlls;    // lowercase DLL names the old Windows has
    // DLLs checked against a list of what the old Windows exports instead of the headers, by lowercase name:
    // MinGW's C runtime headers declare the functions of newer msvcrt.dll versions without a version guard.
    std::map<std::string, ExportList> exportLists;
};

// One line per fault, each naming the image (`shownName`), the DLL and the function.
std::vector<std::string> CheckImports(const PeImage& image, const ImportRules& rules, const std::string& shownName);

// A check list written by the build: rules and the images they apply to. Lines "key value":
//   level <text>            machine i386|amd64      max-subsystem <major>.<minor>
//   declared <aux file>     still-declared <aux file>   (each repeatable)
//   system-dlls <file>      exports <dll> <file> (repeatable)                   pe <image> (repeatable)
// Relative paths are taken from the list's folder.
struct CheckList {
    ImportRules rules;
    std::vector<std::filesystem::path> images;
};

CheckList ReadCheckList(const std::filesystem::path& path);

} // namespace tarvik::importcheck
