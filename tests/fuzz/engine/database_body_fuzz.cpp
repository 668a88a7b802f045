// tests/fuzz/engine/database_body_fuzz.cpp
// Fuzzes the database body reader: any bytes after an IZRV header. What it
// accepts is compiled into a matcher and run over a small fixed object, so
// accepted patterns and recipes are exercised too.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "components/engine/cure_recipe.h"
#include "components/engine/matcher.h"
#include "components/engine/signature_store.h"

namespace {

void* Allocate(void*, uint32_t size)
{
    return std::calloc(1, size == 0 ? 1 : size);
}

void Release(void*, void* memory)
{
    std::free(memory);
}

const zeng::Allocator kAllocator = {&Allocate, &Release, nullptr};

uint8_t g_object[70000];

int32_t ReadObject(void*, uint64_t offset, void* buffer, uint32_t count)
{
    if (offset >= sizeof(g_object))
        return 0;
    const uint32_t n = count < sizeof(g_object) - offset ? count : static_cast<uint32_t>(sizeof(g_object) - offset);
    std::memcpy(buffer, g_object + offset, n);
    return static_cast<int32_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    zeng::LoadedDatabase database{};
    const int32_t count = zeng::ParseDatabaseBody(data, static_cast<uint32_t>(size), kAllocator, &database);
    if (count <= 0)
        return 0;
    zeng::SignatureStore store{};
    if (!store.databases.Append(kAllocator, database)) {
        zeng::ReleaseDatabase(&database, kAllocator);
        return 0;
    }
    store.signatureCount = database.signatureCount;
    for (uint32_t i = 0; i < sizeof(g_object); ++i)
        g_object[i] = static_cast<uint8_t>(i < size ? data[i] : i * 31);
    zeng::Matcher matcher{};
    if (zeng::BuildMatcher(store, kAllocator, &matcher)) {
        const zeng::ByteSource source{&ReadObject, sizeof(g_object), nullptr};
        const zeng::ScanOptions options{true, nullptr};
        const zeng::Signature* found = nullptr;
        zeng::FindSignature(matcher, source, options, kAllocator, &found);
        zeng::ReleaseMatcher(&matcher, kAllocator);
    }
    // Store keeps database.image null: the input belongs to the fuzzer.
    zeng::ReleaseStore(&store, kAllocator);
    return 0;
}
