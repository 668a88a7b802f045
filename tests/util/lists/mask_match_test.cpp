// tests/util/lists/mask_match_test.cpp
// Both mask matchers against tables of masks and names.
#include <gtest/gtest.h>

#include <string>

#include "util/lists/mask_match.h"

namespace {

// Many stars against a long run of the same character: slow for a naive
// backtracking matcher, and never a match.
const std::string kManyA(200, 'a');

// One table row: a mask, a name, and whether the mask should accept the name.
struct MaskCase {
    const char* mask;
    const char* name;
    bool matches;
};

class WildMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(WildMaskTest, DecidesAsTheListRuleSays)
{
    const MaskCase& c = GetParam();
    // Both strings go into the failure message, so the failing row is named.
    EXPECT_EQ(WildMaskMatches(c.mask, c.name), c.matches) << c.mask << " vs " << c.name;
}

// List rule: case is ignored, ? takes exactly one character, . is literal, and the mask must cover
// the whole name, so "base.vdb.bak" fails "*.vdb"; the long run of a must still end in a no.
INSTANTIATE_TEST_SUITE_P(
    Table, WildMaskTest,
    ::testing::Values(MaskCase{"*.EXE", "SETUP.EXE", true}, MaskCase{"*.EXE", "A.B.EXE", true},
                      MaskCase{"*.EXE", "SETUP", false}, MaskCase{"*.exe", "setup.EXE", true},
                      MaskCase{"CL*", "CLASS", true}, MaskCase{"CL*", "CL", true}, MaskCase{"CL*", "C", false},
                      MaskCase{"R??", "R01", true}, MaskCase{"R??", "R1", false}, MaskCase{"R??", "R012", false},
                      MaskCase{"*.vdb", "today.VDB", true}, MaskCase{"*.vdb", "base.vdb.bak", false},
                      MaskCase{"*", "", true}, MaskCase{"", "", true}, MaskCase{"", "A", false},
                      MaskCase{"?", "", false}, MaskCase{"a*b*c", "aXbYc", true}, MaskCase{"a*b*c", "abcb", false},
                      MaskCase{"*a*a*a*a*a*a*a*a*b", kManyA.c_str(), false},
                      MaskCase{"**x", "x", true}, MaskCase{"*?", "", false}, MaskCase{"*?", "z", true},
                      MaskCase{"EXE", "EXEC", false}, MaskCase{"OV?", "OVL", true}, MaskCase{"THE*", "THEME", true},
                      MaskCase{"a.b", "aXb", false}));

class WalkMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(WalkMaskTest, DecidesAsTheWalkRuleSays)
{
    const MaskCase& c = GetParam();
    EXPECT_EQ(WalkMaskMatches(c.mask, c.name), c.matches) << c.mask << " vs " << c.name;
}

// Walk rule: "*.*" accepts a name without a dot and even an empty one, case is ignored, and the
// whole name must still be covered, as "notes.txt.bak" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, WalkMaskTest,
    ::testing::Values(MaskCase{"*.*", "README", true}, MaskCase{"*.*", "", true}, MaskCase{"*.c", "a.b.c", true},
                      MaskCase{"*.c", "a.b.cc", false}, MaskCase{"*.C", "x.c", true}, MaskCase{"*", "anything", true},
                      MaskCase{"?", "", false}, MaskCase{"a?c", "abc", true}, MaskCase{"a?c", "ac", false},
                      MaskCase{"abc", "ABC", true}, MaskCase{"abc", "abcd", false}, MaskCase{"", "", true},
                      MaskCase{"*.txt", "notes.txt", true}, MaskCase{"*.txt", "notes.txt.bak", false},
                      MaskCase{"*.*x", "a.bx", true},
                      // The character after a star is looked for literally, so a star before `?`
                      // or a second star needs that very character in the name.
                      MaskCase{"*?", "abc", false}, MaskCase{"*?", "ab?", true}, MaskCase{"a**", "abc", false},
                      MaskCase{"x*y*z", "xAyByCz", true}, MaskCase{"x*y*z", "xAyBz", true},
                      MaskCase{"x*y*z", "xAz", false},
                      MaskCase{"*a*a*a*a*a*a*a*a*b", kManyA.c_str(), false}));

}  // namespace
