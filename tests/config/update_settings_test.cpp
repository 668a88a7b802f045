// tests/config/update_settings_test.cpp
// The updater's registry values against the INI buffers of the same settings,
// on the in-memory registry.
#include <string>

#include "config/settings_fixture.h"
#include "config/update_settings.h"

namespace zorva::config::testing {
namespace {

// Every registry access in these tests goes to the local-machine root, under the updater key path.
constexpr RegistryRoot kMachine = RegistryRoot::kLocalMachine;

class UpdateSettingsTest : public SettingsTest {
protected:
    const std::string& KeyPath() const { return RunState().updaterKeyPath; }
    void Put(const std::string& name, const std::string& data) { platform.PutString(kMachine, KeyPath(), name, data); }
    // Reads a string value and records a failure naming that value when it cannot be read.
    std::string Get(const std::string& name)
    {
        std::string data;
        EXPECT_TRUE(platform.GetString(kMachine, KeyPath(), name, &data)) << name;
        return data;
    }
    std::string Ini() { return IniText(); }
    bool IniHas(const std::string& line) { return IniText().find(line + "\r\n") != std::string::npos; }
};

TEST(ScramblePasswordTest, PadsTo64BytesAndAddsTheValueName)
{
    // Each stored byte is the text byte plus the name byte at the same index modulo the name
    // length, with the sum wrapping in an unsigned char. Text shorter than 64 bytes is padded with
    // bytes that add nothing, so byte 2 of "ab" under "Key" is plain 'y', and byte 3 starts the
    // name again at 'K'.
    std::string stored = ScramblePassword("ab", "Key");
    ASSERT_EQ(stored.size(), 64u);
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), static_cast<unsigned char>('a' + 'K'));
    EXPECT_EQ(static_cast<unsigned char>(stored[1]), static_cast<unsigned char>('b' + 'e'));
    EXPECT_EQ(static_cast<unsigned char>(stored[2]), static_cast<unsigned char>('y'));      // padding + name
    EXPECT_EQ(static_cast<unsigned char>(stored[3]), static_cast<unsigned char>('K'));      // name wraps
    // Byte 63 takes name index 63 % 3, which is 0, so it holds 'K'.
    EXPECT_EQ(static_cast<unsigned char>(stored[63]), static_cast<unsigned char>("Key"[63 % 3]));
    EXPECT_EQ(UnscramblePassword(stored, "Key"), "ab");
}

TEST(ScramblePasswordTest, RoundTripsEveryByteAndLongTexts)
{
    std::string text;
    for (int i = 1; i < 256; ++i)
        text += static_cast<char>(i);  // 255 bytes: longer than the padding, with wrap-around sums
    std::string stored = ScramblePassword(text, "UrlPassword");
    EXPECT_EQ(stored.size(), text.size());
    EXPECT_NE(stored, text);
    EXPECT_EQ(UnscramblePassword(stored, "UrlPassword"), text);
    // An empty text stays empty instead of being padded to 64 bytes.
    EXPECT_EQ(ScramblePassword("", "UrlPassword"), "");
    EXPECT_EQ(UnscramblePassword("", "UrlPassword"), "");
}

TEST_F(UpdateSettingsTest, WithoutTheKeyNothingChanges)
{
    ReadIni("[Windows]\r\nUpdateURL = http://ini\r\n");
    // Without the updater key, ReadUpdateSettings returns false and the INI value stays in place.
    EXPECT_FALSE(ReadUpdateSettings());
    EXPECT_STREQ(Settings().UpdateURL, "http://ini");
}

TEST_F(UpdateSettingsTest, StoredValuesReplaceTheIniKeys)
{
    ReadIni("[Windows]\r\nUpdateURL = http://ini\r\nUserName = iniuser\r\nPassword = inipass\r\n"
            "ProxyUserName = inipu\r\n");
    Put("UpdateUrl", "http://registry");
    // The password is stored scrambled under its own value name, so the read must unscramble it
    // back to regpass.
    Put("UrlPassword", ScramblePassword("regpass", "UrlPassword"));
    Put("ProxyMode", "UserProxy");
    Put("UpdateProxy", "proxy:8080");
    platform.PutDword(kMachine, KeyPath(), "ShowTrayIcon", 0);
    EXPECT_TRUE(ReadUpdateSettings());

    // Settings found in the registry are replaced by kObsoleteParameter in the INI buffers, while
    // UserName, which is absent from the registry, keeps its INI value.
    EXPECT_STREQ(Settings().UpdateURL, kObsoleteParameter);
    EXPECT_STREQ(Settings().Password, kObsoleteParameter);
    EXPECT_STREQ(Settings().UserName, "iniuser");  // not in the registry: the INI keeps it
    EXPECT_EQ(UpdaterRegistryValues().UpdateUrl, "http://registry");
    EXPECT_EQ(UpdaterRegistryValues().UrlPassword, "regpass");
    EXPECT_EQ(UpdaterRegistryValues().ProxyMode, kProxyUser);
    EXPECT_EQ(Settings().ShowTrayIcon, 0);

    // The next save leaves the keys the registry holds out of the INI file.
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    EXPECT_EQ(Ini().find("UpdateURL"), std::string::npos);
    EXPECT_EQ(Ini().find("\r\nPassword ="), std::string::npos);
    EXPECT_EQ(Ini().find("ProxyMode"), std::string::npos);
    EXPECT_TRUE(IniHas("UserName = \"iniuser\""));
    // The kObsoleteParameter marker itself never reaches the file.
    EXPECT_EQ(Ini().find(kObsoleteParameter), std::string::npos);
}

struct ProxyCase {
    const char* storedMode;  // null: no value
    const char* storedProxy;
    int expectedMode;
};

class ProxyModeTest : public UpdateSettingsTest, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ProxyModeTest, DerivesTheModeFromWhatIsStored)
{
    const ProxyCase& c = GetParam();
    Put("UpdateUrl", "u");
    // UpdateUrl is written first so that the key exists for ReadUpdateSettings; the mode and proxy
    // values are then stored or left out, row by row.
    if (c.storedMode)
        Put("ProxyMode", c.storedMode);
    if (c.storedProxy)
        Put("UpdateProxy", c.storedProxy);
    ASSERT_TRUE(ReadUpdateSettings());
    ASSERT_TRUE(WriteUpdateSettings());
    const char* words[] = {"Direct", "IEProxy", "UserProxy"};
    // The write stores the mode that the read derived, as one of three words; the array is indexed
    // by the expected mode constant.
    EXPECT_EQ(Get("ProxyMode"), words[c.expectedMode]);
}

// An explicit Direct stays Direct, and IEProxy with a proxy stays IE. A proxy without a mode gives
// the user proxy. UserProxy needs a non-empty proxy and otherwise falls back to Direct. With
// neither value stored, the mode is IE.
INSTANTIATE_TEST_SUITE_P(Table, ProxyModeTest,
                         ::testing::Values(ProxyCase{"Direct", nullptr, kProxyDirect},
                                           ProxyCase{"IEProxy", "p:1", kProxyIE},
                                           ProxyCase{nullptr, "p:1", kProxyUser},
                                           ProxyCase{"UserProxy", "p:1", kProxyUser},
                                           ProxyCase{"UserProxy", nullptr, kProxyDirect},
                                           ProxyCase{"UserProxy", "", kProxyDirect},
                                           ProxyCase{nullptr, nullptr, kProxyIE}));

TEST_F(UpdateSettingsTest, WriteMovesTheIniValuesIntoTheRegistry)
{
    ReadIni("[Windows]\r\nUpdateURL = http://ini\r\nUserName = u1\r\nPassword = p1\r\nProxyMode = Direct\r\n"
            "ProxyUserName = pu\r\nProxyPassword = pp\r\nShowTrayIcon = No\r\n");
    // The read fails for lack of a key, but the write creates the key and copies the INI values
    // under the registry names, scrambling each password with its own value name.
    EXPECT_FALSE(ReadUpdateSettings());
    EXPECT_TRUE(WriteUpdateSettings());
    EXPECT_EQ(Get("UpdateUrl"), "http://ini");
    EXPECT_EQ(Get("UrlUser"), "u1");
    EXPECT_EQ(UnscramblePassword(Get("UrlPassword"), "UrlPassword"), "p1");
    EXPECT_NE(Get("UrlPassword"), "p1");
    EXPECT_EQ(Get("ProxyMode"), "Direct");
    EXPECT_EQ(Get("ProxyUser"), "pu");
    EXPECT_EQ(UnscramblePassword(Get("ProxyPassword"), "ProxyPassword"), "pp");
    // Direct mode leaves UpdateProxy stored as an empty string.
    EXPECT_EQ(Get("UpdateProxy"), "");
    // Starts at 7, so a ReadDword that wrote nothing would fail the check against 0.
    uint32_t tray = 7;
    auto key = platform.OpenRegistryKey(kMachine, KeyPath(), RegistryAccess::kRead, nullptr);
    ASSERT_TRUE(key && key->ReadDword("ShowTrayIcon", &tray));
    EXPECT_EQ(tray, 0u);

    // The INI file loses the six keys; the registry is now their home.
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    // The leading CRLF anchors each name to the start of a line, so "Password =" does not also
    // match inside "ProxyPassword =".
    for (const char* name : {"UpdateURL", "UserName", "Password", "ProxyMode", "ProxyUserName", "ProxyPassword"})
        EXPECT_EQ(Ini().find("\r\n" + std::string(name) + " ="), std::string::npos) << name;

    // A second write keeps the values.
    EXPECT_TRUE(WriteUpdateSettings());
    EXPECT_EQ(Get("UpdateUrl"), "http://ini");
    EXPECT_EQ(UnscramblePassword(Get("UrlPassword"), "UrlPassword"), "p1");
}

TEST_F(UpdateSettingsTest, KeyThatCannotBeCreatedLeavesTheIniFileWithTheUpdateSettings)
{
    ReadIni("[Windows]\r\nUpdateURL = http://ini\r\nPassword = secret\r\nProxyMode = UserProxy\r\n");
    platform.failKeyCreation = true;
    // With the key impossible to create, the write returns false and the update settings stay in
    // the INI buffers, so the file keeps all three keys.
    EXPECT_FALSE(WriteUpdateSettings());
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    EXPECT_TRUE(IniHas("UpdateURL = \"http://ini\""));
    EXPECT_TRUE(IniHas("Password = \"secret\""));
    EXPECT_TRUE(IniHas("ProxyMode = UserProxy"));
}

TEST_F(UpdateSettingsTest, KeyDeletedSinceReadingGivesTheValuesBackToTheIniFile)
{
    Put("UpdateUrl", "http://registry");
    Put("ProxyMode", "Direct");
    ASSERT_TRUE(ReadUpdateSettings());
    // The key vanishes after a successful read and cannot be recreated. The values taken from the
    // registry are therefore handed back to the settings in place of kObsoleteParameter and
    // written into the file.
    platform.DeleteRegistryKey(kMachine, KeyPath());
    platform.failKeyCreation = true;
    EXPECT_FALSE(WriteUpdateSettings());
    EXPECT_STREQ(Settings().UpdateURL, "http://registry");
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    EXPECT_TRUE(IniHas("UpdateURL = \"http://registry\""));
    EXPECT_TRUE(IniHas("ProxyMode = Direct"));
}

TEST_F(UpdateSettingsTest, AFailedValueOfANewKeyKeepsTheIniValues)
{
    ReadIni("[Windows]\r\nUserName = someone\r\n");
    // Only the UrlPassword value fails, yet the whole write returns false, and UserName stays in
    // both the settings and the file rather than moving to the partly written new key.
    platform.failValueWrites = {"UrlPassword"};
    EXPECT_FALSE(WriteUpdateSettings());
    EXPECT_STREQ(Settings().UserName, "someone");
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    EXPECT_TRUE(IniHas("UserName = \"someone\""));
}

TEST_F(UpdateSettingsTest, AnExistingKeyThatRefusesWritesKeepsItsValues)
{
    Put("UpdateUrl", "http://registry");
    ASSERT_TRUE(ReadUpdateSettings());
    // The key still exists but cannot be opened for writing. The settings keep their
    // kObsoleteParameter marker, and the stored URL is unchanged.
    platform.failKeyOpenForWriting = true;
    EXPECT_FALSE(WriteUpdateSettings());
    EXPECT_STREQ(Settings().UpdateURL, kObsoleteParameter);
    EXPECT_EQ(Get("UpdateUrl"), "http://registry");
}

}  // namespace
}  // namespace zorva::config::testing
