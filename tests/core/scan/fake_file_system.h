// tests/core/scan/fake_file_system.h
// The walk's file system in memory: folders with files and subfolders (each
// with an optional short name), junctions, named streams, folders that cannot
// be listed, long names out of reach or beyond the ANSI code page, drives of
// each kind and a paging file.
// Counts what the walk asked of it.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/scan/scan_file_system.h"
#include "common/scan_counters.h"
#include "util/lists/mask_match.h"

namespace zorva::scan::test {

// Returns a lower-cased copy, one byte at a time. Every key of nodes_ and shortAliases_ goes
// through it, so each lookup ignores case; the cast to unsigned char keeps bytes above 127 valid
// input for std::tolower.
inline std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// An in-memory tree. Folders keep their entries in insertion order, which is
// the "platform order" the walk sees.
class FakeFileSystem final : public ScanFileSystem {
public:
    // One entry of the tree, folder or file, stored in nodes_ under its lower-cased full path; the
    // folder attribute decides whether ListFolder will list it.
    struct Node {
        std::string name;
        std::string shortName;
        uint32_t attributes = 0;
        std::string content;
        uint64_t size = 0;
        std::string junction;                                   // substitute name
        std::vector<std::pair<std::string, uint64_t>> streams;  // ":name:$DATA"
        // When set, QueryStreams writes a name length of 4000 into the second record, which is the
        // first named stream; a node with no named streams is left intact.
        bool corruptStreams = false;
        // When set, ListFolder returns false for this folder as if it could not be opened.
        bool unlistable = false;
        bool unreachableLongName = false;  // attributes of the long name fail
        // The ANSI code page lacks a character of the long name: the listing
        // shows this name instead and marks the entry's name as not exact.
        std::string listedAs;
        std::vector<std::string> children;  // lower-case full paths, in order
    };

    FakeFileSystem() { AddRoot("C:\\"); }

    // The key keeps the trailing backslash, e.g. "c:\\", which is the form Add and ListFolder
    // produce when they turn a bare "C:" parent into a root.
    void AddRoot(const std::string& root)
    {
        Node node;
        node.name = root;
        node.attributes = kAttributeDirectory;
        nodes_[Lower(root)] = node;
    }
    // The parent must already exist. The returned reference points into a std::map, so it stays
    // valid while more nodes are added and can be used to set junction, unlistable or streams
    // afterwards.
    Node& AddFolder(const std::string& path, const std::string& shortName = "")
    {
        return Add(path, kAttributeDirectory, "", shortName);
    }
    // Size is taken from the content at creation, so the default "x" gives 1; a caller can change
    // size through the returned reference without changing content.
    Node& AddFile(const std::string& path, const std::string& content = "x", const std::string& shortName = "")
    {
        return Add(path, 0, content, shortName);
    }
    // Does not resolve short names and throws std::out_of_range for an unknown path.
    Node& NodeAt(const std::string& path) { return nodes_.at(Lower(path)); }

    // Splits the pattern at its last backslash, e.g. "C:\\t\\*" into folder "C:\\t" and mask "*",
    // or "C:\\*" into "C:" which becomes the root "C:\\". The folder may be named by its short
    // name. Fails only for an unknown, unlistable or non-folder target; otherwise it reports "."
    // and ".." and then matching children, and returns true even when visit stops early.
    bool ListFolder(const std::string& pattern, const std::function<bool(const FolderEntry&)>& visit) override
    {
        ++listings;
        const size_t slash = pattern.find_last_of('\\');
        std::string folder = pattern.substr(0, slash);
        const std::string mask = pattern.substr(slash + 1);
        if (folder.size() == 2)
            folder += "\\";
        auto it = nodes_.find(Lower(Canonical(folder)));
        if (it == nodes_.end() || it->second.unlistable || (it->second.attributes & kAttributeDirectory) == 0)
            return false;
        FolderEntry dot;
        dot.name = ".";
        dot.attributes = kAttributeDirectory;
        if (!visit(dot))
            return true;
        dot.name = "..";
        if (!visit(dot))
            return true;
        // Copied so that a visit which adds nodes to this folder cannot invalidate the loop;
        // children added during the listing are not seen.
        const std::vector<std::string> children = it->second.children;
        for (const std::string& key : children) {
            const Node& node = nodes_.at(key);
            // An entry passes when either name matches, so a mask equal to a short name lists the
            // entry under its long name.
            if (!WalkMaskMatches(mask, node.name) && !(node.shortName.size() && WalkMaskMatches(mask, node.shortName)))
                continue;
            FolderEntry entry;
            entry.name = node.listedAs.empty() ? node.name : node.listedAs;
            entry.nameExact = node.listedAs.empty();
            entry.shortName = node.shortName;
            entry.size = node.size;
            entry.attributes = node.attributes;
            if (!visit(entry))
                break;
        }
        return true;
    }
    bool GetAttributes(const std::string& path, uint32_t* attributes, uint64_t* size) override
    {
        const Node* node = Find(path);
        // Resolving through Canonical changes the path only when it is a short alias. A node with
        // unreachableLongName therefore fails when asked by its long path but succeeds when asked
        // by its short name.
        if (node == nullptr || (node->unreachableLongName && Lower(path) == Lower(Canonical(path))))
            return false;
        *attributes = node->attributes;
        *size = node->size;
        return true;
    }
    // A path with a drive letter (second character ':') or a leading "\\\\" is returned as given.
    // Anything else is prefixed with currentDirectory, e.g. "sub" becomes "C:\\work\\sub".
    std::string AbsolutePath(const std::string& path) override
    {
        if (path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\')))
            return path;
        return currentDirectory + "\\" + path;
    }
    std::string CurrentDirectory() override { return currentDirectory; }
    // A folder counts as a junction only when its junction string is non-empty; the substitute is
    // handed back as stored.
    bool JunctionSubstituteName(const std::string& folder, std::string* substitute) override
    {
        const Node* node = Find(folder);
        if (node == nullptr || node->junction.empty())
            return false;
        *substitute = node->junction;
        return true;
    }
    bool VolumeSupportsStreams(const std::string& root) override
    {
        // Only the presence of the lower-cased root in streamRoots matters, so tests must use keys
        // such as "c:\\"; the mapped value is not read.
        ++streamSupportQueries;
        return streamRoots.count(Lower(root)) != 0;
    }
    // Builds one record per stream, with the unnamed default stream "::$DATA" of the file's size
    // first. Each record has a 24-byte header: the offset to the next record at 0 (zero on the
    // last), the name length in bytes at 4 and the stream size's low 32 bits at 8, followed by the
    // name as 16-bit little-endian units. The flag argument is ignored, and the caller's buffer
    // size is recorded on every call.
    StreamQuery QueryStreams(const std::string& path, bool, std::vector<uint8_t>* buffer, size_t* filled) override
    {
        bufferSizes.push_back(buffer->size());
        const Node* node = Find(path);
        if (node == nullptr)
            return StreamQuery::kFailed;
        std::vector<uint8_t> records;
        std::vector<std::pair<std::string, uint64_t>> streams = node->streams;
        streams.insert(streams.begin(), {"::$DATA", node->size});
        for (size_t i = 0; i < streams.size(); ++i) {
            const std::string& name = streams[i].first;
            size_t length = 24 + name.size() * 2;
            // Rounds each record up to a multiple of 8; "::$DATA" gives 24 + 14 = 38, which
            // becomes 40.
            length = (length + 7) & ~size_t{7};
            const bool last = i + 1 == streams.size();
            std::vector<uint8_t> record(length, 0);
            Put32(&record[0], last ? 0 : static_cast<uint32_t>(length));
            Put32(&record[4], static_cast<uint32_t>(name.size() * 2));
            Put32(&record[8], static_cast<uint32_t>(streams[i].second));
            for (size_t c = 0; c < name.size(); ++c)
                record[24 + 2 * c] = static_cast<uint8_t>(name[c]);
            if (node->corruptStreams && i == 1)
                Put32(&record[4], 4000);  // a name running past the end
            records.insert(records.end(), record.begin(), record.end());
        }
        // padding lets a test claim more room than the records take, so the caller sees
        // kBufferTooSmall and has to retry with a larger buffer; bufferSizes shows each size it
        // tried.
        if (records.size() + padding > buffer->size())
            return StreamQuery::kBufferTooSmall;
        std::copy(records.begin(), records.end(), buffer->begin());
        *filled = records.size();
        return StreamQuery::kDone;
    }
    // Keeps only the low byte of each 16-bit unit, which reproduces exactly the ASCII names
    // QueryStreams writes.
    std::string StreamNameToAnsi(const std::u16string& name) override
    {
        std::string text;
        for (char16_t c : name)
            text += static_cast<char>(c);
        return text;
    }
    bool ReadHead(const std::string& path, uint8_t* buffer, size_t length, size_t* read) override
    {
        // Counted on every call, failed ones included.
        ++headReads;
        const Node* node = Find(path);
        if (node == nullptr || unreadable)
            return false;
        // Copies at most length bytes; shorter content gives a shorter read, and empty content
        // succeeds with zero bytes.
        const size_t n = std::min(length, node->content.size());
        std::memcpy(buffer, node->content.data(), n);
        *read = n;
        return true;
    }
    // One bit per drive letter, bit 0 for A:.
    uint32_t LogicalDrives() override { return driveMask; }
    int DriveKind(const std::string& root) override
    {
        // Only the root's first letter is looked up, upper-cased; a letter missing from driveKinds
        // gives 1.
        auto it = driveKinds.find(static_cast<char>(std::toupper(static_cast<unsigned char>(root[0]))));
        return it == driveKinds.end() ? 1 : it->second;
    }
    // Succeeds with the same label for every root.
    bool VolumeLabel(const std::string&, std::string* label) override
    {
        *label = "DISK";
        return true;
    }
    // Exact full-path comparison ignoring case.
    bool IsPagingFile(const std::string& path) override { return Lower(path) == Lower(pagingFile); }

    std::string currentDirectory = "C:\\work";
    uint32_t driveMask = 1u << 2;  // C:
    std::map<char, int> driveKinds{{'C', kDriveFixed}};
    // Roots whose volume reports stream support, keyed by lower-cased root.
    std::map<std::string, int> streamRoots;
    std::string pagingFile;
    // Added to the records' size before comparing it with the caller's buffer in QueryStreams.
    size_t padding = 0;  // extra room the stream list claims to need
    bool unreadable = false;
    int listings = 0;
    int headReads = 0;
    int streamSupportQueries = 0;
    // The buffer size passed to each QueryStreams call, in call order.
    std::vector<size_t> bufferSizes;

private:
    // Little-endian: 40 is written as bytes 40, 0, 0, 0.
    static void Put32(uint8_t* at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    // The parent is everything before the last backslash, with "C:" made into "C:\\". The child
    // key is appended to the parent's children in call order, which becomes the listing order.
    // Adding the same path twice replaces the node but appends its key again, so the listing shows
    // it twice.
    Node& Add(const std::string& path, uint32_t attributes, const std::string& content, const std::string& shortName)
    {
        const size_t slash = path.find_last_of('\\');
        std::string parent = path.substr(0, slash);
        if (parent.size() == 2)
            parent += "\\";
        Node node;
        node.name = path.substr(slash + 1);
        node.shortName = shortName;
        node.attributes = attributes;
        node.content = content;
        node.size = content.size();
        nodes_.at(Lower(parent)).children.push_back(Lower(path));
        if (!shortName.empty())
            shortAliases_[Lower(parent.back() == '\\' ? parent + shortName : parent + "\\" + shortName)] = Lower(path);
        return nodes_[Lower(path)] = node;
    }
    // Only a whole path equal to a registered alias resolves; a short name in a middle component
    // is not translated. A path that is not an alias is returned unchanged, in its original case.
    std::string Canonical(const std::string& path) const
    {
        auto alias = shortAliases_.find(Lower(path));
        return alias == shortAliases_.end() ? path : alias->second;
    }
    const Node* Find(const std::string& path) const
    {
        std::string key = Lower(Canonical(path));
        auto it = nodes_.find(key);
        return it == nodes_.end() ? nullptr : &it->second;
    }

    // Every node, keyed by lower-cased full path. Roots keep their trailing backslash.
    std::map<std::string, Node> nodes_;
    // Lower-cased parent-plus-short-name path mapped to the lower-cased long key.
    std::map<std::string, std::string> shortAliases_;
};

}  // namespace zorva::scan::test
