// pack / unpack: one data-file section to and from its plain bytes.
#include "cli/command.h"

#include "common/datafile.h"
#include "common/file_io.h"

namespace tarvik::cli {
namespace {

int Pack(std::span<const std::string> args) {
    const Bytes plain = ReadFileBytes(PathFromUtf8(args[0]));
    WriteFileBytes(PathFromUtf8(args[1]), PackSection(plain));
    return 0;
}

int Unpack(std::span<const std::string> args) {
    const Bytes packed = ReadFileBytes(PathFromUtf8(args[0]));
    WriteFileBytes(PathFromUtf8(args[1]), UnpackSection(packed));
    return 0;
}

} // namespace

std::vector<Command> DataFileCommands() {
    return {
        {{"pack"}, "<plain> <section>", "deflate and scramble one data-file section", 2, Pack},
        {{"unpack"}, "<section> <plain>", "descramble and inflate one data-file section", 2, Unpack},
    };
}

} // namespace tarvik::cli
