// plugdb pack / unpack: the plug-in database "plugscan.dll" from its readable source (data/plugscan.txt)
// and back.
#include "cli/command.h"

#include "common/file_io.h"
#include "tools/malware/plugdb_file.h"
#include "tools/malware/plugdb_source.h"

#include <string>

namespace tarvik::cli {
namespace {

int Pack(std::span<const std::string> args) {
    const Bytes source = ReadFileBytes(PathFromUtf8(args[0]));
    const auto records = malware::ParsePlugDbSource(std::string(source.begin(), source.end()));
    WriteFileBytes(PathFromUtf8(args[1]), malware::PackPlugDb(records));
    return 0;
}

int Unpack(std::span<const std::string> args) {
    const Bytes file = ReadFileBytes(PathFromUtf8(args[0]));
    const std::string source = malware::PrintPlugDbSource(malware::UnpackPlugDb(file));
    WriteFileBytes(PathFromUtf8(args[1]), std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    return 0;
}

} // namespace

std::vector<Command> PlugDbCommands() {
    return {
        {{"plugdb", "pack"}, "<source.txt> <plugscan.dll>", "build the plug-in database from its readable source", 2,
         Pack},
        {{"plugdb", "unpack"}, "<plugscan.dll> <source.txt>", "write the plug-in database as readable source", 2,
         Unpack},
    };
}

} // namespace tarvik::cli
