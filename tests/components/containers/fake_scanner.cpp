// tests/components/containers/fake_scanner.cpp
#include "components/containers/fake_scanner.h"

#include "components/engine/engine_internal.h"
#include "core/engine/engine_api.h"

namespace containers_test {

// A function-local static, so one list is shared by every test in the process; fixtures clear it
// in SetUp.
std::vector<ScannedObject>& ScannedObjects()
{
    static std::vector<ScannedObject> objects;
    return objects;
}

// Linear search that returns the first object with that name, or null. The pointer refers into the
// vector, so a later push_back can leave it dangling.
const ScannedObject* FindScanned(const std::string& name)
{
    for (const auto& object : ScannedObjects())
        if (object.name == name)
            return &object;
    return nullptr;
}

}  // namespace containers_test

namespace zeng {

void SetScanHeuristic(int32_t) {}

// Records the name, depth and declared size, reads the whole object into memory, and reports a
// detection if the marker text appears anywhere in it.
int32_t ScanSource(const ByteSource& source, const char* displayName, int depth, ScanOutcome* outcome)
{
    using containers_test::Bytes;
    containers_test::ScannedObject object;
    object.name = displayName;
    object.depth = depth;
    object.declaredSize = source.size;
    // An odd chunk size, so reads never line up with the decoders' buffers.
    constexpr uint32_t kChunk = 7001;
    Bytes chunk(kChunk);
    int32_t result = 0;
    // Stops at the declared size, at a read of 0 bytes, or at a negative read, which sets the
    // read-error bit. Whatever was read before that is still kept.
    for (uint64_t offset = 0; offset < source.size;) {
        int32_t got = source.readAt(source.context, offset, chunk.data(), kChunk);
        if (got < 0) {
            result = zorva::engine::kResReadError;
            break;
        }
        if (got == 0)
            break;
        object.data.insert(object.data.end(), chunk.begin(), chunk.begin() + got);
        // Advancing by the count actually returned lets short reads continue where they ended.
        offset += static_cast<uint32_t>(got);
    }
    std::string text = containers_test::ToString(object.data);
    if (text.find(containers_test::MarkerText()) != std::string::npos) {
        // OR-ed so a read error and a detection can both be reported.
        result |= zorva::engine::kResDetected1;
        outcome->kind = 1;
        // Twelve characters: the eleven of the name plus its terminator.
        for (int i = 0; i < 12; ++i)
            outcome->name[i] = "Test.Marker"[i];
    }
    // Recorded even after a read error, so tests can inspect partial data.
    containers_test::ScannedObjects().push_back(object);
    return result;
}

}  // namespace zeng
