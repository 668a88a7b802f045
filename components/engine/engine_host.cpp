// components/engine/engine_host.cpp
#include "components/engine/engine_host.h"

#include "components/engine/engine_limits.h"
#include "components/engine/formats/member_name.h"

namespace zeng {

namespace {

const Host* g_host;  // zero-initialised: the DLL runs no constructors

void* AllocateFromHost(void*, uint32_t size)
{
    return g_host != nullptr ? g_host->allocate(size) : nullptr;
}

void ReleaseToHost(void*, void* memory)
{
    if (g_host != nullptr && memory != nullptr)
        g_host->release(memory);
}

constexpr Allocator kHostAllocator = {&AllocateFromHost, &ReleaseToHost, nullptr};

int32_t ReadFileAt(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    const FileHandle file = static_cast<FileHandle>(reinterpret_cast<intptr_t>(context));
    if (offset > 0xFFFFFFFEull || g_host->seek(file, static_cast<uint32_t>(offset)) < 0)
        return -1;
    return g_host->read(file, buffer, count);
}

}  // namespace

void SetHost(const Host* host)
{
    g_host = host;
    SetOemCharacterConverter(host != nullptr ? host->oemCharacter : nullptr);
}

const Host& CurrentHost()
{
    return *g_host;
}

bool HasHost()
{
    return g_host != nullptr;
}

const Allocator& EngineAllocator()
{
    return kHostAllocator;
}

bool OpenFileSource(const char* path, FileSource* out)
{
    const FileHandle file = g_host->openFile(path, kOpenRead);
    if (file == kNoFile)
        return false;
    // Sizes from 2 GiB up come back negative; only -1 is a failure. The
    // program's file service answers -1 from 2 GiB up as well: a byte at the
    // last offset it can seek to tells such a file from a failure.
    const int32_t size = g_host->fileSize(file);
    uint64_t length = static_cast<uint32_t>(size);
    bool cut = false;
    if (size == -1) {
        uint8_t probe = 0;
        const uint32_t last = static_cast<uint32_t>(kMaxFileBytes - 1);
        if (g_host->seek(file, last) < 0 || g_host->read(file, &probe, 1) != 1) {
            g_host->closeFile(file);
            return false;
        }
        length = kMaxFileBytes;
        cut = true;
    }
    FileSource opened{};
    opened.source.readAt = &ReadFileAt;
    opened.source.size = length;
    opened.cut = cut;
    opened.source.context = reinterpret_cast<void*>(static_cast<intptr_t>(file));
    opened.file = file;
    *out = opened;
    return true;
}

void CloseFileSource(FileSource* fileSource)
{
    if (fileSource->file != kNoFile)
        g_host->closeFile(fileSource->file);
    fileSource->file = kNoFile;
}

}  // namespace zeng
