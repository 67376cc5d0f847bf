#include "cli/import_check.h"

#include "common/file_io.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <stdexcept>

namespace tarvik::importcheck {
namespace {

bool IsIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The declared name of one -aux-info declaration: the first identifier followed by a parameter list. A
// parenthesis followed by "*" opens a declarator of a returned function pointer ("void (*signal (int, ...")
// and is stepped over, so a type in the return type is never taken for the name.
std::string DeclaredName(std::string_view declaration) {
    for (std::size_t i = 0; i < declaration.size();) {
        if (!IsIdentifierStart(declaration[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < declaration.size() && IsIdentifierChar(declaration[i]))
            ++i;
        std::size_t next = i;
        while (next < declaration.size() && declaration[next] == ' ')
            ++next;
        if (next < declaration.size() && declaration[next] == '(') {
            std::size_t inside = next + 1;
            while (inside < declaration.size() && declaration[inside] == ' ')
                ++inside;
            if (inside < declaration.size() && declaration[inside] != '*')
                return std::string(declaration.substr(start, i - start));
        }
    }
    return {};
}

std::string SubsystemText(std::uint16_t major, std::uint16_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

std::string MachineText(std::uint16_t machine) {
    if (machine == kPeMachineI386)
        return "i386";
    if (machine == kPeMachineAmd64)
        return "amd64";
    std::ostringstream text;
    text << "0x" << std::hex << machine;
    return text.str();
}

std::uint16_t ParseMachine(std::string_view text) {
    if (text == "i386")
        return kPeMachineI386;
    if (text == "amd64")
        return kPeMachineAmd64;
    throw std::runtime_error("unknown machine in the check list: " + std::string(text));
}

std::uint16_t ParseNumber(std::string_view text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        throw std::runtime_error("not a version number in the check list: " + std::string(text));
    return static_cast<std::uint16_t>(value);
}

std::string ReadText(const std::filesystem::path& path) {
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::set<std::string> DeclaredFunctions(std::string_view auxInfo) {
    std::set<std::string> names;
    std::size_t position = 0;
    while (position < auxInfo.size()) {
        std::size_t end = auxInfo.find('\n', position);
        if (end == std::string_view::npos)
            end = auxInfo.size();
        std::string_view line = auxInfo.substr(position, end - position);
        position = end + 1;
        // "/* header:line:NC */ extern TYPE NAME (PARAMETERS);" - the comment names where it was declared.
        if (!line.starts_with("/* "))
            continue;
        const std::size_t commentEnd = line.find(" */ ");
        if (commentEnd == std::string_view::npos)
            continue;
        std::string name = DeclaredName(line.substr(commentEnd + 4));
        if (!name.empty())
            names.insert(std::move(name));
    }
    return names;
}

std::set<std::string> ReadNameList(std::string_view text) {
    std::set<std::string> names;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::string_view entry = line;
        if (const auto comment = entry.find('#'); comment != std::string_view::npos)
            entry = entry.substr(0, comment);
        entry = Trim(entry);
        if (!entry.empty())
            names.emplace(entry);
    }
    return names;
}

std::vector<std::string> CheckImports(const PeImage& image, const ImportRules& rules, const std::string& shownName) {
    std::vector<std::string> faults;
    const std::string subject = shownName + ": ";
    if (image.machine != rules.machine)
        faults.push_back(subject + "built for " + MachineText(image.machine) + ", expected " +
                         MachineText(rules.machine));
    if (image.majorSubsystemVersion > rules.maxSubsystemMajor ||
        (image.majorSubsystemVersion == rules.maxSubsystemMajor &&
         image.minorSubsystemVersion > rules.maxSubsystemMinor))
        faults.push_back(
            subject + "subsystem version " + SubsystemText(image.majorSubsystemVersion, image.minorSubsystemVersion) +
            " in the PE header; Windows XP refuses to load images above " +
            SubsystemText(rules.maxSubsystemMajor, rules.maxSubsystemMinor) + " (link with -Wl,--subsystem,<kind>:" +
            SubsystemText(rules.maxSubsystemMajor, rules.maxSubsystemMinor) + ")");

    const std::string advice = "; look it up at run time (GetProcAddress) and keep a fallback for Windows XP";
    for (const PeImportedModule& module : image.modules) {
        const std::string dll = Lower(module.dll);
        const std::string how = module.delayLoaded ? " (delay-loaded)" : "";
        if (!rules.systemDlls.contains(dll)) {
            faults.push_back(subject + "imports from " + module.dll + how +
                             ", which is not a DLL of Windows XP that this check knows" + advice);
            continue;
        }
        for (const PeImportedFunction& function : module.functions) {
            const std::string what =
                subject + "imports " +
                (function.name.empty() ? "ordinal " + std::to_string(function.ordinal) : function.name) + " from " +
                module.dll + how;
            if (function.name.empty()) {
                faults.push_back(what + ": an import by ordinal cannot be checked; import it by name");
            } else if (const auto list = rules.exportLists.find(dll); list != rules.exportLists.end()) {
                if (!list->second.functions.contains(function.name))
                    faults.push_back(what + ", which is not among the functions that Windows XP's " + module.dll +
                                     " exports (" + list->second.source + "): Windows XP cannot load this image" +
                                     advice);
            } else if (!rules.declared.contains(function.name)) {
                faults.push_back(what + ", which the Windows XP headers (" + rules.level +
                                 ") do not declare: Windows XP cannot load this image" + advice);
            } else if (!rules.stillDeclared.contains(function.name)) {
                faults.push_back(what +
                                 ", which the headers of newer Windows no longer declare (it was removed "
                                 "after Windows XP): newer Windows cannot load this image" +
                                 advice);
            }
        }
    }
    return faults;
}

CheckList ReadCheckList(const std::filesystem::path& path) {
    CheckList list;
    const std::filesystem::path folder = path.parent_path();
    const auto resolve = [&](std::string_view value) {
        const std::filesystem::path file = PathFromUtf8(std::string(value));
        return file.is_absolute() ? file : folder / file;
    };
    bool haveMachine = false, haveSubsystem = false, haveDlls = false;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view entry = Trim(line);
        if (entry.empty() || entry.front() == '#')
            continue;
        const auto blank = entry.find(' ');
        const std::string_view key = entry.substr(0, blank);
        const std::string_view value = blank == std::string_view::npos ? "" : Trim(entry.substr(blank));
        if (value.empty())
            throw std::runtime_error("no value after \"" + std::string(key) + "\" in " + path.string());
        if (key == "level") {
            list.rules.level = value;
        } else if (key == "machine") {
            list.rules.machine = ParseMachine(value);
            haveMachine = true;
        } else if (key == "max-subsystem") {
            const auto dot = value.find('.');
            if (dot == std::string_view::npos)
                throw std::runtime_error("max-subsystem needs <major>.<minor> in " + path.string());
            list.rules.maxSubsystemMajor = ParseNumber(value.substr(0, dot));
            list.rules.maxSubsystemMinor = ParseNumber(value.substr(dot + 1));
            haveSubsystem = true;
        } else if (key == "declared" || key == "still-declared") {
            auto names = DeclaredFunctions(ReadText(resolve(value)));
            if (names.empty())
                throw std::runtime_error("no declarations in " + resolve(value).string());
            (key == "declared" ? list.rules.declared : list.rules.stillDeclared).merge(names);
        } else if (key == "system-dlls") {
            for (const std::string& dll : ReadNameList(ReadText(resolve(value))))
                list.rules.systemDlls.insert(Lower(dll));
            haveDlls = true;
        } else if (key == "exports") {
            const auto blank = value.find(' ');
            if (blank == std::string_view::npos)
                throw std::runtime_error("exports needs <dll> <file> in " + path.string());
            const std::filesystem::path file = resolve(Trim(value.substr(blank)));
            list.rules.exportLists[Lower(value.substr(0, blank))] = {file.string(), ReadNameList(ReadText(file))};
        } else if (key == "pe") {
            list.images.push_back(resolve(value));
        } else {
            throw std::runtime_error("unknown key \"" + std::string(key) + "\" in " + path.string());
        }
    }
    // A list without its rules would pass everything: refuse it rather than check nothing. The header
    // listings may be left out only when every system DLL is judged by a list of its exports (a kernel
    // driver's ntoskrnl.exe, whose headers cannot be compiled at the Windows XP level).
    const bool everyDllHasExports =
        haveDlls && std::all_of(list.rules.systemDlls.begin(), list.rules.systemDlls.end(),
                                [&](const std::string& dll) { return list.rules.exportLists.contains(dll); });
    const bool haveDeclarations = !list.rules.declared.empty() && !list.rules.stillDeclared.empty();
    if (!haveMachine || !haveSubsystem || !haveDlls || !(haveDeclarations || everyDllHasExports) ||
        list.images.empty())
        throw std::runtime_error(path.string() + " lacks machine, max-subsystem, system-dlls, declared, "
                                                 "still-declared or pe lines");
    return list;
}

} // namespace tarvik::importcheck
