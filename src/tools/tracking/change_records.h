// The directory-change records the system writes into a watcher's buffer, read as plain bytes with every
// offset and length checked, and turned into the watcher's events (full paths, renames paired).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace tarvik::tracking {

// `foLost` stands for changes the system could not report (its buffer overflowed): one event per overflow.
enum TFileOperation { foAdded, foRemoved, foModified, foRenamed, foLost };

enum TNotifyFilter {
    nfFileNameChange,
    nfDirNameChange,
    nfAttributeChange,
    nfSizeChange,
    nfWriteChange,
    nfAccessChange,
    nfCreationDateChange,
    nfSecurityChange
};

class TNotifyFilters {
public:
    TNotifyFilters() = default;
    TNotifyFilters(std::initializer_list<TNotifyFilter> filters) {
        for (const TNotifyFilter filter : filters)
            bits_ |= 1u << filter;
    }
    bool Contains(TNotifyFilter filter) const { return (bits_ & (1u << filter)) != 0; }
    friend bool operator==(const TNotifyFilters&, const TNotifyFilters&) = default;

private:
    std::uint32_t bits_ = 0;
};

// The change-notification flags: the first seven filters are the flags 1 to 64 by their position, security
// is 256.
std::uint32_t FiltersToFlags(const TNotifyFilters& filters);

// Actions of a change record.
enum ChangeAction : std::uint32_t {
    kActionAdded = 1,
    kActionRemoved = 2,
    kActionModified = 3,
    kActionRenamedOldName = 4,
    kActionRenamedNewName = 5
};

// Layout of one record: next-record offset, action and name length (32 bits each, little-endian), then
// the UTF-16 name, not terminated.
inline constexpr std::size_t kRecordHeaderSize = 12;

struct ChangeRecord {
    std::uint32_t action = 0;
    std::wstring name; // relative to the watched directory
    friend bool operator==(const ChangeRecord&, const ChangeRecord&) = default;
};

// The records of one batch, in order. The walk stops, keeping what came before, at a record whose header
// does not fit, whose next-record offset is shorter than a header or leads past the batch, or whose name
// runs past the record's end or has an odd length. Nothing outside `batch` is ever read.
std::vector<ChangeRecord> ParseChangeRecords(std::span<const std::uint8_t> batch);

// `directory` (with its trailing delimiter) followed by the name without leading and trailing blanks and
// control characters; empty when nothing is left of the name.
std::wstring MakeFullName(const std::wstring& directory, std::wstring_view name);

// An event of the watcher: the full path, and for a rename the old path and the new one.
struct TFileChange {
    TFileOperation operation = foAdded;
    std::wstring FileName1;
    std::wstring FileName2;
    friend bool operator==(const TFileChange&, const TFileChange&) = default;
};

// Turns records into events batch after batch. A rename's old name waits for the new name that follows it,
// also in the next batch; any other record, or lost changes, drop a waiting old name, and a new name with
// no old name before it gives nothing.
class ChangeEventBuilder {
public:
    explicit ChangeEventBuilder(std::wstring directory) : directory_(std::move(directory)) {}
    std::vector<TFileChange> Add(std::span<const ChangeRecord> records);
    // The event that reports an overflow.
    TFileChange Lost();

private:
    std::wstring directory_;
    bool renameWaiting_ = false;
    std::wstring oldName_;
};

} // namespace tarvik::tracking
