// qqwry build / lookup / dump: IP location databases from and to the text form the reader extracts.
#include "cli/command.h"
#include "cli/console_text.h"

#include "common/ansi.h"
#include "common/file_io.h"
#include "tools/network/TQQWry.h"
#include "tools/network/qqwry_builder.h"

#include <iostream>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace tarvik::cli {
namespace {

int Build(std::span<const std::string> args) {
    const Bytes text = ReadFileBytes(PathFromUtf8(args[0]));
    const auto ranges =
        network::ParseQQWryText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    WriteFileBytes(PathFromUtf8(args[1]), network::BuildQQWry(ranges));
    return 0;
}

int Lookup(std::span<const std::string> args) {
    const network::TQQWry database(PathFromUtf8(args[0]));
    std::string record;
    database.GetIPDataByIPRecordID(database.GetIPDataID(args[1]), record);
    PrintText(AnsiToWide(record));
    return 0;
}

int Dump(std::span<const std::string> args) {
    const network::TQQWry database(PathFromUtf8(args[0]));
#ifdef _WIN32
    // The text form goes out byte for byte (its own CR LF, code page 936), as the builder reads it back.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    database.Data().ExtractIPData(std::cout);
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace

std::vector<Command> QQWryCommands() {
    return {
        {{"qqwry", "build"}, "<text> <dat>", "build an IP location database from its extracted text", 2, Build},
        {{"qqwry", "lookup"}, "<dat> <address>", "print the record of an IPv4 address", 2, Lookup},
        {{"qqwry", "dump"}, "<dat>", "write every record as text (code page 936) to standard output", 1, Dump},
    };
}

} // namespace tarvik::cli
