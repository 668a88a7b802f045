// core/scan/scan_file_system.h
// The file system as the object walk sees it. Everything the walk asks of the
// platform goes through this seam, so the walk's order of passes, filters,
// exclusions, cycles and streams can be tested on an in-memory tree.
// Paths are ANSI; the platform decides case (comparisons here ignore it). A
// path names one file as it stands: the platform reaches a name that ends in a
// dot or a blank as that name, not as the name without them.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorva::scan {

// Attribute bits as the platform reports them.
constexpr uint32_t kAttributeDirectory = 0x10;
constexpr uint32_t kAttributeReparsePoint = 0x400;

// One entry of a folder listing.
struct FolderEntry {
    std::string name;       // long name
    std::string shortName;  // 8.3 name; empty when the entry has none
    // False when the ANSI code page lacks a character of the long name: `name`
    // then shows each such character as '?', which reaches no file, and the
    // entry is reached under its short name.
    bool nameExact = true;
    uint64_t size = 0;
    uint32_t attributes = 0;
    bool IsFolder() const { return (attributes & kAttributeDirectory) != 0; }
};

// Answers of the stream query.
enum class StreamQuery { kDone, kBufferTooSmall, kFailed };

class ScanFileSystem {
public:
    virtual ~ScanFileSystem() = default;

    // Lists the entries matching `pattern` (a folder, a backslash and a mask)
    // in the order the platform returns them, "." and ".." included when the
    // platform gives them. `visit` returns false to end the listing early.
    // False when the folder cannot be listed at all.
    virtual bool ListFolder(const std::string& pattern, const std::function<bool(const FolderEntry&)>& visit) = 0;
    // Attributes and size of an existing path; false when it does not exist.
    virtual bool GetAttributes(const std::string& path, uint32_t* attributes, uint64_t* size) = 0;
    // The absolute form of `path` (relative to the current directory).
    virtual std::string AbsolutePath(const std::string& path) = 0;
    virtual std::string CurrentDirectory() = 0;
    // The substitute name stored in a folder's mount-point reparse point, as
    // stored (with its "\??\" prefix); false when the folder carries none.
    virtual bool JunctionSubstituteName(const std::string& folder, std::string* substitute) = 0;
    // Named streams: whether the volume of `root` ("X:\" or "\\server\share\")
    // supports them (its flag, or its file system is NTFS).
    virtual bool VolumeSupportsStreams(const std::string& root) = 0;
    // Fills `buffer` with the platform's stream records of `path` (records of
    // next-entry offset, name length in bytes, 64-bit size, 64-bit allocation
    // size and the UTF-16 name, little-endian). `filled` receives the bytes used.
    // `asFile`: `path` is a file about to be scanned (the platform may keep it
    // open for the engine); else a folder or a file that is only listed.
    virtual StreamQuery QueryStreams(const std::string& path, bool asFile, std::vector<uint8_t>* buffer,
                                     size_t* filled) = 0;
    // The walk is done with a file it listed `asFile` (and its streams):
    // whatever the platform kept open for it is closed.
    virtual void FileDone(const std::string& /*path*/) {}
    // A stream name as ANSI text.
    virtual std::string StreamNameToAnsi(const std::u16string& name) = 0;
    // Reads up to `length` bytes from the start of the file, leaving its
    // last-access time as it was; false when it cannot be opened or read.
    virtual bool ReadHead(const std::string& path, uint8_t* buffer, size_t length, size_t* read) = 0;
    // Bit n set: drive letter 'A' + n exists.
    virtual uint32_t LogicalDrives() = 0;
    // The platform's drive kind of a root "X:\" (2 removable, 3 fixed, 4 remote, 5 CD).
    virtual int DriveKind(const std::string& root) = 0;
    virtual bool VolumeLabel(const std::string& root, std::string* label) = 0;
    // Windows' paging files cannot be opened while Windows runs.
    virtual bool IsPagingFile(const std::string& path) = 0;
};

}  // namespace zorva::scan
