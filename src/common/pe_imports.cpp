#include "common/pe_imports.h"

#include "common/error.h"

#include <algorithm>

namespace tarvik {
namespace {

// Offsets of the PE/COFF format (Microsoft PE and COFF specification).
constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kDosNewHeaderOffset = 0x3C;
constexpr std::size_t kPeSignatureSize = 4;
constexpr std::size_t kCoffHeaderSize = 20;
constexpr std::size_t kCoffMachine = 0;
constexpr std::size_t kCoffSectionCount = 2;
constexpr std::size_t kCoffOptionalHeaderSize = 16;
constexpr std::uint16_t kOptionalMagicPe32 = 0x10B;
constexpr std::uint16_t kOptionalMagicPe32Plus = 0x20B;
constexpr std::size_t kOptionalImageBase32 = 28;
constexpr std::size_t kOptionalImageBase64 = 24;
constexpr std::size_t kOptionalMajorSubsystemVersion = 48;
constexpr std::size_t kOptionalMinorSubsystemVersion = 50;
constexpr std::size_t kOptionalSizeOfHeaders = 60;
constexpr std::size_t kOptionalSubsystem = 68;
constexpr std::size_t kOptionalDirectoryCount32 = 92;
constexpr std::size_t kOptionalDirectoryCount64 = 108;
constexpr std::size_t kOptionalDirectories32 = 96;
constexpr std::size_t kOptionalDirectories64 = 112;
constexpr std::size_t kDataDirectorySize = 8;
constexpr std::size_t kDirectoryImport = 1;
constexpr std::size_t kDirectoryDelayImport = 13;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSectionVirtualSize = 8;
constexpr std::size_t kSectionVirtualAddress = 12;
constexpr std::size_t kSectionRawSize = 16;
constexpr std::size_t kSectionRawPointer = 20;
constexpr std::size_t kImportDescriptorSize = 20;
constexpr std::size_t kImportNameTable = 0;
constexpr std::size_t kImportDllName = 12;
constexpr std::size_t kImportAddressTable = 16;
constexpr std::size_t kDelayDescriptorSize = 32;
constexpr std::size_t kDelayAttributes = 0;
constexpr std::size_t kDelayDllName = 4;
constexpr std::size_t kDelayNameTable = 16;
constexpr std::uint32_t kDelayAttributeRva = 1; // clear: the descriptor holds addresses, not RVAs
constexpr std::size_t kHintSize = 2;
constexpr std::uint64_t kOrdinalFlag32 = 0x80000000u;
constexpr std::uint64_t kOrdinalFlag64 = 0x8000000000000000u;

[[noreturn]] void Damaged(const wchar_t* what) {
    throw TarvikError(std::wstring(L"PE文件已损坏：") + what);
}

std::uint64_t ReadLittle(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size) {
    if (offset > bytes.size() || size > bytes.size() - offset)
        Damaged(L"文件头不完整");
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | bytes[offset + i];
    return value;
}

struct Section {
    std::uint64_t virtualAddress;
    std::uint64_t mappedSize; // bytes of the section that come from the file
    std::uint64_t rawPointer;
};

class Image {
public:
    explicit Image(std::span<const std::uint8_t> file) : file_(file) {}

    void SetLayout(std::uint64_t sizeOfHeaders, std::vector<Section> sections) {
        sizeOfHeaders_ = sizeOfHeaders;
        sections_ = std::move(sections);
    }

    // The file's bytes from `rva` to the end of what the file maps at that address.
    std::span<const std::uint8_t> From(std::uint64_t rva) const {
        for (const Section& section : sections_) {
            if (rva >= section.virtualAddress && rva - section.virtualAddress < section.mappedSize) {
                const std::uint64_t offset = section.rawPointer + (rva - section.virtualAddress);
                const std::uint64_t end = section.rawPointer + section.mappedSize;
                if (end > file_.size())
                    Damaged(L"节超出文件末尾");
                return file_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(end - offset));
            }
        }
        if (rva < sizeOfHeaders_ && sizeOfHeaders_ <= file_.size())
            return file_.subspan(static_cast<std::size_t>(rva), static_cast<std::size_t>(sizeOfHeaders_ - rva));
        Damaged(L"地址不在任何节内");
    }

    std::uint64_t Read(std::uint64_t rva, std::size_t size) const {
        const auto bytes = From(rva);
        if (bytes.size() < size)
            Damaged(L"表跨越了节的末尾");
        return ReadLittle(bytes, 0, size);
    }

    std::string ReadName(std::uint64_t rva) const {
        const auto bytes = From(rva);
        const auto limit = bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), kPeMaxNameLength + 1));
        const auto end = std::find(bytes.begin(), limit, std::uint8_t{0});
        if (end == limit)
            Damaged(L"名称没有结尾");
        return std::string(bytes.begin(), end);
    }

private:
    std::span<const std::uint8_t> file_;
    std::uint64_t sizeOfHeaders_ = 0;
    std::vector<Section> sections_;
};

struct Directory {
    std::uint64_t rva = 0;
    std::uint64_t size = 0;
};

class ImportReader {
public:
    ImportReader(const Image& image, bool pe32Plus, std::uint64_t imageBase)
        : image_(image), thunkSize_(pe32Plus ? 8 : 4), ordinalFlag_(pe32Plus ? kOrdinalFlag64 : kOrdinalFlag32),
          imageBase_(imageBase) {}

    void ReadImports(const Directory& directory, std::vector<PeImportedModule>& modules) {
        if (directory.rva == 0)
            return;
        for (std::uint64_t at = directory.rva;; at += kImportDescriptorSize) {
            const std::uint64_t nameTable = image_.Read(at + kImportNameTable, 4);
            const std::uint64_t dllName = image_.Read(at + kImportDllName, 4);
            const std::uint64_t addressTable = image_.Read(at + kImportAddressTable, 4);
            if (nameTable == 0 && dllName == 0 && addressTable == 0)
                return;
            // Old linkers leave the name table out; the address table then holds the same entries on disk.
            modules.push_back(ReadModule(dllName, nameTable != 0 ? nameTable : addressTable, false, 0));
        }
    }

    void ReadDelayImports(const Directory& directory, std::vector<PeImportedModule>& modules) {
        if (directory.rva == 0)
            return;
        for (std::uint64_t at = directory.rva;; at += kDelayDescriptorSize) {
            const std::uint64_t attributes = image_.Read(at + kDelayAttributes, 4);
            const std::uint64_t dllName = image_.Read(at + kDelayDllName, 4);
            const std::uint64_t nameTable = image_.Read(at + kDelayNameTable, 4);
            if (dllName == 0)
                return;
            const std::uint64_t base = (attributes & kDelayAttributeRva) != 0 ? 0 : imageBase_;
            modules.push_back(ReadModule(dllName, nameTable, true, base));
        }
    }

private:
    // `addressBase`: the image base when the table holds virtual addresses, 0 when it holds RVAs.
    std::uint64_t ToRva(std::uint64_t value, std::uint64_t addressBase) const {
        if (value < addressBase)
            Damaged(L"延迟导入的地址低于映像基址");
        return value - addressBase;
    }

    PeImportedModule ReadModule(std::uint64_t dllName, std::uint64_t nameTable, bool delayLoaded,
                                std::uint64_t addressBase) {
        PeImportedModule module{image_.ReadName(ToRva(dllName, addressBase)), delayLoaded, {}};
        if (module.dll.empty())
            Damaged(L"导入的模块没有名称");
        if (nameTable == 0)
            Damaged(L"导入的模块没有名称表");
        for (std::uint64_t at = ToRva(nameTable, addressBase);; at += thunkSize_) {
            const std::uint64_t thunk = image_.Read(at, thunkSize_);
            if (thunk == 0)
                break;
            if (++functionCount_ > kPeMaxImportedFunctions)
                Damaged(L"导入的函数过多");
            if ((thunk & ordinalFlag_) != 0)
                module.functions.push_back({{}, static_cast<std::uint16_t>(thunk & 0xFFFF)});
            else
                module.functions.push_back({image_.ReadName(ToRva(thunk, addressBase) + kHintSize), 0});
        }
        return module;
    }

    const Image& image_;
    std::size_t thunkSize_;
    std::uint64_t ordinalFlag_;
    std::uint64_t imageBase_;
    std::size_t functionCount_ = 0;
};

} // namespace

PeImage ReadPeImports(std::span<const std::uint8_t> file) {
    if (file.size() < kDosHeaderSize || file[0] != 'M' || file[1] != 'Z')
        throw TarvikError(L"不是PE文件：缺少MZ文件头");
    const std::uint64_t peOffset = ReadLittle(file, kDosNewHeaderOffset, 4);
    if (peOffset > file.size() || file.size() - peOffset < kPeSignatureSize + kCoffHeaderSize ||
        file[peOffset] != 'P' || file[peOffset + 1] != 'E' || file[peOffset + 2] != 0 || file[peOffset + 3] != 0)
        throw TarvikError(L"不是PE文件：缺少PE签名");
    const auto coff = file.subspan(static_cast<std::size_t>(peOffset + kPeSignatureSize));
    const auto optionalSize = static_cast<std::size_t>(ReadLittle(coff, kCoffOptionalHeaderSize, 2));
    const auto sectionCount = static_cast<std::size_t>(ReadLittle(coff, kCoffSectionCount, 2));
    if (coff.size() - kCoffHeaderSize < optionalSize)
        Damaged(L"可选文件头不完整");
    const auto optional = coff.subspan(kCoffHeaderSize, optionalSize);

    PeImage image;
    image.machine = static_cast<std::uint16_t>(ReadLittle(coff, kCoffMachine, 2));
    const auto magic = ReadLittle(optional, 0, 2);
    if (magic != kOptionalMagicPe32 && magic != kOptionalMagicPe32Plus)
        Damaged(L"未知的可选文件头类型");
    image.pe32Plus = magic == kOptionalMagicPe32Plus;
    image.majorSubsystemVersion = static_cast<std::uint16_t>(ReadLittle(optional, kOptionalMajorSubsystemVersion, 2));
    image.minorSubsystemVersion = static_cast<std::uint16_t>(ReadLittle(optional, kOptionalMinorSubsystemVersion, 2));
    image.subsystem = static_cast<std::uint16_t>(ReadLittle(optional, kOptionalSubsystem, 2));
    const std::uint64_t imageBase =
        image.pe32Plus ? ReadLittle(optional, kOptionalImageBase64, 8) : ReadLittle(optional, kOptionalImageBase32, 4);
    const std::uint64_t sizeOfHeaders = ReadLittle(optional, kOptionalSizeOfHeaders, 4);

    const std::uint64_t directoryCount =
        ReadLittle(optional, image.pe32Plus ? kOptionalDirectoryCount64 : kOptionalDirectoryCount32, 4);
    const std::size_t directories = image.pe32Plus ? kOptionalDirectories64 : kOptionalDirectories32;
    const auto directory = [&](std::size_t index) {
        const std::size_t at = directories + index * kDataDirectorySize;
        if (index >= directoryCount || at + kDataDirectorySize > optional.size())
            return Directory{};
        return Directory{ReadLittle(optional, at, 4), ReadLittle(optional, at + 4, 4)};
    };

    const auto table = coff.subspan(kCoffHeaderSize + optionalSize);
    if (sectionCount > table.size() / kSectionHeaderSize)
        Damaged(L"节表不完整");
    std::vector<Section> sections;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::size_t at = i * kSectionHeaderSize;
        const std::uint64_t virtualSize = ReadLittle(table, at + kSectionVirtualSize, 4);
        const std::uint64_t rawSize = ReadLittle(table, at + kSectionRawSize, 4);
        // The loader maps the smaller of the two; a virtual size of 0 means "as on disk".
        const std::uint64_t mapped = virtualSize == 0 ? rawSize : std::min(virtualSize, rawSize);
        sections.push_back(
            {ReadLittle(table, at + kSectionVirtualAddress, 4), mapped, ReadLittle(table, at + kSectionRawPointer, 4)});
    }
    Image mappedImage(file);
    mappedImage.SetLayout(sizeOfHeaders, std::move(sections));

    ImportReader reader(mappedImage, image.pe32Plus, imageBase);
    reader.ReadImports(directory(kDirectoryImport), image.modules);
    reader.ReadDelayImports(directory(kDirectoryDelayImport), image.modules);
    return image;
}

} // namespace tarvik
