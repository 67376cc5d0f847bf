#include "common/error.h"
#include "common/pe_imports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace tarvik;

namespace {

// A minimal image laid out as linkers do: DOS header, PE headers, one section at RVA 0x1000 (file offset
// 0x200) holding the import descriptors, the name tables and the names.
struct Import {
    std::string dll;
    std::vector<std::string> names; // "#7" imports ordinal 7
};

struct Layout {
    bool pe32Plus = false;
    std::vector<Import> imports;
    std::vector<Import> delayImports;
    bool delayByAddress = false;     // delay descriptors holding addresses instead of RVAs (attributes 0)
    bool nameTableInIatOnly = false; // import descriptors with no name table, as old linkers wrote them
};

constexpr std::uint32_t kSectionRva = 0x1000;
constexpr std::uint32_t kSectionFile = 0x200;
constexpr std::uint64_t kImageBase = 0x400000;

class Writer {
public:
    void Put(std::size_t at, std::uint64_t value, std::size_t size) {
        if (bytes.size() < at + size)
            bytes.resize(at + size);
        for (std::size_t i = 0; i < size; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> BuildPe(const Layout& layout) {
    const std::size_t thunk = layout.pe32Plus ? 8 : 4;
    const std::uint64_t ordinalFlag = layout.pe32Plus ? 0x8000000000000000u : 0x80000000u;
    Writer section; // contents of the section, offsets relative to its start
    std::size_t cursor = 0;
    const auto allocate = [&](std::size_t size) {
        const std::size_t at = cursor;
        cursor += (size + 7) & ~std::size_t{7};
        section.Put(cursor - 1, 0, 1);
        return at;
    };
    const auto putName = [&](const std::string& text, std::size_t hint) {
        const std::size_t at = allocate(hint + text.size() + 1);
        for (std::size_t i = 0; i < text.size(); ++i)
            section.Put(at + hint + i, static_cast<std::uint8_t>(text[i]), 1);
        return kSectionRva + at;
    };
    const auto putTable = [&](const Import& import, std::uint64_t base) {
        const std::size_t table = allocate((import.names.size() + 1) * thunk);
        for (std::size_t i = 0; i < import.names.size(); ++i) {
            const std::string& name = import.names[i];
            const std::uint64_t entry =
                name[0] == '#' ? ordinalFlag | std::stoul(name.substr(1)) : base + putName(name, 2);
            section.Put(table + i * thunk, entry, thunk);
        }
        return kSectionRva + table;
    };

    const std::size_t descriptors = allocate((layout.imports.size() + 1) * 20);
    for (std::size_t i = 0; i < layout.imports.size(); ++i) {
        const std::uint32_t table = static_cast<std::uint32_t>(putTable(layout.imports[i], 0));
        const std::size_t at = descriptors + i * 20;
        section.Put(at + 0, layout.nameTableInIatOnly ? 0 : table, 4);
        section.Put(at + 12, putName(layout.imports[i].dll, 0), 4);
        section.Put(at + 16, table, 4);
    }
    std::size_t delayDescriptors = 0;
    if (!layout.delayImports.empty()) {
        const std::uint64_t base = layout.delayByAddress ? kImageBase : 0;
        delayDescriptors = allocate((layout.delayImports.size() + 1) * 32);
        for (std::size_t i = 0; i < layout.delayImports.size(); ++i) {
            const std::size_t at = delayDescriptors + i * 32;
            section.Put(at + 0, layout.delayByAddress ? 0 : 1, 4);
            section.Put(at + 4, base + putName(layout.delayImports[i].dll, 0), 4);
            section.Put(at + 16, base + putTable(layout.delayImports[i], base), 4);
        }
    }

    Writer file;
    const std::size_t pe = 0x40;
    const std::size_t optionalSize = layout.pe32Plus ? 240 : 224;
    const std::size_t optional = pe + 24;
    file.Put(0, 'M', 1);
    file.Put(1, 'Z', 1);
    file.Put(0x3C, pe, 4);
    file.Put(pe, 'P', 1);
    file.Put(pe + 1, 'E', 1);
    file.Put(pe + 4, layout.pe32Plus ? kPeMachineAmd64 : kPeMachineI386, 2);
    file.Put(pe + 6, 1, 2);
    file.Put(pe + 20, optionalSize, 2);
    file.Put(optional, layout.pe32Plus ? 0x20B : 0x10B, 2);
    if (layout.pe32Plus)
        file.Put(optional + 24, kImageBase, 8);
    else
        file.Put(optional + 28, kImageBase, 4);
    file.Put(optional + 48, 5, 2); // subsystem version 5.1
    file.Put(optional + 50, 1, 2);
    file.Put(optional + 60, kSectionFile, 4);
    file.Put(optional + 68, 2, 2); // GUI
    const std::size_t directories = optional + (layout.pe32Plus ? 112 : 96);
    file.Put(directories - 4, 16, 4);
    if (!layout.imports.empty())
        file.Put(directories + 1 * 8, kSectionRva + descriptors, 4);
    if (!layout.delayImports.empty())
        file.Put(directories + 13 * 8, kSectionRva + delayDescriptors, 4);
    const std::size_t sectionHeader = optional + optionalSize;
    file.Put(sectionHeader + 8, section.bytes.size(), 4);
    file.Put(sectionHeader + 12, kSectionRva, 4);
    file.Put(sectionHeader + 16, section.bytes.size(), 4);
    file.Put(sectionHeader + 20, kSectionFile, 4);
    file.bytes.resize(kSectionFile);
    file.bytes.insert(file.bytes.end(), section.bytes.begin(), section.bytes.end());
    return file.bytes;
}

std::vector<std::string> Names(const PeImportedModule& module) {
    std::vector<std::string> names;
    for (const auto& function : module.functions)
        names.push_back(function.name.empty() ? "#" + std::to_string(function.ordinal) : function.name);
    return names;
}

const Layout kTwoDlls{
    false, {{"KERNEL32.dll", {"GetTickCount", "CreateFileW"}}, {"WS2_32.dll", {"#23", "connect"}}}, {}};

TEST(PeImports, ReadsNamedAndOrdinalImportsOfPe32AndPe32Plus) {
    for (const bool pe32Plus : {false, true}) {
        Layout layout = kTwoDlls;
        layout.pe32Plus = pe32Plus;
        const PeImage image = ReadPeImports(BuildPe(layout));
        EXPECT_EQ(image.machine, pe32Plus ? kPeMachineAmd64 : kPeMachineI386);
        EXPECT_EQ(image.pe32Plus, pe32Plus);
        EXPECT_EQ(image.subsystem, 2);
        EXPECT_EQ(image.majorSubsystemVersion, 5);
        EXPECT_EQ(image.minorSubsystemVersion, 1);
        ASSERT_EQ(image.modules.size(), 2u);
        EXPECT_EQ(image.modules[0].dll, "KERNEL32.dll");
        EXPECT_FALSE(image.modules[0].delayLoaded);
        EXPECT_EQ(Names(image.modules[0]), (std::vector<std::string>{"GetTickCount", "CreateFileW"}));
        EXPECT_EQ(image.modules[1].dll, "WS2_32.dll");
        EXPECT_EQ(Names(image.modules[1]), (std::vector<std::string>{"#23", "connect"}));
    }
}

TEST(PeImports, ReadsTheAddressTableWhenTheNameTableIsMissing) {
    Layout layout = kTwoDlls;
    layout.nameTableInIatOnly = true;
    const PeImage image = ReadPeImports(BuildPe(layout));
    ASSERT_EQ(image.modules.size(), 2u);
    EXPECT_EQ(Names(image.modules[0]), (std::vector<std::string>{"GetTickCount", "CreateFileW"}));
}

// Delay-loaded functions are bound at the first call, but still cannot be called where they do not exist.
TEST(PeImports, ReadsDelayLoadedImportsGivenByRvaOrByAddress) {
    for (const bool pe32Plus : {false, true}) {
        for (const bool byAddress : {false, true}) {
            Layout layout;
            layout.pe32Plus = pe32Plus;
            layout.imports = {{"KERNEL32.dll", {"Sleep"}}};
            layout.delayImports = {{"dwmapi.dll", {"DwmIsCompositionEnabled", "#102"}}};
            layout.delayByAddress = byAddress;
            const PeImage image = ReadPeImports(BuildPe(layout));
            ASSERT_EQ(image.modules.size(), 2u) << pe32Plus << byAddress;
            EXPECT_FALSE(image.modules[0].delayLoaded);
            EXPECT_TRUE(image.modules[1].delayLoaded);
            EXPECT_EQ(image.modules[1].dll, "dwmapi.dll");
            EXPECT_EQ(Names(image.modules[1]), (std::vector<std::string>{"DwmIsCompositionEnabled", "#102"}));
        }
    }
}

TEST(PeImports, AnImageWithoutImportsHasNoModules) {
    EXPECT_TRUE(ReadPeImports(BuildPe(Layout{})).modules.empty());
}

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t at, std::uint64_t value,
                                  std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// Offsets in the image BuildPe writes for kTwoDlls (PE32): PE header at 0x40, optional header at 0x58,
// import directory entry at 0xC0, section header at 0x138, the import descriptors at file offset 0x200 and the
// first name table at 0x240.
TEST(PeImports, DamagedImagesGiveAnErrorNeverAReadOutside) {
    const std::vector<std::uint8_t> good = BuildPe(kTwoDlls);
    ASSERT_NO_THROW(ReadPeImports(good));
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"no MZ", Patched(good, 0, 'X', 1)},
        {"PE header beyond the end", Patched(good, 0x3C, 0xFFFFFFF0u, 4)},
        {"PE header in the last bytes", Patched(good, 0x3C, good.size() - 10, 4)},
        {"no PE signature", Patched(good, 0x40, 'Q', 1)},
        {"unknown optional header", Patched(good, 0x58, 0x107, 2)},
        {"optional header larger than the file", Patched(good, 0x54, 0xFFFF, 2)},
        {"section table beyond the end", Patched(good, 0x46, 0xFFFF, 2)},
        {"section data beyond the end", Patched(good, 0x138 + 20, 0x7FFFFFF0u, 4)},
        {"import directory outside every section", Patched(good, 0xC0, 0x90000, 4)},
        {"import descriptor runs off the section", Patched(good, 0xC0, 0x1000 + good.size() - 0x200 - 8, 4)},
        {"DLL name outside every section", Patched(good, 0x200 + 12, 0x7FFFFFF0u, 4)},
        {"name table outside every section", Patched(good, 0x200, 0x7FFFFFF0u, 4)},
        {"function name outside every section", Patched(good, 0x240, 0x7FFFFFF0u, 4)},
        {"cut inside the section", std::vector<std::uint8_t>(good.begin(), good.end() - 40)},
    };
    for (const auto& test : cases)
        EXPECT_THROW(ReadPeImports(test.bytes), TarvikError) << test.what;
}

TEST(PeImports, ANameWithoutItsEndIsAnError) {
    std::vector<std::uint8_t> bytes = BuildPe(kTwoDlls);
    // Fill everything after the descriptors with letters: no name ends before the section does.
    for (std::size_t i = 0x200 + 3 * 20 + 4; i < bytes.size(); ++i)
        bytes[i] = 'A';
    EXPECT_THROW(ReadPeImports(bytes), TarvikError);
}

TEST(PeImports, DelayAddressesBelowTheImageBaseAreAnError) {
    Layout layout;
    layout.delayImports = {{"dwmapi.dll", {"DwmFlush"}}};
    layout.delayByAddress = true;
    std::vector<std::uint8_t> bytes = BuildPe(layout);
    const std::uint32_t delayDirectory = bytes[0xC0 + 12 * 8] | bytes[0xC0 + 12 * 8 + 1] << 8;
    const std::size_t descriptor = 0x200 + (delayDirectory - 0x1000);
    EXPECT_THROW(ReadPeImports(Patched(bytes, descriptor + 4, 0x1000, 4)), TarvikError);
}

} // namespace
