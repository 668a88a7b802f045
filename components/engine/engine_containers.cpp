// components/engine/engine_containers.cpp
// Members are decoded into memory when they are small (up to
// kMemberBufferBytes) and streamed otherwise (decoded again from the start
// when a reader moves backwards); no temporary files are written. All levels
// of one top-level object share one WorkBudget, which bounds the decoding
// work a hostile file can cause.
#include "components/engine/engine_containers.h"

#include "components/engine/byte_util.h"
#include "components/engine/engine_host.h"
#include "components/engine/formats/container_limits.h"
#include "components/engine/formats/container_reader.h"
#include "components/engine/formats/member_data.h"
#include "components/engine/formats/member_name.h"
#include "components/engine/formats/upx.h"
#include "components/engine/formats/work_budget.h"

namespace zeng {

namespace {

constexpr uint32_t kFullNameBytes = 8192;

struct Level {
    char name[kFullNameBytes];  // full name as command 11 gave it
    bool nameCut;
    ContainerFormat format;
    bool open;  // members can be read; false for a level whose open failed
    bool hasFile;
    FileSource file;
    ByteSource source;  // the container's data: the file, or the member below
    bool sourceCut;       // a limit cut the data short (the file or the member below)
    bool sourceStreamed;  // the member below is decoded as it is read (the budget can end it)
    ContainerReader reader;
    bool hasMember;
    MemberInfo member;
    bool hasData;
    MemberData data;
    ContainerFormat memberFormat;  // when the current member is a container
    char memberFullName[kFullNameBytes];
};

// What command 11 said, for the command 12 that follows.
struct Pending {
    bool valid;
    bool nested;
    bool unreadable;
    ContainerFormat format;
    char name[kFullNameBytes];
};

// Zero-initialised (the DLL runs no constructors); the levels live on the heap.
struct ContainerState {
    Level* levels[limits::kMaxNestingDepth];
    int depth;
    bool memberIsContainer;  // the last command 14 answered 0x1000
    WorkBudget budget;
    Pending pending;
    uint64_t memberLimit;  // lowered decoding limits; 0 = the limit of container_limits.h
    uint64_t objectLimit;
};

ContainerState g_state;

int32_t TypeCode(ContainerFormat format)
{
    switch (format) {
    case ContainerFormat::kZip:
        return kContainerZip;
    case ContainerFormat::kTar:
        return kContainerTar;
    case ContainerFormat::kGzip:
        return kContainerGzip;
    case ContainerFormat::kMail:
        return kContainerMail;
    case ContainerFormat::kNone:
        break;
    }
    return kContainerNone;
}

int32_t ProgressTick()
{
    return HasHost() && CurrentHost().progressTick != nullptr ? CurrentHost().progressTick() : 0;
}

void ReleaseMember(Level* level)
{
    if (level->hasData)
        CloseMemberData(&level->data);
    level->hasData = false;
    level->hasMember = false;
    level->memberFormat = ContainerFormat::kNone;
}

void PopLevel()
{
    if (g_state.depth == 0)
        return;
    Level* level = g_state.levels[--g_state.depth];
    g_state.levels[g_state.depth] = nullptr;
    ReleaseMember(level);
    if (level->open)
        CloseContainerReader(&level->reader);
    if (level->hasFile)
        CloseFileSource(&level->file);
    const Allocator& allocator = EngineAllocator();
    allocator.release(allocator.context, level);
    g_state.memberIsContainer = false;
}

void CloseAll()
{
    while (g_state.depth > 0)
        PopLevel();
    g_state.memberIsContainer = false;
}

// The top level that can hand out members. A level whose open failed is
// closed here when the program goes on without ending it.
Level* TopLevel()
{
    while (g_state.depth > 0 && !g_state.levels[g_state.depth - 1]->open)
        PopLevel();
    return g_state.depth > 0 ? g_state.levels[g_state.depth - 1] : nullptr;
}

// True when `path` names a member of the container `parent`.
bool IsInside(const Level* parent, const char* path)
{
    uint32_t length = TextLength(parent->name);
    if (parent->nameCut)
        return true;  // cannot compare; the protocol order decides
    return EqualNoCase(path, parent->name, length) && path[length] == '/';
}

// Result bits that say the data was damaged or unreadable.
constexpr int32_t kDamageBits =
    result::kResReadError | result::kResUnpackError | result::kResCrcError | result::kResBadArchiveHeader;

// True when the data `level` reads may end early because of a limit: it was
// cut short (a member at the member limit, a file at 2 GiB), or it is decoded
// as it is read and the object's budget has run out.
bool LimitCutsSource(const Level* level)
{
    return level->sourceCut || (level->sourceStreamed && g_state.budget.exhausted);
}

// Damage that a limit explains is reported as that limit (0x10000): a
// directory, header or member cut off by it is not a damaged archive.
int32_t BlameLimit(int32_t bits)
{
    if (bits == -1 || (bits & kDamageBits) == 0)
        return bits;
    return (bits & ~kDamageBits) | result::kResNoMemory;
}

// The current member's bits, with the damage a limit explains blamed on it:
// in a level whose data was cut, a member whose data reaches the cut.
int32_t MemberBits(const Level* level, int32_t bits)
{
    if (!LimitCutsSource(level))
        return bits;
    const MemberInfo& member = level->member;
    const bool reachesCut = member.dataOffset >= level->source.size ||
                            level->source.size - member.dataOffset <= member.dataLength;
    return reachesCut || g_state.budget.exhausted ? BlameLimit(bits) : bits;
}

// Prepares the current member's data (decoding it when it is small).
void EnsureData(Level* level)
{
    if (level->hasData)
        return;
    OpenMemberData(EngineAllocator(), &g_state.budget, level->source, level->member, &level->data);
    level->hasData = true;
}

}  // namespace

int32_t ProbeContainerSource(const ByteSource& source)
{
    return TypeCode(ProbeContainer(EngineAllocator(), source, true));
}

int32_t ProbeContainerType(const char* path)
{
    if (path == nullptr || !HasHost())
        return kContainerUnreadable;
    FileSource file;
    if (!OpenFileSource(path, &file))
        return kContainerUnreadable;
    ContainerFormat format = ProbeContainer(EngineAllocator(), file.source, true);
    CloseFileSource(&file);
    return TypeCode(format);
}

int32_t ContainerType(const char* path)
{
    Pending* pending = &g_state.pending;
    if (path == nullptr)
        return kContainerUnreadable;
    Level* top = TopLevel();
    bool nested = g_state.memberIsContainer && top != nullptr && top->hasData && IsInside(top, path);
    g_state.memberIsContainer = false;
    if (!nested)
        CloseAll();
    pending->valid = true;
    pending->nested = nested;
    pending->unreadable = false;
    CopyText(pending->name, sizeof(pending->name), path);
    if (nested) {
        pending->format = top->memberFormat;
        return TypeCode(pending->format);
    }
    int32_t type = ProbeContainerType(path);
    pending->unreadable = type == kContainerUnreadable;
    pending->format = ContainerFormat::kNone;
    if (type == kContainerZip)
        pending->format = ContainerFormat::kZip;
    else if (type == kContainerTar)
        pending->format = ContainerFormat::kTar;
    else if (type == kContainerGzip)
        pending->format = ContainerFormat::kGzip;
    else if (type == kContainerMail)
        pending->format = ContainerFormat::kMail;
    return type;
}

int32_t OpenContainer(int32_t unpack)
{
    const Allocator& allocator = EngineAllocator();
    Pending* pending = &g_state.pending;
    bool known = pending->valid;
    pending->valid = false;
    if (known && !pending->nested)
        CloseAll();
    if (g_state.depth == limits::kMaxNestingDepth)
        return result::kResNoMemory;  // cannot happen: command 14 stops nesting earlier
    auto* level = static_cast<Level*>(allocator.allocate(allocator.context, sizeof(Level)));
    if (level == nullptr)
        return result::kResNoMemory;
    g_state.levels[g_state.depth++] = level;
    g_state.memberIsContainer = false;
    if (!known)
        return result::kResNoMoreMembers;  // no command 11 announced a container
    CopyText(level->name, sizeof(level->name), pending->name);
    level->nameCut = TextLength(pending->name) + 1 >= sizeof(level->name);
    level->format = pending->format;
    if (g_state.depth == 1) {
        StartBudget(&g_state.budget, g_state.objectLimit != 0 ? g_state.objectLimit : limits::kMaxObjectBytes,
                    ProgressTick);
        if (g_state.memberLimit != 0)
            g_state.budget.memberLimit = g_state.memberLimit;
    }
    if (pending->unreadable)
        return result::kResReadError;
    if (unpack == 0 || level->format == ContainerFormat::kNone)
        return result::kResNoMoreMembers;
    ByteSource source;
    if (g_state.depth == 1) {
        if (!OpenFileSource(level->name, &level->file))
            return result::kResReadError;
        level->hasFile = true;
        source = level->file.source;
        level->sourceCut = level->file.cut;
    } else {
        const MemberData& below = g_state.levels[g_state.depth - 2]->data;
        source = below.source;
        level->sourceCut = (below.problems & result::kResNoMemory) != 0;
        level->sourceStreamed = !MemberDataIsRandomAccess(below);
    }
    level->source = source;
    int32_t problems = OpenContainerReader(&level->reader, level->format, allocator, source, level->name);
    if (problems != 0)
        return LimitCutsSource(level) ? BlameLimit(problems) : problems;
    level->open = true;
    return 0;
}

int32_t NextMember(uint8_t* memberRecord, int32_t bytesWanted)
{
    Level* level = TopLevel();
    if (level == nullptr)
        return result::kResNoMoreMembers;
    if (memberRecord == nullptr)
        return kContainerUnreadable;
    ReleaseMember(level);
    g_state.memberIsContainer = false;
    int32_t outcome = NextContainerMember(&level->reader, &level->member);
    if (outcome != 0)
        return LimitCutsSource(level) ? BlameLimit(outcome) : outcome;
    level->hasMember = true;
    uint64_t size = level->member.size;
    if (!level->member.sizeKnown || bytesWanted == static_cast<int32_t>(result::kMemberDataWanted)) {
        EnsureData(level);
        if (!level->member.skipData)
            size = level->data.source.size;
    }
    uint32_t size32 = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        memberRecord[result::kMemberSizeOffset + i] = static_cast<uint8_t>(size32 >> (8 * i));
    FillBytes(memberRecord + 4, 0, 4);
    CopyText(reinterpret_cast<char*>(memberRecord + result::kMemberNameOffset), result::kMemberNameCapacity,
             level->member.name);
    if (bytesWanted == static_cast<int32_t>(result::kMemberDataWanted)) {
        uint8_t* data = memberRecord + result::kMemberDataOffset;
        FillBytes(data, 0, result::kMemberDataWanted);
        int32_t got = 0;
        for (uint32_t filled = 0; filled < result::kMemberDataWanted && filled < level->data.source.size;
             filled += static_cast<uint32_t>(got)) {
            got = level->data.source.readAt(level->data.source.context, filled, data + filled,
                                            result::kMemberDataWanted - filled);
            if (got <= 0)
                break;
        }
    }
    return 0;
}

int32_t ScanMember(uint8_t* memberRecord, int32_t heuristic)
{
    (void)memberRecord;
    Level* level = TopLevel();
    if (level == nullptr || !level->hasMember)
        return kContainerUnreadable;
    g_state.memberIsContainer = false;
    EnsureData(level);
    if (level->member.skipData)
        return MemberBits(level, level->data.problems);
    // A member that is itself a container is not matched as raw bytes: its
    // own members are, when the program walks into it. Matching the raw bytes
    // as well would report a stored member twice (once inside the container
    // and once for the container) and not at all once it is compressed.
    // One that cannot be opened (nested too deep, or the object's budget is
    // used up) is matched as raw bytes, the best that can still be done, and
    // answers 0x10000 besides: its members are not examined.
    ContainerFormat format = ProbeContainer(EngineAllocator(), level->data.source, MemberDataIsRandomAccess(level->data));
    const bool container = format != ContainerFormat::kNone;
    const bool notOpened = container && (g_state.depth >= limits::kMaxNestingDepth || g_state.budget.exhausted);
    if (container && !notOpened && !g_state.budget.stopped) {
        level->memberFormat = format;
        g_state.memberIsContainer = true;
        return MemberBits(level, FinishMemberData(&level->data)) | result::kResContainer;
    }
    uint32_t length = 0;
    level->memberFullName[0] = 0;
    AppendText(level->memberFullName, sizeof(level->memberFullName), &length, level->name);
    AppendText(level->memberFullName, sizeof(level->memberFullName), &length, "/");
    AppendText(level->memberFullName, sizeof(level->memberFullName), &length, level->member.name);
    ScanOutcome outcome;
    FillBytes(&outcome, 0, sizeof(outcome));
    SetScanHeuristic(heuristic);
    int32_t answer = ScanSource(level->data.source, level->memberFullName, g_state.depth, &outcome);
    if (answer == -1)
        answer = result::kResReadError;
    // The member's data can fail a read only for a reason it records (a
    // limit, damaged data, the file's own read error): that reason stands
    // for the scan's read error.
    const int32_t problems = FinishMemberData(&level->data);
    if (problems != 0)
        answer &= ~result::kResReadError;
    if (notOpened)
        answer |= result::kResNoMemory;
    return MemberBits(level, answer | problems);
}

void CloseContainer(uint8_t* memberRecord)
{
    (void)memberRecord;
    PopLevel();
}

void SetDecodingLimits(uint64_t memberBytes, uint64_t objectBytes)
{
    g_state.memberLimit = memberBytes;
    g_state.objectLimit = objectBytes;
}

void CloseAllContainers()
{
    CloseAll();
    g_state.pending.valid = false;
}

bool IsUpxPacked(const ByteSource& source)
{
    return IsUpxPackedImage(EngineAllocator(), source);
}

bool IsUpxPackedAgain(const ByteSource& packed, const ByteSource& image)
{
    return IsUpxPackedAgain(EngineAllocator(), packed, image);
}

int32_t UnpackUpx(const ByteSource& source, uint8_t** image, uint32_t* imageLength)
{
    return UnpackUpxImage(EngineAllocator(), source, image, imageLength);
}

}  // namespace zeng
