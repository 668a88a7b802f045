// core/scan/scan_thread_base.cpp
#include "core/scan/scan_thread_base.h"

#include <atomic>
#include <cstring>

#include "core/scan/file_filter.h"
#include "common/byte_order.h"
#include "common/report_sink.h"
#include "common/text_case.h"

namespace zorva::scan {
namespace {

// Each constructed worker takes the next value in the constructor, so the first job's serial is 1;
// being atomic, workers built on different threads still get distinct serials.
std::atomic<uint64_t> g_serial{0};

// The fixed part at the start of each stream record: a 32-bit offset of the next record (0 on the
// last), a 32-bit name length in bytes, then two 64-bit sizes; the name follows as 16-bit
// little-endian units.
constexpr size_t kStreamRecordHeader = 24;  // offset, name length, size, allocation size

}  // namespace

ScanThreadBase::ScanThreadBase(const config::JobSettings& job, ScanFileSystem* files)
    : job_(job), files_(files), serial_(++g_serial)
{
}

ScanThreadBase::~ScanThreadBase() = default;

bool ScanThreadBase::FilterFile(const std::string& name, uint64_t size, const uint8_t* data, size_t length)
{
    FilterRules rules;
    rules.mode = job_.scan.ScanFiles;
    rules.settings = &job_.scan;
    if (maskFromObject_)
        rules.objectMask = objectMask_;
    // The filter gets a reader for the file's head, so the file is read only when the bytes passed
    // in are not enough.
    return FilterAccepts(rules, name, size, data, length,
                         [this, &name](uint8_t* buffer, size_t bufferLength, size_t* read) {
                             return files_->ReadHead(name, buffer, bufferLength, read);
                         });
}

int32_t ScanThreadBase::ScanFileWithStreams(const std::string& name, uint64_t size)
{
    // Listed before the file is scanned: the platform may then hand the
    // engine the file it opened for the list.
    const std::vector<NamedStream> streams = ListStreams(name, true);
    const int32_t result = ScanFile(name, size);
    for (const NamedStream& stream : streams)
        ScanFile(stream.object, stream.size);
    // The returned word is the file's own result; the streams' results are dropped, and the file
    // system hears FileDone only after the last stream.
    files_->FileDone(name);
    return result;
}

bool ScanThreadBase::MatchNameList(const std::string& name, zvStringList& list)
{
    return list.ContainsString(name.c_str());
}

// A four-slot cache keyed by root, compared ignoring ANSI case; a miss asks the file system and
// overwrites slots in turn, so a fifth distinct root replaces the first.
bool ScanThreadBase::RootSupportsStreams(const std::string& root)
{
    for (size_t i = 0; i < 4; ++i)
        if (!cachedStreamRoot_[i].empty() && EqualsIgnoreAnsiCase(cachedStreamRoot_[i], root))
            return cachedStreamSupport_[i];
    const bool supported = files_->VolumeSupportsStreams(root);
    cachedStreamRoot_[nextCacheSlot_] = root;
    cachedStreamSupport_[nextCacheSlot_] = supported;
    nextCacheSlot_ = (nextCacheSlot_ + 1) % 4;
    return supported;
}

void ScanThreadBase::ScanStreams(const std::string& path)
{
    for (const NamedStream& stream : ListStreams(path, false))
        ScanFile(stream.object, stream.size);
}

std::vector<ScanThreadBase::NamedStream> ScanThreadBase::ListStreams(const std::string& path, bool asFile)
{
    std::vector<NamedStream> streams;
    const std::string root = RootOf(path);
    // Without a root or with a volume lacking streams, no query is made and the list is empty.
    if (root.empty() || !RootSupportsStreams(root))
        return streams;
    std::vector<uint8_t> buffer(kStreamBufferStep);
    size_t filled = 0;
    // The buffer grows by 16 KiB while the answer is neither done nor failed; once it reaches the
    // limit (64 steps, 1 MiB), any answer other than done gives up with an empty list.
    for (;;) {
        const StreamQuery answer = files_->QueryStreams(path, asFile, &buffer, &filled);
        if (answer == StreamQuery::kDone)
            break;
        if (answer == StreamQuery::kFailed || buffer.size() >= kStreamBufferLimit)
            return streams;
        buffer.resize(buffer.size() + kStreamBufferStep);
    }
    // The reported fill is clamped so parsing never reads past the buffer.
    if (filled > buffer.size())
        filled = buffer.size();
    size_t offset = 0;
    while (filled != 0) {
        if (offset + kStreamRecordHeader > filled) {
            LogFormat("%s:???\n", path.c_str());
            return streams;
        }
        const uint8_t* record = buffer.data() + offset;
        const uint32_t next = LoadLe32(record);
        const uint32_t nameLength = LoadLe32(record + 4);
        const uint64_t size = LoadLe64(record + 8);
        // Rejects an odd byte count (names are 16-bit units), a name running past the filled
        // bytes, and a nonzero next that would not skip this record's header and name; the streams
        // gathered so far are kept.
        if (nameLength % 2 != 0 || nameLength > filled - offset - kStreamRecordHeader ||
            (next != 0 && next < kStreamRecordHeader + nameLength)) {
            LogFormat("%s:???\n", path.c_str());
            return streams;
        }
        std::u16string wide(nameLength / 2, u'\0');
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = static_cast<char16_t>(LoadLe16(record + kStreamRecordHeader + 2 * i));
        // ":name:$DATA"; "::$DATA" is the file's own data.
        std::string stream = files_->StreamNameToAnsi(wide);
        // For example, ":zone:$DATA" becomes "zone" after the colon and the type are cut, while
        // "::$DATA" becomes empty and is skipped, so the file's own data is not scanned twice.
        if (!stream.empty() && stream[0] == ':')
            stream.erase(0, 1);
        const size_t type = stream.rfind(':');
        if (type != std::string::npos)
            stream.erase(type);
        if (!stream.empty()) {
            const std::string object = path + ":" + stream;
            // A stream whose full name reaches kMaxPathLength is left out without a log line.
            if (object.size() < kMaxPathLength)
                streams.push_back(NamedStream{object, size});
        }
        if (next == 0)
            break;
        offset += next;
    }
    return streams;
}

}  // namespace zorva::scan
