// components/engine/cure_recipe.h
// Cure recipes of database records: restore original bytes at offsets, cut
// the file to its original length, or delete the object. The engine applies
// them to a file through the host; tests apply them to buffers.
//
// A recipe that would leave the file as it is cannot cure it: the program
// scans a cured file again and repeats while the engine says "cured", so
// answering "cured" for a change-nothing cure would loop for ever.
#pragma once

#include <stdint.h>

namespace zeng {

// Where a recipe is applied. Every function returns 0 on success, -1 on failure.
struct CureTarget {
    int32_t (*readAt)(void* context, uint32_t offset, uint8_t* bytes, uint32_t length);
    int32_t (*writeAt)(void* context, uint32_t offset, const uint8_t* bytes, uint32_t length);
    int32_t (*setLength)(void* context, uint32_t length);
    void* context;
};

// Whether the recipe bytes are well formed (used when a database is read).
// An empty recipe is well formed: the detection is incurable.
bool IsRecipeWellFormed(const uint8_t* recipe, uint32_t length);

bool RecipeDeletes(const uint8_t* recipe, uint32_t length);

// Whether the recipe fits a file of `fileSize` bytes (every restore inside
// the file as it is at that step, every cut no longer than the file) and
// changes at least one byte or the length. Reads through `target`.
bool RecipeAppliesTo(const uint8_t* recipe, uint32_t length, uint32_t fileSize, const CureTarget& target);

// Applies the steps in order; 0, or -1 at the first step that fails.
int32_t ApplyRecipe(const uint8_t* recipe, uint32_t length, const CureTarget& target);

}  // namespace zeng
