// components/engine/cure_recipe.cpp
#include "components/engine/cure_recipe.h"

#include "components/engine/byte_util.h"
#include "components/engine/engine_limits.h"
#include "components/engine/vdb_format.h"

namespace zeng {

namespace {

// One decoded step. bytes points into the recipe itself, so a Step is usable only while the recipe
// buffer is.
struct Step {
    uint8_t kind;
    uint32_t offset;  // restore: where; truncate: the new length
    uint32_t length;  // restore: byte count
    const uint8_t* bytes;
};

// Reads the step at `*at`; false when the recipe ends there or is malformed
// (then *malformed is set).
bool NextStep(const uint8_t* recipe, uint32_t length, uint32_t* at, Step* step, bool* malformed)
{
    *malformed = false;
    if (*at >= length)
        return false;
    // left counts the bytes after the kind byte. A restore is the kind, a 4-byte little-endian
    // offset, a 2-byte length, then the bytes. For example, length 3 needs left >= 9 and advances
    // at by 10.
    const uint32_t left = length - *at - 1;
    const uint8_t* p = recipe + *at + 1;
    Step parsed{};
    parsed.kind = recipe[*at];
    switch (parsed.kind) {
    case vdb::kCureRestore:
        if (left < 6) {
            *malformed = true;
            return false;
        }
        parsed.offset = LoadLe32(p);
        parsed.length = LoadLe16(p + 4);
        // left - 6 cannot wrap because left >= 6 was checked. A zero length, a length above
        // kMaxRestoreLength, or bytes running past the recipe's end are malformed.
        if (parsed.length == 0 || parsed.length > kMaxRestoreLength || left - 6 < parsed.length) {
            *malformed = true;
            return false;
        }
        parsed.bytes = p + 6;
        *at += 1 + 6 + parsed.length;
        break;
    case vdb::kCureTruncate:
        if (left < 4) {
            *malformed = true;
            return false;
        }
        parsed.offset = LoadLe32(p);
        *at += 1 + 4;
        break;
    case vdb::kCureDelete:
        *at += 1;
        break;
    default:
        *malformed = true;
        return false;
    }
    *step = parsed;
    return true;
}

}  // namespace

// Every step is walked. More than kMaxCureSteps steps, or a malformed step, fails. A delete is
// accepted only as the sole step, and an empty recipe has no steps and passes.
bool IsRecipeWellFormed(const uint8_t* recipe, uint32_t length)
{
    uint32_t at = 0;
    uint32_t steps = 0;
    bool deletes = false;
    bool malformed = false;
    Step step;
    while (NextStep(recipe, length, &at, &step, &malformed)) {
        ++steps;
        deletes = deletes || step.kind == vdb::kCureDelete;
        if (steps > kMaxCureSteps)
            return false;
    }
    if (malformed)
        return false;
    return !deletes || steps == 1;
}

// Looking only at the first byte suffices for a recipe IsRecipeWellFormed accepted, where a delete
// can only be the sole step.
bool RecipeDeletes(const uint8_t* recipe, uint32_t length)
{
    return length != 0 && recipe[0] == vdb::kCureDelete;
}

bool RecipeAppliesTo(const uint8_t* recipe, uint32_t length, uint32_t fileSize, const CureTarget& target)
{
    uint32_t at = 0;
    // size follows the length that earlier cuts leave, so a later restore is checked against the
    // shortened file.
    uint32_t size = fileSize;
    bool changes = false;
    bool malformed = false;
    Step step;
    uint8_t current[256];  // small: the DLL's stack frames stay below one page
    while (NextStep(recipe, length, &at, &step, &malformed)) {
        if (step.kind == vdb::kCureDelete)
            return true;
        if (step.kind == vdb::kCureTruncate) {
            if (step.offset > size)
                return false;
            // A cut to the current length changes nothing. For example, cutting a 1000-byte file
            // to 1000 leaves changes unset.
            changes = changes || step.offset < size;
            size = step.offset;
            continue;
        }
        if (step.offset > size || step.length > size - step.offset)
            return false;
        // Compares the file with the restore bytes in pieces of up to 256 bytes. Once any
        // difference is found, later restores are only bounds-checked and not read.
        for (uint32_t done = 0; !changes && done < step.length;) {
            const uint32_t piece = step.length - done < sizeof(current) ? step.length - done : sizeof(current);
            if (target.readAt(target.context, step.offset + done, current, piece) != 0)
                return false;
            changes = !BytesEqual(current, step.bytes + done, piece);
            done += piece;
        }
    }
    // A recipe that reaches its end with nothing changed does not apply, and neither does an empty
    // one.
    return !malformed && changes;
}

// Steps change the target in order, so a failure partway leaves earlier steps applied. A delete
// step has no action here, leaves done at -1 and makes the call return -1.
int32_t ApplyRecipe(const uint8_t* recipe, uint32_t length, const CureTarget& target)
{
    uint32_t at = 0;
    bool malformed = false;
    Step step;
    while (NextStep(recipe, length, &at, &step, &malformed)) {
        int32_t done = -1;
        if (step.kind == vdb::kCureRestore)
            done = target.writeAt(target.context, step.offset, step.bytes, step.length);
        else if (step.kind == vdb::kCureTruncate)
            done = target.setLength(target.context, step.offset);
        if (done != 0)
            return -1;
    }
    return malformed ? -1 : 0;
}

}  // namespace zeng
