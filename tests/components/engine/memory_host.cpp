// tests/components/engine/memory_host.cpp
#include "tests/components/engine/memory_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "components/engine/engine_core.h"

namespace engine_test {

// The host whose fields every service below reads and writes; the constructor sets it and the
// destructor clears it, so services may only run while a MemoryHost is alive, and the one
// constructed last receives them all.
MemoryHost* MemoryHost::current = nullptr;

namespace {

// One handle's state: the file name it reaches, its own position and the mode it was opened with;
// Close clears open but keeps the entry, so a handle number is not handed out again.
struct OpenFile {
    std::string name;
    uint32_t position = 0;
    int32_t mode = 0;
    bool open = false;
};

// Handle n is entry n-1, so handles start at 1 and grow with each Open until the next MemoryHost
// clears the list.
std::vector<OpenFile> g_open;
// Reads are counted only while readFails is set, which lets the first read through.
int g_reads = 0;

OpenFile* Lookup(zeng::FileHandle file)
{
    // Zero, numbers past the table and closed handles all give null, which each file service turns
    // into -1.
    if (file < 1 || static_cast<size_t>(file) > g_open.size() || !g_open[file - 1].open)
        return nullptr;
    return &g_open[file - 1];
}

void* Allocate(uint32_t size)
{
    // A zero size is raised to 1 so that a zero-length request still gets its own zeroed block.
    return std::calloc(1, size == 0 ? 1 : size);
}

void Release(void* memory)
{
    std::free(memory);
}

zeng::FileHandle Open(const char* name, int32_t mode)
{
    MemoryHost& self = *MemoryHost::current;
    // Only names already in files open, since nothing is created here; a mode outside 0 to 2 fails
    // as well.
    if (self.files.count(name) == 0 || mode < 0 || mode > 2)
        return zeng::kNoFile;
    // For the unwritable list, any mode other than read counts as writing.
    if (mode != zeng::kOpenRead)
        for (const std::string& locked : self.unwritable)
            if (locked == name)
                return zeng::kNoFile;
    g_open.push_back(OpenFile{name, 0, mode, true});
    ++self.openHandles;
    return static_cast<zeng::FileHandle>(g_open.size());
}

void Close(zeng::FileHandle file)
{
    if (OpenFile* open = Lookup(file)) {
        open->open = false;
        --MemoryHost::current->openHandles;
    }
}

int32_t Read(zeng::FileHandle file, void* buffer, uint32_t count)
{
    OpenFile* open = Lookup(file);
    if (open == nullptr)
        return -1;
    if (MemoryHost::current->readFails && g_reads++ > 0)
        return -1;
    const std::vector<uint8_t>& data = MemoryHost::current->files[open->name];
    if (open->position >= data.size())
        return 0;
    const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(data.size()) - open->position);
    std::memcpy(buffer, data.data() + open->position, n);
    open->position += n;
    return static_cast<int32_t>(n);
}

int32_t Write(zeng::FileHandle file, const void* buffer, uint32_t count)
{
    OpenFile* open = Lookup(file);
    if (open == nullptr || open->mode == zeng::kOpenRead)
        return -1;
    std::vector<uint8_t>& data = MemoryHost::current->files[open->name];
    // Writing past the end first grows the file with zeros: size 10, position 12 and count 4
    // resize it to 16 and leave bytes 10 and 11 zero.
    if (data.size() < open->position + count)
        data.resize(open->position + count);
    std::memcpy(data.data() + open->position, buffer, count);
    open->position += count;
    return static_cast<int32_t>(count);
}

int32_t Seek(zeng::FileHandle file, uint32_t offset)
{
    OpenFile* open = Lookup(file);
    if (open == nullptr)
        return -1;
    // Any offset is accepted; from a position past the end, Read returns 0 and Write extends the
    // file.
    open->position = offset;
    return 0;
}

int32_t Size(zeng::FileHandle file)
{
    OpenFile* open = Lookup(file);
    return open == nullptr ? -1 : static_cast<int32_t>(MemoryHost::current->files[open->name].size());
}

int32_t SetEnd(zeng::FileHandle file, uint32_t length)
{
    OpenFile* open = Lookup(file);
    if (open == nullptr || open->mode == zeng::kOpenRead)
        return -1;
    // Cuts or zero-extends the named file and leaves every handle's position where it was.
    MemoryHost::current->files[open->name].resize(length);
    return 0;
}

int32_t Delete(const char* name)
{
    MemoryHost& self = *MemoryHost::current;
    // The call is recorded before the outcome is known, so failed deletes appear in calls too.
    self.calls.push_back({"delete", name, 0, ""});
    if (self.deleteFails || self.files.erase(name) == 0)
        return -1;
    return 0;
}

int32_t GetTime(zeng::FileHandle file, uint32_t* date, uint32_t* time)
{
    // Every open file reports the same fileDate and fileTime.
    if (Lookup(file) == nullptr)
        return -1;
    *date = MemoryHost::current->fileDate;
    *time = MemoryHost::current->fileTime;
    return 0;
}

int32_t SetTime(zeng::FileHandle file, uint32_t date, uint32_t time)
{
    OpenFile* open = Lookup(file);
    if (open == nullptr)
        return -1;
    // Only the last pair set for each file name is kept.
    MemoryHost::current->timesSet[open->name] = {date, time};
    return 0;
}

zeng::FileHandle TempFile(char*)
{
    // Temporary files are never offered, and the name buffer is left untouched.
    return zeng::kNoFile;
}

int32_t Packed(const char* packer, int32_t kind, const char* object)
{
    MemoryHost::current->calls.push_back({"packed", packer, kind, object});
    return MemoryHost::current->unpackAnswer;
}

void Detection(const char* object, int32_t flags, const char* name)
{
    MemoryHost::current->calls.push_back({"detection", object, flags, name});
    // The program fetches the detection with command 18 from inside this service.
    char buffer[129] = {};
    // The buffer is zeroed first, so a detection the engine does not fill in is stored as an empty
    // name.
    zeng::DetectionCommand(buffer);
    MemoryHost::current->namesSeenInsideDetection.push_back(buffer);
}

int32_t Question(int32_t kind)
{
    MemoryHost::current->calls.push_back({"question", "", kind, ""});
    // Kinds 2 and 3 get bootAnswer, kind 0 gets cureAnswer and any other kind gets 0.
    if (kind == 2 || kind == 3)
        return MemoryHost::current->bootAnswer;
    return kind == 0 ? MemoryHost::current->cureAnswer : 0;
}

int32_t Tick()
{
    MemoryHost& self = *MemoryHost::current;
    ++self.ticks;
    // With abortAfterTicks 2, the first two calls return 0 and the third and later ones return 1;
    // a negative value never asks to stop.
    return self.abortAfterTicks >= 0 && self.ticks > self.abortAfterTicks ? 1 : 0;
}

int32_t Attributes(const char* name)
{
    MemoryHost& self = *MemoryHost::current;
    // Missing names give -1, and every existing file not listed in readOnly reports 0x20.
    if (self.files.count(name) == 0)
        return -1;
    for (const std::string& readOnly : self.readOnly)
        if (readOnly == name)
            return 0x21;  // read-only, archive
    return 0x20;
}

// The block of a disk that an address of entries 22 and 23 names.
bool SectorBlock(uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector, uint64_t* block)
{
    auto found = MemoryHost::current->disks.find(disk);
    if (found == MemoryHost::current->disks.end())
        return false;
    const MemoryHost::Disk& d = found->second;
    // Sector 0 takes cylinder as the logical block itself and ignores head; otherwise sectors
    // count from 1, so with 255 heads and 63 sectors per track, cylinder 1, head 2, sector 5 gives
    // (1*255+2)*63+4 = 16195.
    if (sector == 0) {
        *block = cylinder;
    } else {
        if (sector > d.sectorsPerTrack || head >= d.heads)
            return false;
        *block = (static_cast<uint64_t>(cylinder) * d.heads + head) * d.sectorsPerTrack + sector - 1;
    }
    // Blocks at or past the disk's blocks count are refused, as is an unknown disk number.
    return *block < d.blocks;
}

int32_t ReadSectors(uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count, uint8_t* buffer)
{
    MemoryHost& self = *MemoryHost::current;
    // The sector number goes in value and the cylinder, as text, in second.
    self.calls.push_back({"read sectors", "", static_cast<int32_t>(sector), std::to_string(cylinder)});
    uint64_t block = 0;
    // Only one sector per call is served.
    if (count != 1 || !SectorBlock(disk, head, cylinder, sector, &block))
        return -1;
    const auto& sectors = self.disks[disk].sectors;
    const auto found = sectors.find(block);
    // Absent blocks read as 512 zeros; a stored sector must hold at least 512 bytes, since 512 are
    // copied.
    std::memset(buffer, 0, 512);
    if (found != sectors.end())
        std::memcpy(buffer, found->second.data(), 512);
    return 0;
}

int32_t WriteSectors(uint32_t disk, uint32_t head, uint32_t cylinder, uint32_t sector, uint32_t count,
                     const uint8_t* buffer)
{
    MemoryHost& self = *MemoryHost::current;
    // The write is counted before any check, so refused writes are counted too.
    ++self.sectorWrites;
    uint64_t block = 0;
    if (self.sectorWritesFail || count != 1 || !SectorBlock(disk, head, cylinder, sector, &block))
        return -1;
    // Replaces the whole block with a copy of 512 bytes from buffer.
    self.disks[disk].sectors[block] = std::vector<uint8_t>(buffer, buffer + 512);
    return 0;
}

// A positional initializer, so the order must follow the fields of zeng::Host; one slot is left
// null.
const zeng::Host kHost = {&Allocate,  &Release,  &Open,   &Close,      &Read,    &Write,       &Seek,
                          &Size,      &SetEnd,   &Delete, &GetTime,    &SetTime, &TempFile,    &Packed,
                          &Detection, &Question, &Tick,   &Attributes, nullptr,  &ReadSectors, &WriteSectors};

}  // namespace

MemoryHost::MemoryHost()
{
    current = this;
    // Clearing the handle table restarts handles at 1, and resetting the counter lets readFails
    // count from the start for this host.
    g_open.clear();
    g_reads = 0;
}

MemoryHost::~MemoryHost()
{
    current = nullptr;
}

// Every instance returns the same table, which reaches a host's state only through current.
const zeng::Host& MemoryHost::host() const
{
    return kHost;
}

}  // namespace engine_test
