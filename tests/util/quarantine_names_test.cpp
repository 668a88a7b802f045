// tests/util/quarantine_names_test.cpp
#include "util/quarantine_names.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// The expected names show the base name padded with underscores to eight characters, with its last
// character replaced by a counter digit; for example "a" becomes "a______0".
TEST(MakeNameUnique, PadsTheBaseNameAndCountsFromItsEnd)
{
    std::set<std::string> existing = {"Q\\a.exe"};
    const auto exists = [&existing](const std::string& path) { return existing.count(path) != 0; };

    std::string name = "Q\\a.exe";
    ASSERT_TRUE(MakeNameUnique(&name, exists));
    EXPECT_EQ(name, "Q\\a______0.exe");
    existing.insert(name);

    name = "Q\\a.exe";
    ASSERT_TRUE(MakeNameUnique(&name, exists));
    EXPECT_EQ(name, "Q\\a______1.exe");

    // Every variant with the last character 0 to 9 is marked as existing, so the next call has to
    // count in the character before the last.
    for (char digit = '0'; digit <= '9'; ++digit)
        existing.insert(std::string("Q\\a______") + digit + ".exe");
    name = "Q\\a.exe";
    ASSERT_TRUE(MakeNameUnique(&name, exists));
    EXPECT_EQ(name, "Q\\a_____09.exe");  // the last stays 9 while the one before runs

    name = "Q\\free.exe";
    ASSERT_TRUE(MakeNameUnique(&name, exists));
    EXPECT_EQ(name, "Q\\free.exe");  // a name that does not exist stays
}

TEST(MakeNameUnique, FailsInsteadOfReusingAnExistingName)
{
    const auto everything = [](const std::string&) { return true; };
    std::string name = "Q\\a.exe";
    // When every candidate name exists, the call returns false and the name is left as it was.
    EXPECT_FALSE(MakeNameUnique(&name, everything));
    EXPECT_EQ(name, "Q\\a.exe");
}

TEST(DescriptionLine, PadsShortNamesAndQuotesTheOthers)
{
    // Names of up to 12 characters are padded to a 12-character column and followed by one space.
    // A 13-character name or a name with a blank is quoted instead.
    EXPECT_EQ(DescriptionLine("y.com", "C:\\src\\y.com"), "y.com        C:\\src\\y.com\n");
    EXPECT_EQ(DescriptionLine("abcdefgh.exe", "C:\\x"), "abcdefgh.exe C:\\x\n");
    EXPECT_EQ(DescriptionLine("abcdefghi.exe", "C:\\x"), "\"abcdefghi.exe\" C:\\x\n");
    EXPECT_EQ(DescriptionLine("a b.exe", "C:\\a b.exe"), "\"a b.exe\" C:\\a b.exe\n");
}

}  // namespace
}  // namespace zorva
