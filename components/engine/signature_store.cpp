// components/engine/signature_store.cpp
#include "components/engine/signature_store.h"

#include "components/engine/byte_util.h"
#include "components/engine/checksums.h"
#include "components/engine/cure_recipe.h"
#include "components/engine/engine_limits.h"
#include "components/engine/vdb_format.h"

namespace zeng {

namespace {

// The fields point into the record itself; name ends in a NUL that ReadRecord checks.
struct RecordView {
    uint8_t type;
    uint8_t kind;
    const char* name;
    const uint8_t* body;
    uint32_t bodyLength;
    const uint8_t* recipe;
    uint32_t recipeLength;
};

bool IsDetectionKind(uint8_t kind)
{
    // Kinds 0, 3 and anything above 9 make the record, and so the whole database, unreadable.
    return kind == 1 || kind == 2 || (kind >= 4 && kind <= 9);
}

// A boot-sector record's header: known objects and cure, and a saved
// location that lies inside the sector.
bool IsBootHeaderSound(const uint8_t* body, uint32_t length)
{
    if (length < vdb::kBootHeaderLength)
        return false;
    const uint8_t objects = body[0];
    const uint8_t cure = body[1];
    const uint32_t savedAt = LoadLe16(body + 2);
    // The object mask must be non-zero and use only known bits. The saved location has to fit in
    // the sector only when the cure is kBootCureSaved.
    if (objects == 0 || (objects & ~vdb::kBootObjectsAll) != 0 || cure > vdb::kBootCureStandard)
        return false;
    return cure != vdb::kBootCureSaved || savedAt + vdb::kBootSavedLocationLength <= vdb::kBootSectorBytes;
}

// The pattern of a boot-sector record: anchored at the sector's start or
// anywhere, and inside the sector.
bool ParseBootPattern(const uint8_t* body, uint32_t length, PatternElement* elements, Pattern* pattern)
{
    // Called only after IsBootHeaderSound has passed, so length is at least kBootHeaderLength and
    // the subtraction cannot wrap.
    if (!ParsePattern(body + vdb::kBootHeaderLength, length - vdb::kBootHeaderLength, elements, pattern))
        return false;
    if (pattern->anchorMode == vdb::kAnchorAnywhere)
        return pattern->span <= vdb::kBootSectorBytes;
    // Entry-point and end anchors are refused; an anchored pattern must start and end inside the
    // sector.
    return pattern->anchorMode == vdb::kAnchorStart && pattern->anchorOffset >= 0 &&
           static_cast<uint32_t>(pattern->anchorOffset) + pattern->span <= vdb::kBootSectorBytes;
}

// Splits the record at `*at` and checks everything but the pattern body.
bool ReadRecord(const uint8_t* records, uint32_t length, uint32_t* at, RecordView* view)
{
    // *at never exceeds length, since each success advances it by a recordLength no larger than
    // what was left.
    const uint32_t left = length - *at;
    if (left < vdb::kRecordHeaderLength)
        return false;
    const uint8_t* record = records + *at;
    const uint32_t recordLength = LoadLe32(record + vdb::kRecordLengthOffset);
    const uint32_t nameLength = LoadLe16(record + vdb::kRecordNameLengthOffset);
    const uint32_t bodyLength = LoadLe16(record + vdb::kRecordBodyLengthOffset);
    const uint32_t recipeLength = LoadLe16(record + vdb::kRecordRecipeLengthOffset);
    // The record length must equal the sum of its parts exactly. The three 16-bit lengths plus the
    // header cannot overflow 32 bits.
    if (recordLength > left || recordLength != vdb::kRecordHeaderLength + nameLength + bodyLength + recipeLength)
        return false;
    // A name needs at least one character plus its terminating NUL, and may contain no other NUL.
    if (nameLength < 2 || nameLength > kMaxNameLength)
        return false;
    const uint8_t* name = record + vdb::kRecordHeaderLength;
    for (uint32_t i = 0; i + 1 < nameLength; ++i)
        if (name[i] == 0)
            return false;
    if (name[nameLength - 1] != 0)
        return false;

    RecordView parsed{};
    parsed.type = record[vdb::kRecordTypeOffset];
    parsed.kind = record[vdb::kRecordKindOffset];
    parsed.name = reinterpret_cast<const char*>(name);
    parsed.body = name + nameLength;
    parsed.bodyLength = bodyLength;
    parsed.recipe = parsed.body + bodyLength;
    parsed.recipeLength = recipeLength;
    // Kind and recipe are checked for every type. Pattern bodies are left to the caller, which
    // parses them.
    if (!IsDetectionKind(parsed.kind) || !IsRecipeWellFormed(parsed.recipe, recipeLength))
        return false;
    if (parsed.type == vdb::kRecordFileHash) {
        if (bodyLength != vdb::kHashBodyLength)
            return false;
    } else if (parsed.type == vdb::kRecordBootSector) {
        if (!IsBootHeaderSound(parsed.body, bodyLength) || recipeLength != 0)
            return false;
    } else if (parsed.type != vdb::kRecordPattern) {
        return false;
    }
    *view = parsed;
    *at += recordLength;
    return true;
}

}  // namespace

int32_t FindDatabaseHeader(const uint8_t* image, uint32_t length)
{
    const uint32_t searched = length < vdb::kHeaderSearchLength ? length : vdb::kHeaderSearchLength;
    // The search goes byte by byte and the first offset where both the signature and the tag match
    // wins. The whole header must lie inside the searched stretch.
    for (uint32_t at = 0; at + vdb::kHeaderLength <= searched; ++at) {
        const uint8_t* header = image + at;
        if (BytesEqual(header + vdb::kSignatureOffset, reinterpret_cast<const uint8_t*>(vdb::kSignature), 4) &&
            BytesEqual(header + vdb::kTagOffset, reinterpret_cast<const uint8_t*>(vdb::kTag), 4))
            return static_cast<int32_t>(at);
    }
    return -1;
}

int32_t ParseDatabaseBody(const uint8_t* body, uint32_t length, const Allocator& allocator, LoadedDatabase* out)
{
    // A newer format may change everything after its version field.
    if (length < vdb::kBodyFlagsOffset ||
        !BytesEqual(body + vdb::kBodyMagicOffset, reinterpret_cast<const uint8_t*>(vdb::kBodyMagic), 4))
        return kDatabaseDamaged;
    // Only kBodyFlagsOffset bytes are required before the version is judged, so a too-new body
    // reports kDatabaseTooNew rather than kDatabaseDamaged.
    if (LoadLe16(body + vdb::kBodyFormatOffset) > vdb::kFormatVersion)
        return kDatabaseTooNew;
    if (length < vdb::kBodyHeaderLength)
        return kDatabaseDamaged;
    const uint32_t recordCount = LoadLe32(body + vdb::kBodyCountOffset);
    const uint32_t recordsLength = LoadLe32(body + vdb::kBodyLengthOffset);
    // Bytes after recordsLength are allowed. recordCount is capped, which bounds the allocation
    // size below.
    if (recordsLength > length - vdb::kBodyHeaderLength || recordCount > kMaxRecordsPerDatabase)
        return kDatabaseDamaged;
    const uint8_t* records = body + vdb::kBodyHeaderLength;
    // The CRC covers the body header up to its CRC field, then the records.
    uint32_t crc = Crc32Update(0, body, vdb::kBodyCrcOffset);
    crc = Crc32Update(crc, records, recordsLength);
    if (crc != LoadLe32(body + vdb::kBodyCrcOffset))
        return kDatabaseDamaged;

    // First pass: validate every record and count the pattern elements.
    PatternElement scratch[kMaxPatternElements];
    uint32_t elementCount = 0;
    uint32_t at = 0;
    for (uint32_t i = 0; i < recordCount; ++i) {
        RecordView view{};
        if (!ReadRecord(records, recordsLength, &at, &view))
            return kDatabaseDamaged;
        if (view.type == vdb::kRecordPattern || view.type == vdb::kRecordBootSector) {
            Pattern pattern;
            const bool parsed = view.type == vdb::kRecordPattern
                                    ? ParsePattern(view.body, view.bodyLength, scratch, &pattern)
                                    : ParseBootPattern(view.body, view.bodyLength, scratch, &pattern);
            if (!parsed)
                return kDatabaseDamaged;
            elementCount += pattern.elementCount;
        }
    }
    // The records must fill recordsLength exactly; fewer records than declared bytes is damage.
    if (at != recordsLength)
        return kDatabaseDamaged;
    // An empty body allocates nothing. AddDatabaseImage then returns 0 and the caller keeps the
    // image.
    if (recordCount == 0) {
        *out = LoadedDatabase{};
        return 0;
    }

    // Second pass: the records are known to be sound; keep them.
    LoadedDatabase database{};
    database.signatures = static_cast<Signature*>(
        allocator.allocate(allocator.context, recordCount * static_cast<uint32_t>(sizeof(Signature))));
    if (elementCount != 0)
        database.elements = static_cast<PatternElement*>(
            allocator.allocate(allocator.context, elementCount * static_cast<uint32_t>(sizeof(PatternElement))));
    // Running out of memory is reported as kDatabaseDamaged. The image is still null here, so only
    // the arrays are released.
    if (database.signatures == nullptr || (elementCount != 0 && database.elements == nullptr)) {
        ReleaseDatabase(&database, allocator);
        return kDatabaseDamaged;
    }
    at = 0;
    uint32_t elementAt = 0;
    for (uint32_t i = 0; i < recordCount; ++i) {
        RecordView view{};
        // The first pass proved every call here succeeds, so the results are ignored. Elements are
        // handed out consecutively from one array, and elementAt ends at elementCount.
        ReadRecord(records, recordsLength, &at, &view);
        Signature& signature = database.signatures[i];
        signature.type = view.type;
        signature.kind = view.kind;
        signature.name = view.name;
        signature.recipe = view.recipe;
        signature.recipeLength = view.recipeLength;
        if (view.type == vdb::kRecordPattern) {
            ParsePattern(view.body, view.bodyLength, database.elements + elementAt, &signature.pattern);
            elementAt += signature.pattern.elementCount;
        } else if (view.type == vdb::kRecordBootSector) {
            ParseBootPattern(view.body, view.bodyLength, database.elements + elementAt, &signature.pattern);
            elementAt += signature.pattern.elementCount;
            signature.bootObjects = view.body[0];
            signature.bootCure = view.body[1];
            signature.bootSavedAt = LoadLe16(view.body + 2);
        } else {
            // A hash body holds a 32-bit size followed by a 64-bit hash.
            signature.fileSize = LoadLe32(view.body);
            signature.fileHash = LoadLe64(view.body + 4);
        }
    }
    database.signatureCount = recordCount;
    *out = database;
    return static_cast<int32_t>(recordCount);
}

int32_t AddDatabaseImage(SignatureStore* store, uint8_t* image, uint32_t length, const Allocator& allocator)
{
    const int32_t headerAt = FindDatabaseHeader(image, length);
    if (headerAt < 0)
        return kDatabaseDamaged;
    // headerAt + kHeaderLength fits within length because FindDatabaseHeader required the header
    // to fit.
    const uint32_t bodyAt = static_cast<uint32_t>(headerAt) + vdb::kHeaderLength;
    // A header alone that announces no records is an empty database.
    if (bodyAt == length && LoadLe32(image + headerAt + vdb::kRecordCountOffset) == 0)
        return 0;
    LoadedDatabase database{};
    const int32_t count = ParseDatabaseBody(image + bodyAt, length - bodyAt, allocator, &database);
    // Zero or negative means nothing was stored, and the image stays with the caller.
    if (count <= 0)
        return count;
    database.image = image;
    if (!store->databases.Append(allocator, database)) {
        database.image = nullptr;  // the caller keeps the image on failure
        ReleaseDatabase(&database, allocator);
        return kDatabaseDamaged;
    }
    store->signatureCount += database.signatureCount;
    return count;
}

void ReleaseDatabase(LoadedDatabase* database, const Allocator& allocator)
{
    if (database->signatures != nullptr)
        allocator.release(allocator.context, database->signatures);
    if (database->elements != nullptr)
        allocator.release(allocator.context, database->elements);
    if (database->image != nullptr)
        allocator.release(allocator.context, database->image);
    *database = LoadedDatabase{};
}

void ReleaseStore(SignatureStore* store, const Allocator& allocator)
{
    // Each database is released before the array holding them.
    for (uint32_t i = 0; i < store->databases.count; ++i)
        ReleaseDatabase(&store->databases.items[i], allocator);
    store->databases.Release(allocator);
    store->signatureCount = 0;
}

}  // namespace zeng
