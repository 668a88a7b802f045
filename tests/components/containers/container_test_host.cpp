// tests/components/containers/container_test_host.cpp
#include "components/containers/container_test_host.h"

#include <cstdlib>
#include <cstring>

#include "components/engine/engine_internal.h"
#include "core/engine/engine_api.h"

namespace containers_test {

// Serves the engine's host table from the in-memory files of the current ContainerTestHost, which
// every free function reaches through Self(). The constructor makes itself current, empties the
// open-file table and installs the function table, and the destructor undoes this. Reads give a
// file's stored bytes, then zeros up to any oversized length, while writing, deleting and
// temporary files all fail. Engine reports are kept as "object|name" strings. WalkContainer drives
// commands 11 to 15 over a container and descends into each member the scan marks as a container.
ContainerTestHost* ContainerTestHost::current = nullptr;

namespace {

namespace api = zorva::engine;

struct OpenFile {
    std::string name;
    uint32_t position = 0;
    bool open = false;
};

// A handle is an index into this table, and closed entries stay in it, so a handle is never reused
// and Lookup rejects a closed one.
std::vector<OpenFile> g_open;

ContainerTestHost& Self()
{
    // Requires a live ContainerTestHost, because current is null otherwise.
    return *ContainerTestHost::current;
}

void* Allocate(uint32_t size)
{
    // A zero-size request still asks calloc for one byte, and each non-null block counts in
    // liveAllocations until Release takes it back.
    void* memory = std::calloc(1, size == 0 ? 1 : size);
    if (memory != nullptr)
        ++Self().liveAllocations;
    return memory;
}

void Release(void* memory)
{
    if (memory == nullptr)
        return;
    --Self().liveAllocations;
    std::free(memory);
}

zeng::FileHandle OpenFileByName(const char* name, int32_t mode)
{
    // Only read mode opens, and only names present in files.
    if (mode != zeng::kOpenRead || Self().files.count(name) == 0)
        return zeng::kNoFile;
    g_open.push_back(OpenFile{name, 0, true});
    ++Self().openFiles;
    return static_cast<zeng::FileHandle>(g_open.size() - 1);
}

OpenFile* Lookup(zeng::FileHandle file)
{
    if (file < 0 || static_cast<size_t>(file) >= g_open.size() || !g_open[file].open)
        return nullptr;
    return &g_open[file];
}

void CloseFile(zeng::FileHandle file)
{
    if (OpenFile* open = Lookup(file)) {
        open->open = false;
        --Self().openFiles;
    }
}

int32_t Read(zeng::FileHandle file, void* buffer, uint32_t count)
{
    OpenFile* open = Lookup(file);
    if (open == nullptr)
        return -1;
    const Bytes& data = Self().files[open->name];
    const auto oversized = Self().oversized.find(open->name);
    // An oversized entry replaces the stored length, so a 10-byte file listed at 100 reads 10 real
    // bytes and then 90 zeros.
    const uint64_t length = oversized != Self().oversized.end() ? oversized->second : data.size();
    if (open->position >= length)
        return 0;
    // With position 8, count 5, 10 stored bytes and length 100, take is 5 and stored is 2, so the
    // memset zero-fills the last 3 bytes.
    uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(count, length - open->position));
    const uint32_t stored = open->position < data.size()
                                ? static_cast<uint32_t>(std::min<uint64_t>(take, data.size() - open->position))
                                : 0;
    if (stored != 0)
        std::memcpy(buffer, data.data() + open->position, stored);
    std::memset(static_cast<uint8_t*>(buffer) + stored, 0, take - stored);
    open->position += take;
    return static_cast<int32_t>(take);
}

int32_t Write(zeng::FileHandle, const void*, uint32_t)
{
    return -1;
}

int32_t Seek(zeng::FileHandle file, uint32_t offset)
{
    OpenFile* open = Lookup(file);
    // Oversized files cannot seek past 0x7FFFFFFF, while ordinary files accept any offset, even
    // one past their end, where Read then returns 0.
    if (open == nullptr || (Self().oversized.count(open->name) != 0 && offset > 0x7FFFFFFFu))
        return -1;
    open->position = offset;
    return static_cast<int32_t>(offset);
}

int32_t FileSize(zeng::FileHandle file)
{
    OpenFile* open = Lookup(file);
    // An oversized file reports no size (-1) instead of a length.
    if (open == nullptr || Self().oversized.count(open->name) != 0)
        return -1;
    return static_cast<int32_t>(Self().files[open->name].size());
}

int32_t SetEndOfFile(zeng::FileHandle, uint32_t)
{
    return -1;
}

int32_t DeleteFile(const char*)
{
    return -1;
}

int32_t GetFileTime(zeng::FileHandle, uint32_t* date, uint32_t* time)
{
    *date = 0;
    *time = 0;
    return 0;
}

int32_t SetFileTime(zeng::FileHandle, uint32_t, uint32_t)
{
    return 0;
}

zeng::FileHandle CreateTempFile(char*)
{
    return zeng::kNoFile;
}

int32_t PackedFound(const char* packerName, int32_t, const char* objectName)
{
    Self().packedReports.push_back(std::string(objectName) + "|" + packerName);
    return Self().unpackAnswer;
}

void DetectionFound(const char* objectName, int32_t, const char* detectionName)
{
    Self().detections.push_back(std::string(objectName) + "|" + detectionName);
}

int32_t Question(int32_t)
{
    return 0;
}

int32_t ProgressTick()
{
    ContainerTestHost& self = Self();
    ++self.ticks;
    // A negative stopAtTick never stops, and otherwise every tick from that count on answers 1.
    return self.stopAtTick >= 0 && self.ticks >= self.stopAtTick ? 1 : 0;
}

int32_t Attributes(const char* name)
{
    return Self().files.count(name) != 0 ? 0x20 : -1;
}

uint32_t OemCharacter(uint32_t codePoint, char* out, uint32_t capacity)
{
    const auto found = Self().oemCharacters.find(codePoint);
    // An unknown code point, or bytes longer than capacity, converts to nothing (0), and no
    // terminator is written.
    if (found == Self().oemCharacters.end() || found->second.size() > capacity)
        return 0;
    found->second.copy(out, found->second.size());
    return static_cast<uint32_t>(found->second.size());
}

}  // namespace

ContainerTestHost::ContainerTestHost()
{
    current = this;
    // Handles from an earlier host must not stay open or valid under this one.
    g_open.clear();
    host_ =
        zeng::Host{Allocate,       Release,      OpenFileByName, CloseFile,   Read,         Write,          Seek,
                   FileSize,       SetEndOfFile, DeleteFile,     GetFileTime, SetFileTime,  CreateTempFile, PackedFound,
                   DetectionFound, Question,     ProgressTick,   Attributes,  OemCharacter, nullptr,        nullptr};
    zeng::SetHost(&host_);
}

ContainerTestHost::~ContainerTestHost()
{
    // Containers are closed while the host's functions are still installed and current still
    // points here.
    zeng::CloseAllContainers();
    zeng::SetHost(nullptr);
    current = nullptr;
}

const WalkedMember* WalkRecord::Find(const std::string& fullName) const
{
    for (const auto& member : members)
        if (member.fullName == fullName)
            return &member;
    return nullptr;
}

void WalkContainer(const std::string& path, WalkRecord* record, int32_t bytesWanted, int32_t unpack)
{
    // The record is filled with 0xCC, not zeros, so a name is measured with strnlen bounded by the
    // capacity rather than by a terminator.
    std::vector<uint8_t> memberRecord(api::kMemberRecordSize, 0xCC);
    record->types[path] = zeng::ContainerType(path.c_str());
    int32_t result = zeng::OpenContainer(unpack);
    record->opens[path] = result;
    // The loop runs only while the results stay 0, so a failed open records no end and no members.
    while (result == 0) {
        result = zeng::NextMember(memberRecord.data(), bytesWanted);
        if (result != 0) {
            record->ends[path] = result;
            break;
        }
        WalkedMember member;
        std::memcpy(&member.size, memberRecord.data() + api::kMemberSizeOffset, 4);
        const char* name = reinterpret_cast<const char*>(memberRecord.data() + api::kMemberNameOffset);
        member.fullName = path + "/" + std::string(name, strnlen(name, api::kMemberNameCapacity));
        // The head is kept only when bytesWanted equals kMemberDataWanted, and is shortened to the
        // member's size when that is smaller.
        if (bytesWanted == static_cast<int32_t>(api::kMemberDataWanted)) {
            uint32_t shown = std::min<uint32_t>(member.size, api::kMemberDataWanted);
            const uint8_t* data = memberRecord.data() + api::kMemberDataOffset;
            member.head.assign(data, data + shown);
        }
        member.result = zeng::ScanMember(memberRecord.data(), 1);
        record->members.push_back(member);
        // The recursion runs before the next NextMember call at this level, so nested containers
        // are walked depth-first under the member's full name.
        if (member.result & api::kResContainer)
            WalkContainer(member.fullName, record, bytesWanted, unpack);
    }
    // CloseContainer runs once per level, even when the open failed.
    zeng::CloseContainer(memberRecord.data());
}

}  // namespace containers_test
