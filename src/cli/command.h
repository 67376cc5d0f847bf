// A subcommand of tarvik-data: its words ("pack", "qqwry build"), its usage line and its handler.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::cli {

struct Command {
    std::vector<std::string_view> words;
    std::string_view arguments;
    std::string_view summary;
    std::size_t argumentCount;
    int (*run)(std::span<const std::string> arguments);
    std::size_t optionalArgumentCount = 0; // arguments that may follow the required ones
};

// Each family of subcommands lists its own; main.cpp joins the lists.
std::vector<Command> DataFileCommands();
std::vector<Command> FixDbCommands();
std::vector<Command> KillerCommands();
std::vector<Command> PlugDbCommands();
std::vector<Command> QQWryCommands();
#ifdef TARVIK_HAVE_OPENSSL
std::vector<Command> UpdateCommands(); // signed update lists: needs OpenSSL, so not in every build
#endif

} // namespace tarvik::cli
