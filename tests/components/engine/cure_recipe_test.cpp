// tests/components/engine/cure_recipe_test.cpp
// Cure recipes applied to buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "components/engine/cure_recipe.h"
#include "components/engine/vdb_format.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace vdb = zeng::vdb;

// Stands in for a file: a recipe reaches it only through the three callbacks below, and writes
// counts the successful WriteAt calls, so a test can tell how far a recipe got.
struct Buffer {
    Bytes data;
    int writes = 0;
};

int32_t ReadAt(void* context, uint32_t offset, uint8_t* bytes, uint32_t length)
{
    Buffer* b = static_cast<Buffer*>(context);
    // Testing the offset first and then the length against what remains avoids the wrap that
    // offset + length could take in 32 bits; for example, offset 0xFFFFFFF0 with length 4 fails on
    // the first test instead of being summed. Any range not wholly inside the data gives -1.
    if (offset > b->data.size() || length > b->data.size() - offset)
        return -1;
    std::memcpy(bytes, b->data.data() + offset, length);
    return 0;
}

int32_t WriteAt(void* context, uint32_t offset, const uint8_t* bytes, uint32_t length)
{
    Buffer* b = static_cast<Buffer*>(context);
    if (offset > b->data.size() || length > b->data.size() - offset)
        return -1;
    std::memcpy(b->data.data() + offset, bytes, length);
    // Counted only after the copy, so a refused range leaves the count as it was.
    ++b->writes;
    return 0;
}

int32_t SetLength(void* context, uint32_t length)
{
    // Growing zero-fills and shrinking drops the tail; this callback never reports failure.
    static_cast<Buffer*>(context)->data.resize(length);
    return 0;
}

zeng::CureTarget TargetOf(Buffer* buffer)
{
    // The fields go in the order CureTarget declares them: read, write, set length, then the
    // context handed back to each callback.
    return zeng::CureTarget{&ReadAt, &WriteAt, &SetLength, buffer};
}

Bytes Restore(uint32_t offset, const Bytes& bytes)
{
    // A restore step is the opcode, the offset as 4 little-endian bytes, the byte count as 2
    // little-endian bytes, then the bytes; Restore(300, two bytes) gives the opcode, 2C 01 00 00,
    // 02 00 and the two bytes. A count above 65535 loses its high bits.
    Bytes step = {vdb::kCureRestore, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                  static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24),
                  static_cast<uint8_t>(bytes.size()), static_cast<uint8_t>(bytes.size() >> 8)};
    step.insert(step.end(), bytes.begin(), bytes.end());
    return step;
}

Bytes Truncate(uint32_t length)
{
    // A truncate step is the opcode followed by the new length as 4 little-endian bytes.
    return {vdb::kCureTruncate, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
            static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
}

Bytes Steps(std::initializer_list<Bytes> steps)
{
    // A recipe is the plain concatenation of its steps, with no header and no step count.
    Bytes recipe;
    for (const Bytes& step : steps)
        recipe.insert(recipe.end(), step.begin(), step.end());
    return recipe;
}

TEST(CureRecipe, RestoreAndTruncateGiveBackTheCleanFile)
{
    Bytes clean(700);
    for (size_t i = 0; i < clean.size(); ++i)
        clean[i] = static_cast<uint8_t>(i * 13);
    Buffer infected{clean};
    std::memcpy(infected.data.data(), "JUMP", 4);
    std::memcpy(infected.data.data() + 300, "XX", 2);
    // The infected buffer is now 1200 bytes: two patched ranges plus 500 appended bytes, undone
    // below by two restores and a cut back to 700.
    infected.data.insert(infected.data.end(), 500, 0xCC);
    const Bytes recipe = Steps({Restore(0, Bytes(clean.begin(), clean.begin() + 4)),
                                Restore(300, Bytes(clean.begin() + 300, clean.begin() + 302)), Truncate(700)});
    ASSERT_TRUE(zeng::IsRecipeWellFormed(recipe.data(), static_cast<uint32_t>(recipe.size())));
    EXPECT_FALSE(zeng::RecipeDeletes(recipe.data(), static_cast<uint32_t>(recipe.size())));
    const zeng::CureTarget target = TargetOf(&infected);
    ASSERT_TRUE(zeng::RecipeAppliesTo(recipe.data(), static_cast<uint32_t>(recipe.size()),
                                      static_cast<uint32_t>(infected.data.size()), target));
    // 0 is success; the buffer must then equal the clean bytes exactly.
    EXPECT_EQ(zeng::ApplyRecipe(recipe.data(), static_cast<uint32_t>(recipe.size()), target), 0);
    EXPECT_EQ(infected.data, clean);
}

TEST(CureRecipe, RecipesThatDoNotFitOrChangeNothingAreRefused)
{
    const Bytes file(100, 'a');
    struct Case {
        const char* label;
        Bytes recipe;
        bool applies;
    };
    // The file is 100 bytes: a restore at 96 ends exactly at 100 and fits, while one at 97 would
    // end at 101. Steps that leave the file as it was are refused. A step after a truncate is
    // checked against the cut length: 48 + 4 = 52 is past 50, while 46 + 4 = 50 fits.
    const Case cases[] = {
        {"restore inside", Restore(96, Bytes(4, 'b')), true},
        {"restore past the end", Restore(97, Bytes(4, 'b')), false},
        {"restore far past the end", Restore(0xFFFFFFF0u, Bytes(4, 'b')), false},
        {"truncate shorter", Truncate(50), true},
        {"truncate longer", Truncate(101), false},
        {"restore of the bytes already there", Restore(10, Bytes(4, 'a')), false},
        {"truncate to the same length", Truncate(100), false},
        {"restore after the cut, outside", Steps({Truncate(50), Restore(48, Bytes(4, 'b'))}), false},
        {"restore after the cut, inside", Steps({Truncate(50), Restore(46, Bytes(4, 'b'))}), true},
        {"delete", Bytes{vdb::kCureDelete}, true},
    };
    for (const Case& c : cases) {
        Buffer buffer{file};
        ASSERT_TRUE(zeng::IsRecipeWellFormed(c.recipe.data(), static_cast<uint32_t>(c.recipe.size()))) << c.label;
        EXPECT_EQ(zeng::RecipeAppliesTo(c.recipe.data(), static_cast<uint32_t>(c.recipe.size()), 100,
                                        TargetOf(&buffer)),
                  c.applies)
            << c.label;
        // Checking may read through the target, but it must leave the bytes untouched.
        EXPECT_EQ(buffer.data, file) << c.label << ": checking must not write";
    }
}

TEST(CureRecipe, MalformedRecipesAreRejected)
{
    // A restore of 4097 bytes still fits the 2-byte count, so only the step-length rule can refuse
    // it; likewise 17 truncate steps are refused only by the step-count rule.
    Bytes longRestore = Restore(0, Bytes(4097, 'x'));
    Bytes tooMany;
    for (int i = 0; i < 17; ++i) {
        const Bytes step = Truncate(100 - i);
        tooMany.insert(tooMany.end(), step.begin(), step.end());
    }
    struct Case {
        const char* label;
        Bytes recipe;
    };
    // A zero-byte restore is malformed, and so is a restore that announces 5 bytes but carries 1;
    // a delete must be the only step, whether other steps come before it or after it.
    const Case cases[] = {
        {"unknown step", Bytes{9}},
        {"restore cut short", Bytes{vdb::kCureRestore, 0, 0, 0}},
        {"restore without bytes", Restore(0, Bytes())},
        {"restore bytes missing", Bytes{vdb::kCureRestore, 0, 0, 0, 0, 5, 0, 'a'}},
        {"restore longer than allowed", longRestore},
        {"truncate cut short", Bytes{vdb::kCureTruncate, 1, 2}},
        {"delete with more", Steps({Bytes{vdb::kCureDelete}, Truncate(5)})},
        {"delete after more", Steps({Truncate(5), Bytes{vdb::kCureDelete}})},
        {"too many steps", tooMany},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(zeng::IsRecipeWellFormed(c.recipe.data(), static_cast<uint32_t>(c.recipe.size()))) << c.label;
    EXPECT_TRUE(zeng::IsRecipeWellFormed(nullptr, 0));  // no recipe: incurable, but well formed
}

TEST(CureRecipe, FailingWriteStopsTheRecipe)
{
    Buffer buffer{Bytes(10, 'a')};
    zeng::CureTarget target = TargetOf(&buffer);
    // A captureless lambda converts to the plain function pointer the target holds; with it, the
    // truncate step fails.
    target.setLength = [](void*, uint32_t) -> int32_t { return -1; };
    const Bytes recipe = Steps({Restore(0, Bytes(2, 'b')), Truncate(5), Restore(2, Bytes(2, 'c'))});
    EXPECT_EQ(zeng::ApplyRecipe(recipe.data(), static_cast<uint32_t>(recipe.size()), target), -1);
    // Only the first restore wrote: the failing truncate ended the recipe, so the second restore
    // never ran.
    EXPECT_EQ(buffer.writes, 1);
}

}  // namespace
