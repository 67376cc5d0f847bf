#include "tools/patches/fix_catalogue.h"

#include "common/datafile.h"
#include "common/error.h"
#include "common/record_fields.h"
#include "common/record_layout.h"

namespace tarvik::patches {
namespace {

// Offsets of TFixHead.
constexpr std::size_t kHeadId = 0;
constexpr std::size_t kHeadShowName = 4;
constexpr std::size_t kHeadKbid = 68;
constexpr std::size_t kHeadPubtime = 132;
constexpr std::size_t kHeadRunpar = 148;
constexpr std::size_t kHeadTitle = 212;
constexpr std::size_t kHeadDisc = 468;
constexpr std::size_t kHeadFixtype = 724;
constexpr std::size_t kHeadLink = 852;
constexpr std::size_t kHeadLevel = 1108;
static_assert(FieldsTile({{kHeadId, 4},
                          {kHeadShowName, kShowNameSize},
                          {kHeadKbid, kKbidSize},
                          {kHeadPubtime, kPubtimeSize},
                          {kHeadRunpar, kRunparSize},
                          {kHeadTitle, kTitleSize},
                          {kHeadDisc, kDiscSize},
                          {kHeadFixtype, kFixtypeSize},
                          {kHeadLink, kLinkSize},
                          {kHeadLevel, kLevelSize}},
                         kFixHeadSize));

// Offsets of TFixSub.
constexpr std::size_t kSubId = 0;
constexpr std::size_t kSubVer = 4;
constexpr std::size_t kSubX64 = 8;
constexpr std::size_t kSubSp = 12;
constexpr std::size_t kSubSoft = 16;
constexpr std::size_t kSubSoftver = 20;
constexpr std::size_t kSubFixsize = 24;
constexpr std::size_t kSubDownurl = 40;
static_assert(FieldsTile({{kSubId, 4},
                          {kSubVer, 4},
                          {kSubX64, 4},
                          {kSubSp, 4},
                          {kSubSoft, 4},
                          {kSubSoftver, 4},
                          {kSubFixsize, kFixsizeSize},
                          {kSubDownurl, kDownurlSize}},
                         kFixSubSize));
// The file's header: the two sections' lengths.
static_assert(FieldsTile({{0, 4}, {4, 4}}, kFixFileHeaderSize));

[[noreturn]] void ThrowDamaged(const std::wstring& why) {
    throw TarvikError(L"补丁库文件已损坏: " + why);
}

const wchar_t* SectionName(FixSection which) {
    return which == FixSection::Heads ? L"头记录段" : L"子记录段";
}

void CheckSize(std::span<const std::uint8_t> record, std::size_t size) {
    if (record.size() != size)
        throw TarvikError(L"补丁库记录长度不对");
}

} // namespace

TFixHead DecodeFixHead(std::span<const std::uint8_t> record) {
    CheckSize(record, kFixHeadSize);
    TFixHead head;
    head.id = ReadInt32(record, kHeadId);
    head.ShowName = ReadPrefixedText(record, kHeadShowName, kShowNameSize);
    head.KBID = ReadPrefixedText(record, kHeadKbid, kKbidSize);
    head.pubtime = ReadPrefixedText(record, kHeadPubtime, kPubtimeSize);
    head.runpar = ReadPrefixedText(record, kHeadRunpar, kRunparSize);
    head.title = ReadPrefixedText(record, kHeadTitle, kTitleSize);
    head.disc = ReadPrefixedText(record, kHeadDisc, kDiscSize);
    head.fixtype = ReadPrefixedText(record, kHeadFixtype, kFixtypeSize);
    head.link = ReadPrefixedText(record, kHeadLink, kLinkSize);
    head.level = ReadPrefixedText(record, kHeadLevel, kLevelSize);
    return head;
}

TFixSub DecodeFixSub(std::span<const std::uint8_t> record) {
    CheckSize(record, kFixSubSize);
    TFixSub sub;
    sub.id = ReadInt32(record, kSubId);
    sub.ver = ReadInt32(record, kSubVer);
    sub.x64 = ReadInt32(record, kSubX64);
    sub.sp = ReadInt32(record, kSubSp);
    sub.soft = ReadInt32(record, kSubSoft);
    sub.softver = ReadInt32(record, kSubSoftver);
    sub.fixsize = ReadPrefixedText(record, kSubFixsize, kFixsizeSize);
    sub.downurl = ReadPrefixedText(record, kSubDownurl, kDownurlSize);
    return sub;
}

Bytes EncodeFixHead(const TFixHead& head) {
    Bytes record(kFixHeadSize, 0);
    WriteInt32(record, kHeadId, head.id);
    WritePrefixedText(record, kHeadShowName, kShowNameSize, head.ShowName);
    WritePrefixedText(record, kHeadKbid, kKbidSize, head.KBID);
    WritePrefixedText(record, kHeadPubtime, kPubtimeSize, head.pubtime);
    WritePrefixedText(record, kHeadRunpar, kRunparSize, head.runpar);
    WritePrefixedText(record, kHeadTitle, kTitleSize, head.title);
    WritePrefixedText(record, kHeadDisc, kDiscSize, head.disc);
    WritePrefixedText(record, kHeadFixtype, kFixtypeSize, head.fixtype);
    WritePrefixedText(record, kHeadLink, kLinkSize, head.link);
    WritePrefixedText(record, kHeadLevel, kLevelSize, head.level);
    return record;
}

Bytes EncodeFixSub(const TFixSub& sub) {
    Bytes record(kFixSubSize, 0);
    WriteInt32(record, kSubId, sub.id);
    WriteInt32(record, kSubVer, sub.ver);
    WriteInt32(record, kSubX64, sub.x64);
    WriteInt32(record, kSubSp, sub.sp);
    WriteInt32(record, kSubSoft, sub.soft);
    WriteInt32(record, kSubSoftver, sub.softver);
    WritePrefixedText(record, kSubFixsize, kFixsizeSize, sub.fixsize);
    WritePrefixedText(record, kSubDownurl, kDownurlSize, sub.downurl);
    return record;
}

FixCatalogueSections SplitFixCatalogue(std::span<const std::uint8_t> file) {
    if (file.size() < kFixFileHeaderSize)
        ThrowDamaged(L"文件太短");
    FixCatalogueSections sections;
    ByteStream* targets[] = {&sections.heads, &sections.subs};
    const FixSection names[] = {FixSection::Heads, FixSection::Subs};
    std::size_t at = kFixFileHeaderSize;
    for (std::size_t i = 0; i < 2; ++i) {
        const std::int32_t length = ReadInt32(file, 4 * i);
        if (length < 0)
            ThrowDamaged(std::wstring(SectionName(names[i])) + L"长度为负 (" + std::to_wstring(length) + L")");
        if (static_cast<std::size_t>(length) > file.size() - at)
            ThrowDamaged(std::wstring(SectionName(names[i])) + L"长度 " + std::to_wstring(length) + L" 超出文件末尾");
        const auto first = file.begin() + static_cast<std::ptrdiff_t>(at);
        targets[i]->data.assign(first, first + length);
        at += static_cast<std::size_t>(length);
    }
    return sections;
}

void UnpackFixSection(ByteStream& section, FixSection which) {
    DescrambleStream(section);
    try {
        InflateStream(&section, kDataFileChunk);
    } catch (const TarvikError& error) {
        ThrowDamaged(std::wstring(SectionName(which)) + L"无法解压 (" + error.Message() + L")");
    }
}

std::vector<TFixHead> DecodeHeadSection(std::span<const std::uint8_t> plain) {
    return DecodeFixedRecords(plain, kFixHeadSize, DecodeFixHead);
}

std::vector<TFixSub> DecodeSubSection(std::span<const std::uint8_t> plain) {
    return DecodeFixedRecords(plain, kFixSubSize, DecodeFixSub);
}

FixCatalogueRaw UnpackFixCatalogue(std::span<const std::uint8_t> file) {
    FixCatalogueSections sections = SplitFixCatalogue(file);
    UnpackFixSection(sections.heads, FixSection::Heads);
    UnpackFixSection(sections.subs, FixSection::Subs);
    return {DecodeHeadSection(sections.heads.data), DecodeSubSection(sections.subs.data)};
}

Bytes PackFixCatalogue(const FixCatalogueRaw& records) {
    return JoinSections({PackSection(EncodeFixedRecords(records.heads, EncodeFixHead)),
                         PackSection(EncodeFixedRecords(records.subs, EncodeFixSub))});
}

} // namespace tarvik::patches
