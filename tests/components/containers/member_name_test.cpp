// tests/components/containers/member_name_test.cpp
// Member names as the member record carries them: names stored in UTF-8
// become the OEM code page's characters where it has them, one '_' per
// character elsewhere, and a cut never splits a character.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "components/engine/formats/member_name.h"

namespace containers_test {
namespace {

// A small OEM code page: three letters of code page 437, a character it
// shows as a control code, and a double-byte character (as code page 932 has).
uint32_t TestOemCharacter(uint32_t codePoint, char* out, uint32_t capacity)
{
    static const std::map<uint32_t, std::string> kPage = {
        {0xE9, "\x82"}, {0xFC, "\x81"}, {0xDF, "\xE1"}, {0x263A, "\x01"}, {0x3042, "\x82\xA0"}};
    const auto found = kPage.find(codePoint);
    if (found == kPage.end() || found->second.size() > capacity)
        return 0;
    std::memcpy(out, found->second.data(), found->second.size());
    return static_cast<uint32_t>(found->second.size());
}

class MemberName : public ::testing::Test {
protected:
    void TearDown() override { zeng::SetOemCharacterConverter(nullptr); }

    static std::string Copy(const std::string& name, bool utf8, uint32_t capacity = 64)
    {
        char out[64];
        std::memset(out, 0x7E, sizeof out);
        zeng::CopyMemberName(out, capacity, reinterpret_cast<const uint8_t*>(name.data()),
                             static_cast<uint32_t>(name.size()), utf8);
        return std::string(out);
    }
};

struct NameCase {
    const char* label;
    std::string stored;
    bool utf8;
    std::string expected;
};

TEST_F(MemberName, Utf8NamesBecomeTheOemPagesCharactersOrOneUnderscoreEach)
{
    zeng::SetOemCharacterConverter(&TestOemCharacter);
    // clang-format off
    const NameCase cases[] = {
        {"letters the page has", "caf\xC3\xA9-gr\xC3\xBC\xC3\x9F.txt", true, "caf\x82-gr\x81\xE1.txt"},
        {"Cyrillic, which it lacks", "\xD0\xA4\xD0\xB0.txt", true, "__.txt"},
        {"a character it shows as a control code", "a\xE2\x98\xBA.txt", true, "a_.txt"},
        {"a double-byte character", "\xE3\x81\x82.txt", true, "\x82\xA0.txt"},
        {"beyond the first plane", "\xF0\x9F\x98\x80.txt", true, "_.txt"},
        {"an overlong form", "\xE0\x80\xAE.txt", true, "_.txt"},
        {"a surrogate", "\xED\xA0\x80.txt", true, "_.txt"},
        {"a lone continuation byte", "a\x80" "b", true, "a_b"},
        {"a sequence cut by the end", "a\xC3", true, "a_"},
        {"control characters", "a\x01" "b\x7F", true, "a_b_"},
        {"without the UTF-8 flag, OEM bytes as they are", "caf\x82\xC3\xA9", false, "caf\x82\xC3\xA9"},
    };
    // clang-format on
    for (const NameCase& c : cases)
        EXPECT_EQ(Copy(c.stored, c.utf8), c.expected) << c.label;
}

TEST_F(MemberName, WithoutAConverterEveryNonAsciiCharacterOfAUtf8NameIsOneUnderscore)
{
    EXPECT_EQ(Copy("caf\xC3\xA9 \xE3\x81\x82.txt", true), "caf_ _.txt");
}

TEST_F(MemberName, TheCutNeverSplitsACharacter)
{
    zeng::SetOemCharacterConverter(&TestOemCharacter);
    const std::string hiragana = "\xE3\x81\x82";
    // Room for three bytes and the zero: "a", then the two bytes of one character.
    EXPECT_EQ(Copy("a" + hiragana + "b", true, 4), "a\x82\xA0");
    // Room for two bytes: the double-byte character does not fit whole.
    EXPECT_EQ(Copy("a" + hiragana + "b", true, 3), "a");
    EXPECT_EQ(Copy("\xC3\xA9\xC3\xA9", true, 2), "\x82");
}

}  // namespace
}  // namespace containers_test
