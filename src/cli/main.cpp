// tarvik-data: packs and inspects Tarvik's data files for authors of signatures, catalogues and killer files.
#include "cli/command.h"

#include "common/error.h"
#include "common/utf8.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarvik::cli {
namespace {

std::vector<Command> AllCommands() {
    std::vector<Command> all;
    for (auto family : {DataFileCommands, KillerCommands, PlugDbCommands, QQWryCommands, FixDbCommands}) {
        auto commands = family();
        all.insert(all.end(), commands.begin(), commands.end());
    }
#ifdef TARVIK_HAVE_OPENSSL
    const auto update = UpdateCommands();
    all.insert(all.end(), update.begin(), update.end());
#endif
    return all;
}

void PrintUsage(const std::vector<Command>& commands, std::FILE* out) {
    std::fputs("usage: tarvik-data <command> [arguments]\n\n", out);
    for (const auto& command : commands) {
        std::string words;
        for (auto word : command.words)
            words += std::string(word) + " ";
        std::fprintf(out, "  %s%.*s\n      %.*s\n", words.c_str(), static_cast<int>(command.arguments.size()),
                     command.arguments.data(), static_cast<int>(command.summary.size()), command.summary.data());
    }
#ifndef TARVIK_HAVE_OPENSSL
    std::fputs("\n  update keygen|sign|verify|hashes (signed update lists) need OpenSSL and are not in this build:\n"
               "      use the Linux build of tarvik-data\n",
               out);
#endif
}

bool AsksForHelp(const std::vector<std::string>& args) {
    return args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help");
}

bool Matches(const Command& command, const std::vector<std::string>& args) {
    if (args.size() < command.words.size())
        return false;
    for (std::size_t i = 0; i < command.words.size(); ++i)
        if (args[i] != command.words[i])
            return false;
    return true;
}

void PrintError(const std::string& utf8) {
#ifdef _WIN32
    // The console shows wide text correctly whatever its code page.
    const std::wstring wide = Utf8ToWide(utf8);
    DWORD written = 0;
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (!WriteConsoleW(err, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr))
        std::fputs(utf8.c_str(), stderr);
#else
    std::fputs(utf8.c_str(), stderr);
#endif
}

} // namespace

int Run(const std::vector<std::string>& args) {
    const auto commands = AllCommands();
    if (AsksForHelp(args)) {
        PrintUsage(commands, stdout);
        return 0;
    }
    for (const auto& command : commands) {
        if (!Matches(command, args))
            continue;
        const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(command.words.size()),
                                            args.end());
        if (rest.size() < command.argumentCount ||
            rest.size() > command.argumentCount + command.optionalArgumentCount) {
            PrintUsage(commands, stderr);
            return 2;
        }
        try {
            return command.run(rest);
        } catch (const TarvikError& error) {
            PrintError("tarvik-data: " + std::string(error.what()) + "\n");
            return 1;
        } catch (const std::exception& error) {
            PrintError("tarvik-data: " + std::string(error.what()) + "\n");
            return 1;
        }
    }
    PrintUsage(commands, stderr);
    return 2;
}

} // namespace tarvik::cli

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(tarvik::WideToUtf8(argv[i]));
    return tarvik::cli::Run(args);
}
#else
int main(int argc, char** argv) {
    return tarvik::cli::Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
