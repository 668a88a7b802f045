// tests/fuzz/engine/object_walk_fuzz.cpp
// Fuzzes everything the engine does with the bytes of a scanned object: the
// program's command 4 on it (signature matching, UPX recognition and
// unpacking), then the container walk of commands 11-15 into every member
// that answers 0x1000, as the program drives it. Inputs are ZIP, GZIP, TAR,
// mail (and mbox) and PE files; the seed corpus holds one of each.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "components/engine/engine_containers.h"
#include "components/engine/engine_core.h"
#include "components/engine/engine_internal.h"
#include "core/engine/engine_api.h"
#include "tools/vdbc/vdb_source.h"

namespace {

namespace api = zorva::engine;

// Two files: the database the engine loads once and the fuzzed object.
const char kDatabaseName[] = "fuzz.vdb";
const char kObjectName[] = "C:\\fuzz\\object";

std::vector<uint8_t> g_database;
const uint8_t* g_object = nullptr;
uint32_t g_objectLength = 0;

struct OpenFile {
    const uint8_t* data;
    uint32_t length;
    uint32_t position;
    bool open;
};
OpenFile g_files[64];

void* Allocate(uint32_t size)
{
    return std::calloc(1, size == 0 ? 1 : size);
}

void Release(void* memory)
{
    std::free(memory);
}

zeng::FileHandle Open(const char* name, int32_t mode)
{
    if (mode != zeng::kOpenRead)
        return zeng::kNoFile;  // the fuzzer never cures
    const bool database = std::strcmp(name, kDatabaseName) == 0;
    if (!database && std::strcmp(name, kObjectName) != 0)
        return zeng::kNoFile;
    for (int i = 0; i < 64; ++i) {
        if (!g_files[i].open) {
            g_files[i] = database ? OpenFile{g_database.data(), static_cast<uint32_t>(g_database.size()), 0, true}
                                  : OpenFile{g_object, g_objectLength, 0, true};
            return i;
        }
    }
    return zeng::kNoFile;
}

OpenFile* Lookup(zeng::FileHandle file)
{
    return file >= 0 && file < 64 && g_files[file].open ? &g_files[file] : nullptr;
}

void Close(zeng::FileHandle file)
{
    if (OpenFile* f = Lookup(file))
        f->open = false;
}

int32_t Read(zeng::FileHandle file, void* buffer, uint32_t count)
{
    OpenFile* f = Lookup(file);
    if (f == nullptr)
        return -1;
    const uint32_t left = f->length - f->position;
    const uint32_t n = count < left ? count : left;
    if (n > 0)
        std::memcpy(buffer, f->data + f->position, n);
    f->position += n;
    return static_cast<int32_t>(n);
}

int32_t Write(zeng::FileHandle, const void*, uint32_t)
{
    return -1;
}

int32_t Seek(zeng::FileHandle file, uint32_t offset)
{
    OpenFile* f = Lookup(file);
    if (f == nullptr || offset > f->length)
        return -1;
    f->position = offset;
    return 0;
}

int32_t Size(zeng::FileHandle file)
{
    OpenFile* f = Lookup(file);
    return f != nullptr ? static_cast<int32_t>(f->length) : -1;
}

int32_t SetEnd(zeng::FileHandle, uint32_t)
{
    return -1;
}

int32_t Delete(const char*)
{
    return -1;
}

int32_t GetTime(zeng::FileHandle, uint32_t* date, uint32_t* time)
{
    *date = 0;
    *time = 0;
    return 0;
}

int32_t SetTime(zeng::FileHandle, uint32_t, uint32_t)
{
    return 0;
}

zeng::FileHandle TempFile(char*)
{
    return zeng::kNoFile;
}

int32_t Packed(const char*, int32_t, const char*)
{
    return 1;  // always unpack: the unpacker is under test too
}

void Detection(const char*, int32_t, const char*) {}

int32_t Question(int32_t)
{
    return 0;
}

int32_t Tick()
{
    return 0;
}

int32_t Attributes(const char*)
{
    return 0x20;
}

const zeng::Host kHost = {&Allocate, &Release, &Open,      &Close,  &Read,     &Write,    &Seek,
                          &Size,     &SetEnd,  &Delete,    &GetTime, &SetTime, &TempFile, &Packed,
                          &Detection, &Question, &Tick,    &Attributes};

// A few signatures of each anchoring, so matching runs over every object.
const char kSignatures[] =
    "signature Fuzz.Anywhere\n  kind infected\n  pattern \"ZRV-FUZZ\" [0-16] \"END\"\n  cure delete\nend\n"
    "signature Fuzz.Start\n  kind adware\n  at start 0\n  pattern 4D 5A ?? ?? \"ZRV\"\nend\n"
    "signature Fuzz.Entry\n  kind suspicious\n  at entry 0\n  pattern 60 BE\nend\n"
    "signature Fuzz.End\n  kind dialer\n  at end 4\n  pattern \"ZEND\"\nend\n"
    "hash Fuzz.Hash\n  kind joke\n  content \"zorva\"\nend\n";

bool LoadDatabaseOnce()
{
    static bool loaded = false;
    static bool ok = false;
    if (loaded)
        return ok;
    loaded = true;
    std::vector<vdbc::SignatureSource> signatures;
    std::string error;
    if (!vdbc::ParseSource(kSignatures, &signatures, &error))
        std::abort();
    vdbc::HeaderFields header;
    header.main = true;
    g_database = vdbc::WriteDatabase(header, signatures);
    zeng::StartEngine(&kHost);
    // Lowered decoding limits keep every input fast and let small inputs
    // reach the paths where a member or the object's budget is cut; the
    // member limit stays above what is kept in memory, so members are
    // streamed as well.
    zeng::SetDecodingLimits(8u << 20, 32u << 20);
    ok = zeng::LoadDatabaseCommand(kDatabaseName) > 0 && zeng::EndLoadingCommand() == 0;
    if (!ok)
        std::abort();
    return ok;
}

void Walk(const std::string& path, int depth, uint8_t* record)
{
    zeng::ContainerType(path.c_str());
    int32_t result = zeng::OpenContainer(1);
    // The program's own nesting limit is far above the engine's; a guard
    // here only keeps a broken engine from recursing without end.
    while (result == 0 && depth < 64) {
        result = zeng::NextMember(record, static_cast<int32_t>(api::kMemberDataWanted));
        if (result != 0)
            break;
        const char* name = reinterpret_cast<const char*>(record + api::kMemberNameOffset);
        const std::string member = path + "/" + std::string(name, strnlen(name, api::kMemberNameCapacity));
        const int32_t scanned = zeng::ScanMember(record, 1);
        if (scanned != -1 && (scanned & api::kResContainer) != 0)
            Walk(member, depth + 1, record);
    }
    zeng::CloseContainer(record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (4u << 20) || !LoadDatabaseOnce())
        return 0;
    g_object = data;
    g_objectLength = static_cast<uint32_t>(size);
    const int32_t result = zeng::ScanFileCommand(0, 1, kObjectName);
    if (result != -1 && (result & api::kResContainer) != 0) {
        std::vector<uint8_t> record(api::kMemberRecordSize);
        Walk(kObjectName, 0, record.data());
    }
    char name[api::kDetectionNameBuffer];
    zeng::DetectionCommand(name);
    for (const OpenFile& f : g_files)
        if (f.open)
            std::abort();  // every file the engine opened is closed again
    return 0;
}
