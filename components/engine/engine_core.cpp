// components/engine/engine_core.cpp
#include "components/engine/engine_core.h"

#include "components/engine/byte_util.h"
#include "components/engine/cure_recipe.h"
#include "components/engine/engine_limits.h"
#include "components/engine/matcher.h"
#include "components/engine/signature_store.h"
#include "core/engine/engine_api.h"

namespace zeng {

namespace {

namespace api = zorva::engine;

struct EngineState {
    SignatureStore store;
    Matcher matcher;
    bool matcherReady;
    bool heuristic;
    int32_t lastKind;  // the last detection, for command 18
    char lastName[api::kDetectionNameBuffer];
};

EngineState g_engine;  // zero-initialised: the DLL runs no constructors

constexpr char kUpxName[] = "UPX";

void ForgetDetection()
{
    g_engine.lastKind = 0;
    g_engine.lastName[0] = 0;
}

void RememberDetection(const Signature& signature)
{
    g_engine.lastKind = signature.kind;
    CopyText(g_engine.lastName, sizeof(g_engine.lastName), signature.name);
}

void ReleaseAll()
{
    ReleaseMatcher(&g_engine.matcher, EngineAllocator());
    ReleaseStore(&g_engine.store, EngineAllocator());
    g_engine.matcherReady = false;
}

bool EnsureMatcher()
{
    if (g_engine.matcherReady)
        return true;
    ReleaseMatcher(&g_engine.matcher, EngineAllocator());
    g_engine.matcherReady = BuildMatcher(g_engine.store, EngineAllocator(), &g_engine.matcher);
    return g_engine.matcherReady;
}

int32_t TickFromHost()
{
    return CurrentHost().progressTick();
}

struct MemorySource {
    const uint8_t* data;
    uint32_t length;
};

int32_t ReadMemoryAt(void* context, uint64_t offset, void* buffer, uint32_t count)
{
    const MemorySource* memory = static_cast<const MemorySource*>(context);
    if (offset >= memory->length)
        return 0;
    const uint32_t left = memory->length - static_cast<uint32_t>(offset);
    const uint32_t n = count < left ? count : left;
    CopyBytes(buffer, memory->data + offset, n);
    return static_cast<int32_t>(n);
}

// Scans one object; the detection found in the object itself (not in an
// unpacked image of it) comes back in *ownDetection for curing. `packedFrom`
// is the layer an unpacked image came from (null for the object itself), and
// `layer` counts the layers above it.
int32_t ScanObject(const ByteSource& source, const char* displayName, const ByteSource* packedFrom, int layer,
                   ScanOutcome* outcome, const Signature** ownDetection)
{
    *ownDetection = nullptr;
    if (!EnsureMatcher())
        return api::kResNoMemory;
    const ScanOptions options{g_engine.heuristic, &TickFromHost};
    const Signature* found = nullptr;
    const int32_t status = FindSignature(g_engine.matcher, source, options, EngineAllocator(), &found);
    if (status != kScanDone)
        return status;  // -1 aborted, 0x20 read error, 0x10000 no memory
    if (found != nullptr) {
        const int32_t bits = DetectionBitsForKind(found->kind);
        RememberDetection(*found);
        outcome->kind = found->kind;
        CopyText(outcome->name, sizeof(outcome->name), found->name);
        *ownDetection = found;
        CurrentHost().detectionFound(displayName, bits, found->name);
        return bits;
    }
    // An unpacked image still carries the packed file's headers; unpacking
    // it again would only fail. It is a layer of its own only when it says so.
    if (!IsUpxPacked(source) || (packedFrom != nullptr && !IsUpxPackedAgain(*packedFrom, source)))
        return 0;
    if (layer >= kMaxUnpackDepth)
        return api::kResNoMemory;  // a layer left packed: not examined
    if (CurrentHost().packedFound(kUpxName, api::kPackedBy, displayName) != 1)
        return 0;
    uint8_t* image = nullptr;
    uint32_t imageLength = 0;
    const int32_t unpacked = UnpackUpx(source, &image, &imageLength);
    if (unpacked != 0)
        return unpacked;
    MemorySource memory{image, imageLength};
    const ByteSource imageSource{&ReadMemoryAt, imageLength, &memory};
    const Signature* inner = nullptr;
    const int32_t result = ScanObject(imageSource, displayName, &source, layer + 1, outcome, &inner);
    EngineAllocator().release(EngineAllocator().context, image);
    return result;
}

// Recipes are checked and read through the object's own open file, and
// written through a second one opened for writing.
struct FileTarget {
    FileHandle file;
};

int32_t TargetReadAt(void* context, uint32_t offset, uint8_t* bytes, uint32_t length)
{
    const FileTarget* target = static_cast<const FileTarget*>(context);
    const Host& host = CurrentHost();
    if (host.seek(target->file, offset) < 0 || host.read(target->file, bytes, length) != static_cast<int32_t>(length))
        return -1;
    return 0;
}

int32_t TargetWriteAt(void* context, uint32_t offset, const uint8_t* bytes, uint32_t length)
{
    const FileTarget* target = static_cast<const FileTarget*>(context);
    const Host& host = CurrentHost();
    if (host.seek(target->file, offset) < 0 || host.write(target->file, bytes, length) != static_cast<int32_t>(length))
        return -1;
    return 0;
}

int32_t TargetSetLength(void* context, uint32_t length)
{
    const FileTarget* target = static_cast<const FileTarget*>(context);
    return CurrentHost().setEndOfFile(target->file, length) == 0 ? 0 : -1;
}

// Cures the object after a detection; returns the bits to add.
int32_t CureObject(const char* path, FileSource* object, const Signature* detection)
{
    const Host& host = CurrentHost();
    if (detection == nullptr || detection->recipeLength == 0)
        return api::kResCannotCure;
    if (RecipeDeletes(detection->recipe, detection->recipeLength)) {
        if (host.question(api::kAskCure) != 1)
            return 0;
        CloseFileSource(object);
        return host.deleteFile(path) == 0 ? api::kResDeleted : api::kResCureNotWritable;
    }
    FileTarget reader{object->file};
    const CureTarget readTarget{&TargetReadAt, &TargetWriteAt, &TargetSetLength, &reader};
    if (!RecipeAppliesTo(detection->recipe, detection->recipeLength, static_cast<uint32_t>(object->source.size),
                         readTarget))
        return api::kResCannotCure;
    if (host.question(api::kAskCure) != 1)
        return 0;
    CloseFileSource(object);

    // Windows refuses a write open of a read-only file, but not every
    // platform the program runs on does (Wine as root, for one); the
    // attribute is honoured here so the answer does not depend on that.
    const int32_t attributes = host.getAttributes != nullptr ? host.getAttributes(path) : -1;
    if (attributes != -1 && (attributes & kAttributeReadOnly) != 0)
        return api::kResCureNotWritable;
    FileTarget writer{host.openFile(path, kOpenReadWrite)};
    if (writer.file == kNoFile)
        return api::kResCureNotWritable;
    uint32_t dosDate = 0;
    uint32_t dosTime = 0;
    const bool haveTime = host.getFileTime(writer.file, &dosDate, &dosTime) == 0;
    const CureTarget writeTarget{&TargetReadAt, &TargetWriteAt, &TargetSetLength, &writer};
    const int32_t applied = ApplyRecipe(detection->recipe, detection->recipeLength, writeTarget);
    if (haveTime)
        host.setFileTime(writer.file, dosDate, dosTime);
    host.closeFile(writer.file);
    return applied == 0 ? api::kResCured : api::kResCureNotWritable;
}

}  // namespace

int32_t DetectionBitsForKind(int32_t kind)
{
    if (kind == api::kKindModification)
        return api::kResDetected2;
    if (kind == api::kKindSuspicious)
        return api::kResDetected4;
    return api::kResDetected1;
}

void SetScanHeuristic(int32_t heuristic)
{
    g_engine.heuristic = heuristic != 0;
}

int32_t ScanSource(const ByteSource& source, const char* displayName, int depth, ScanOutcome* outcome)
{
    // Layers of packing are counted from the object itself: a packed program
    // deep inside archives is unpacked like one on disk.
    (void)depth;
    ScanOutcome found{};
    const Signature* ignored = nullptr;
    found.result = ScanObject(source, displayName, nullptr, 0, &found, &ignored);
    if (outcome != nullptr)
        *outcome = found;
    return found.result;
}

void StartEngine(const Host* host)
{
    SetHost(host);
    g_engine = EngineState{};
}

int32_t LoadDatabaseCommand(const char* path)
{
    const Host& host = CurrentHost();
    const FileHandle file = host.openFile(path, kOpenRead);
    if (file == kNoFile)
        return kDatabaseDamaged;
    const int32_t size = host.fileSize(file);
    uint8_t* image = nullptr;
    if (size > 0 && static_cast<uint32_t>(size) <= kMaxDatabaseLength)
        image = static_cast<uint8_t*>(host.allocate(static_cast<uint32_t>(size)));
    bool read = image != nullptr;
    for (uint32_t got = 0; read && got < static_cast<uint32_t>(size);) {
        const int32_t n = host.read(file, image + got, static_cast<uint32_t>(size) - got);
        read = n > 0;
        got += read ? static_cast<uint32_t>(n) : 0;
    }
    host.closeFile(file);
    if (!read) {
        if (image != nullptr)
            host.release(image);
        return kDatabaseDamaged;
    }
    const int32_t count = AddDatabaseImage(&g_engine.store, image, static_cast<uint32_t>(size), EngineAllocator());
    if (count <= 0)
        host.release(image);
    else
        g_engine.matcherReady = false;
    return count;
}

int32_t EndLoadingCommand()
{
    g_engine.matcherReady = false;
    return EnsureMatcher() ? 0 : -1;
}

int32_t UnloadDatabasesCommand()
{
    CloseAllContainers();
    ReleaseAll();
    ForgetDetection();
    return 0;
}

void ShutdownCommand()
{
    CloseAllContainers();  // their memory comes from the host that goes away
    ReleaseAll();
    ForgetDetection();
}

int32_t ScanFileCommand(int32_t cureAllowed, int32_t heuristic, const char* path)
{
    ForgetDetection();
    SetScanHeuristic(heuristic);
    // A container's own bytes are not matched: its members are, when the
    // program walks them (commands 11-15), and what is found there takes the
    // container actions. Matching here too would report a stored member twice
    // and let a cure recipe act on the whole archive. A program with an
    // archive appended (a self-extractor) is a program first: it is matched
    // and cured like one, and is a container besides.
    // An object that cannot be opened (held by another program, gone since
    // the walk found it) is a read error the program can report, not a
    // failure of the engine.
    FileSource object{};
    if (!OpenFileSource(path, &object))
        return api::kResReadError;
    const bool container = ProbeContainerSource(object.source) > 0;
    uint8_t head[2] = {0, 0};
    const bool program =
        object.source.readAt(object.source.context, 0, head, 2) == 2 && head[0] == 'M' && head[1] == 'Z';
    // A file larger than the engine reads is examined up to kMaxFileBytes.
    const int32_t cut = object.cut ? static_cast<int32_t>(api::kResNoMemory) : 0;
    if (container && !program) {
        CloseFileSource(&object);
        return api::kResContainer | cut;
    }
    ScanOutcome outcome{};
    const Signature* detection = nullptr;
    int32_t result = ScanObject(object.source, path, nullptr, 0, &outcome, &detection);
    if (result == api::kResultFailure) {
        CloseFileSource(&object);
        return result;
    }
    result |= cut;
    if ((result & api::kResDetectionMask) != 0 && cureAllowed != 0)
        result |= CureObject(path, &object, detection);
    CloseFileSource(&object);
    if (container && (result & api::kResDeleted) == 0)
        result |= api::kResContainer;
    return result;
}

int32_t ScanBootCommand(int32_t cureAllowed, int32_t heuristic, const BootObjectInfo& object, const uint8_t* sector)
{
    ForgetDetection();
    SetScanHeuristic(heuristic);
    const Signature* found = FindBootSignature(g_engine.store, object, sector);
    if (found == nullptr || (found->kind == api::kKindSuspicious && !g_engine.heuristic))
        return 0;
    const int32_t bits = DetectionBitsForKind(found->kind);
    RememberDetection(*found);
    CurrentHost().detectionFound(object.name != nullptr ? object.name : "", bits, found->name);
    if (cureAllowed == 0)
        return bits;
    return bits | CureBootObject(object, sector, *found);
}

int32_t DetectionCommand(char* nameBuffer)
{
    CopyText(nameBuffer, api::kDetectionNameBuffer, g_engine.lastName);
    return g_engine.lastKind;
}

}  // namespace zeng
