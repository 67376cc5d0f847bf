// fixdb pack / unpack / dump: the patch catalogue "msfix.dll" from its readable source (data/msfix.txt) and
// back. Dumping a catalogue and packing the dump gives the same file byte for byte.
#include "cli/command.h"
#include "cli/console_text.h"

#include "common/file_io.h"
#include "common/utf8.h"
#include "tools/patches/fix_catalogue.h"
#include "tools/patches/fix_source.h"

#include <string>

namespace tarvik::cli {
namespace {

int Pack(std::span<const std::string> args) {
    const Bytes source = ReadFileBytes(PathFromUtf8(args[0]));
    const auto records = patches::ParseFixSource(std::string(source.begin(), source.end()));
    WriteFileBytes(PathFromUtf8(args[1]), patches::PackFixCatalogue(records));
    return 0;
}

std::string SourceOf(const std::string& catalogue) {
    return patches::PrintFixSource(patches::UnpackFixCatalogue(ReadFileBytes(PathFromUtf8(catalogue))));
}

int Unpack(std::span<const std::string> args) {
    const std::string source = SourceOf(args[0]);
    WriteFileBytes(PathFromUtf8(args[1]),
                   std::span(reinterpret_cast<const std::uint8_t*>(source.data()), source.size()));
    return 0;
}

int Dump(std::span<const std::string> args) {
    PrintText(Utf8ToWide(SourceOf(args[0])));
    return 0;
}

} // namespace

std::vector<Command> FixDbCommands() {
    return {
        {{"fixdb", "pack"}, "<source.txt> <msfix.dll>", "build the patch catalogue from its readable source", 2, Pack},
        {{"fixdb", "unpack"}, "<msfix.dll> <source.txt>", "write the patch catalogue as readable source", 2, Unpack},
        {{"fixdb", "dump"}, "<msfix.dll>", "print the patch catalogue as readable source (UTF-8)", 1, Dump},
    };
}

} // namespace tarvik::cli
