// tests/system/profiles/profile_environment_test.cpp
// Another user's variables expanded as that user sees them, and SID texts.
#include <gtest/gtest.h>

#include "system/profiles/profile_environment.h"

namespace zorva::profiles {
namespace {

// The process's own environment as these tests give it. It matches three names in any case and
// returns an empty string for every other name.
std::string Process(const std::string& name)
{
    if (LowerAscii(name) == "systemroot")
        return "c:\\windows";
    if (LowerAscii(name) == "userprofile")
        return "c:\\users\\scanner";
    if (LowerAscii(name) == "temp")
        return "c:\\users\\scanner\\temp";
    return {};
}

TEST(ProfileEnvironmentTest, TheUsersOwnValuesBeforeTheProcesss)
{
    Environment environment;
    environment["TEMP"] = "%USERPROFILE%\\Local Settings\\Temp";
    environment["Tools"] = "%SystemRoot%\\tools";
    environment["A"] = "%B%";
    environment["B"] = "%A%";
    const std::pair<const char*, const char*> cases[] = {
        {"%temp%\\x.exe", "c:\\users\\second\\Local Settings\\Temp\\x.exe"},
        {"%USERPROFILE%\\run.exe", "c:\\users\\second\\run.exe"},
        {"%tools%\\t.exe", "c:\\windows\\tools\\t.exe"},
        {"%unknown%\\x.exe", "%unknown%\\x.exe"},
        {"100% sure", "100% sure"},
        {"%A%", "%A%"},  // a cycle ends with the process's value (none here: the reference stays)
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ExpandForProfile(text, environment, "c:\\users\\second", Process), expected) << text;
    // Expansion writes the process's value into the map it is given, so the caller's Environment
    // grows.
    EXPECT_EQ(environment["SystemRoot"], "c:\\windows") << "a value from outside is kept in the map";
}

// Each 12-character reference becomes the 10-character "c:\\windows", so the output must not grow
// past the input plus 64 references' worth. The prefix check shows that at least the first two
// references were expanded.
TEST(ProfileEnvironmentTest, ManyReferencesAreBounded)
{
    Environment environment;
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "%systemroot%";
    const std::string expanded = ExpandForProfile(text, environment, "c:\\p", Process);
    EXPECT_LT(expanded.size(), 64 * 12 + text.size());
    EXPECT_EQ(expanded.substr(0, 20), "c:\\windowsc:\\windows");
}

TEST(SidTextTest, AuthorityAndUnsignedSubAuthorities)
{
    // The six authority bytes read big-endian: {0,0,0,0,0,5} gives 5 and {0,0,0,1,0,0} gives
    // 65536. 3000000000 must print unsigned because it is above the signed 32-bit maximum.
    const uint8_t nt[6] = {0, 0, 0, 0, 0, 5};
    EXPECT_EQ(SidText(nt, {21, 1, 2, 3, 1001}), "S-1-5-21-1-2-3-1001");
    EXPECT_EQ(SidText(nt, {21, 3000000000u}), "S-1-5-21-3000000000");
    const uint8_t wide[6] = {0, 0, 0, 1, 0, 0};
    EXPECT_EQ(SidText(wide, {}), "S-1-65536");
}

}  // namespace
}  // namespace zorva::profiles
