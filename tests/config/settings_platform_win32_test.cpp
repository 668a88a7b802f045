// tests/config/settings_platform_win32_test.cpp
// The settings on the real platform (Wine's under test): registry values in
// the per-user profile and in the updater's machine-wide key, the INI file on
// disk with its attributes, folders and environment variables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/app_profile.h"
#include "config/ini_file.h"
#include "config/process_settings.h"
#include "config/scan_path_store.h"
#include "config/settings_lifecycle.h"
#include "config/settings_paths.h"
#include "config/settings_platform_win32.h"
#include "config/update_settings.h"
#include "config/window_layout_values.h"
#include "support/folder_files_win32.h"

#include <windows.h>
// <windows.h> maps ReplaceFile to ReplaceFileA; the seam's method keeps its name.
#undef ReplaceFile

namespace zorva::config::testing {
namespace {

using Strings = std::vector<std::string>;

// The process id and tick count keep runs that happen together or back to back from sharing
// folders or registry keys.
std::string Unique(const char* stem)
{
    return std::string(stem) + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount());
}

// Reads a value straight from the registry, bypassing the code under test.
bool RawValue(HKEY root, const std::string& path, const std::string& name, DWORD* type, std::string* data)
{
    // RawValue reads at most 1024 bytes; the length it keeps is what the registry reports, so a
    // REG_SZ value includes its ending NUL.
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char buffer[1024];
    DWORD length = sizeof buffer;
    LONG result = RegQueryValueExA(key, name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(buffer), &length);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return false;
    data->assign(buffer, length);
    return true;
}

// Tells only whether the key can be opened for reading.
bool KeyExists(HKEY root, const std::string& path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Returns an empty string if the file cannot be opened, and otherwise reads chunks until ReadFile
// gives zero bytes.
std::string ReadFileBytes(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

class Win32SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
        // A fresh temporary folder stands in as the program folder, so INI files and folders land
        // there and not beside the test binary.
        folder_ = std::string(temp) + Unique("zvcfg");
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
        SettingsPaths paths;
        paths.programFolder = folder_ + "\\";
        paths.programFileName = "zorva32w.exe";
        platform_ = std::make_unique<Win32SettingsPlatform>(paths);

        RunState() = SettingsRunState();
        // The updater key gets a unique name under the machine root, so the real updater key is
        // never touched.
        updaterKey_ = "Software\\Tarkelab\\" + Unique("ZorvaUpdateTest") + "\\Settings";
        RunState().updaterKeyPath = updaterKey_;
        std::vector<const char*> argv{"zorva32w.exe"};
        SettingsStartup startup;
        startup.platform = platform_.get();
        // BeginSettingsRegistry runs before CreateSettings, the same order the start-up uses.
        BeginSettingsRegistry(platform_.get());
        CreateSettings(static_cast<int>(argv.size()), argv.data(), startup);
    }

    void TearDown() override
    {
        // Keys are deleted children first, since RegDeleteKeyA does not delete a key that still
        // has subkeys.
        if (profileWritten_) {
            const std::string profile = "Software\\Tarkelab\\Zorva Scanner";
            RegDeleteKeyA(HKEY_CURRENT_USER, (profile + "\\ScanPaths").c_str());
            RegDeleteKeyA(HKEY_CURRENT_USER, (profile + "\\Settings").c_str());
            RegDeleteKeyA(HKEY_CURRENT_USER, profile.c_str());
        }
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, updaterKey_.c_str());
        // The unique parent of the updater key is removed as well.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, updaterKey_.substr(0, updaterKey_.rfind('\\')).c_str());
        for (const std::string& path : cleanupFiles_) {
            // The read-only attribute is cleared first, since a read-only file cannot be deleted.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        // Folders are removed in reverse order, so nested folders listed after their parent go
        // first.
        for (auto it = cleanupFolders_.rbegin(); it != cleanupFolders_.rend(); ++it)
            RemoveDirectoryA(it->c_str());
        RemoveDirectoryA(folder_.c_str());
        // The platform is uninstalled last, because platform_ is destroyed with the fixture.
        SetSettingsPlatform(nullptr);
    }

    std::string folder_;
    std::string updaterKey_;
    bool profileWritten_ = false;  // the test wrote below HKCU\Software\Tarkelab\Zorva Scanner
    Strings cleanupFiles_;
    Strings cleanupFolders_;
    std::unique_ptr<Win32SettingsPlatform> platform_;
};

TEST_F(Win32SettingsTest, ProfileValuesSurviveInTheRegistryUnderTheCompanyKey)
{
    const std::string profile = "Software\\Tarkelab\\Zorva Scanner";
    // SetUp's BeginSettingsRegistry has already set this path.
    ASSERT_EQ(ApplicationRegistryPath(), profile);
    // The flag is set before any write, so TearDown cleans up even if an assertion ends the test
    // early.
    profileWritten_ = true;

    WindowLayoutValues written;
    written.CheckBattery = 0;
    written.reportListFactors[0] = 3;
    written.reportListFactors[1] = 5;
    written.reportListFactors[2] = 7;
    written.reportListFactors[3] = 9;
    written.width = 800;
    written.height = 600;
    written.columnWidths[2] = 222;
    written.hasPlacement = true;
    // The window is stored as minimised, so the read below can show it coming back normal.
    written.placement = {44, 0, SW_SHOWMINIMIZED, -1, -1, -1, -1, 10, 20, 810, 620};
    WriteWindowLayoutValues(1024, 768, written, true);
    ASSERT_TRUE(WriteStoredScanPaths({"C:\\one", "D:\\two words"}));

    // What the registry holds, read without the code under test.
    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, profile + "\\Settings", "1024x768.Column.2", &type, &data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(data.size(), 4u);
    // A column width is stored as a 4-byte REG_DWORD.
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(data.data()), 222u);
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, profile + "\\Settings", "GUIPlacement", &type, &data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // The placement's 44 bytes match the length in its first field.
    EXPECT_EQ(data.size(), 44u);
    ASSERT_TRUE(RawValue(HKEY_CURRENT_USER, profile + "\\ScanPaths", "Path1", &type, &data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The registry keeps REG_SZ data with its ending NUL.
    EXPECT_EQ(data, std::string("D:\\two words") + '\0');

    WindowLayoutValues read;
    ReadWindowLayoutValues(1024, 768, &read);
    EXPECT_EQ(read.CheckBattery, 0);
    EXPECT_EQ(read.reportListFactors[3], 9);
    EXPECT_EQ(read.width, 800);
    EXPECT_EQ(read.columnWidths[0], 70);  // written as the default
    EXPECT_EQ(read.columnWidths[2], 222);
    ASSERT_TRUE(read.hasPlacement);
    EXPECT_EQ(read.placement.showCmd, static_cast<uint32_t>(SW_SHOWNORMAL));  // minimised comes back normal
    EXPECT_EQ(read.placement.right, 810);
    EXPECT_EQ(ReadStoredScanPaths(), (Strings{"C:\\one", "D:\\two words"}));

    // The list is rewritten as a whole: fewer paths leave no stale values.
    ASSERT_TRUE(WriteStoredScanPaths({"E:\\only"}));
    EXPECT_EQ(ReadStoredScanPaths(), Strings{"E:\\only"});
    ASSERT_TRUE(WriteStoredScanPaths({}));
    EXPECT_TRUE(ReadStoredScanPaths().empty());

}

TEST_F(Win32SettingsTest, UpdaterValuesGoToTheMachineKeyScrambledAndComeBack)
{
    SetText(Settings().UpdateURL, "http://updates.example/zorva");
    SetText(Settings().UserName, "user");
    // The first byte scrambles to zero ('U' + 0xAB), others to bytes above 127.
    const std::string password = "\xAB" "pass word \xFF\x80";
    SetText(Settings().Password, password);
    SetText(Settings().ProxyPassword, "proxy secret");
    Settings().ProxyMode = kProxyDirect;
    Settings().ShowTrayIcon = 0;
    // WriteUpdateSettings writes these values to the machine key and replaces the password in the
    // process settings with the marker value.
    ASSERT_TRUE(WriteUpdateSettings());
    EXPECT_STREQ(Settings().Password, kObsoleteParameter);

    DWORD type = 0;
    std::string data;
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, updaterKey_, "UpdateUrl", &type, &data));
    EXPECT_EQ(data, std::string("http://updates.example/zorva") + '\0');
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, updaterKey_, "UrlPassword", &type, &data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(data.find("pass word"), std::string::npos);  // never in the clear
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, updaterKey_, "ProxyMode", &type, &data));
    // The proxy mode is stored as text, not as a number.
    EXPECT_EQ(data, std::string("Direct") + '\0');
    ASSERT_TRUE(RawValue(HKEY_LOCAL_MACHINE, updaterKey_, "ShowTrayIcon", &type, &data));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));

    // A fresh start reads them back from the registry.
    ResetProcessSettings();
    // After a reset, the values come back in UpdaterRegistryValues, with the password restored
    // byte for byte, high bytes included.
    ASSERT_TRUE(ReadUpdateSettings());
    EXPECT_EQ(UpdaterRegistryValues().UpdateUrl, "http://updates.example/zorva");
    EXPECT_EQ(UpdaterRegistryValues().UrlUser, "user");
    EXPECT_EQ(UpdaterRegistryValues().UrlPassword, password);
    EXPECT_EQ(UpdaterRegistryValues().ProxyPassword, "proxy secret");
    EXPECT_EQ(UpdaterRegistryValues().ProxyMode, kProxyDirect);
    EXPECT_EQ(Settings().ShowTrayIcon, 0);
    // The process settings field keeps the marker, since the update values are now held in the
    // registry.
    EXPECT_STREQ(Settings().UpdateURL, kObsoleteParameter);

    // And the INI file no longer carries them.
    RunState().iniPath = folder_ + "\\zorva32.ini";
    cleanupFiles_.push_back(RunState().iniPath);
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    std::string ini = ReadFileBytes(RunState().iniPath);
    // Once the registry holds them, the INI file has no UpdateURL line, and the Password check
    // also covers ProxyPassword.
    EXPECT_EQ(ini.find("UpdateURL"), std::string::npos);
    EXPECT_EQ(ini.find("Password"), std::string::npos);
    // Update settings the registry does not take are still written to the file.
    EXPECT_NE(ini.find("UpdateAllFiles = No"), std::string::npos);
}

TEST_F(Win32SettingsTest, AnUpdaterKeyThatCannotBeCreatedLeavesTheSettingsInTheIniFile)
{
    // A volatile parent refuses the updater's non-volatile key: the same
    // outcome as a user without the rights to create it.
    std::string parent = updaterKey_.substr(0, updaterKey_.rfind('\\'));
    HKEY volatileKey;
    // REG_OPTION_VOLATILE makes the parent volatile.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, parent.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(volatileKey);

    RunState().iniPath = folder_ + "\\zorva32.ini";
    cleanupFiles_.push_back(RunState().iniPath);
    // The file holds the update values that the failed registry write must leave in place.
    std::string before = "[Windows]\r\nUpdateURL = \"http://ini.example\"\r\nUserName = \"me\"\r\n"
                         "Password = \"s3cret\"\r\nProxyMode = UserProxy\r\n";
    ASSERT_TRUE(platform_->ReplaceFile(RunState().iniPath, before));
    StartupSettingsRead read = ReadStartupSettings();
    EXPECT_EQ(read.iniResult, 0);
    // No updater key is found, so the values read from the file stay in the process settings.
    EXPECT_FALSE(read.updaterKeyFound);

    SaveSettingsOnClose(SettingsSaveHooks());  // AutoSaveSettings is on by default
    // The save fails to create the key, so it leaves no key behind.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, updaterKey_));
    std::string after = ReadFileBytes(RunState().iniPath);
    // The update values are written back to the file exactly as they were read.
    EXPECT_NE(after.find("UpdateURL = \"http://ini.example\"\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("UserName = \"me\"\r\n"), std::string::npos);
    EXPECT_NE(after.find("Password = \"s3cret\"\r\n"), std::string::npos);
    EXPECT_NE(after.find("ProxyMode = UserProxy\r\n"), std::string::npos);
}

TEST_F(Win32SettingsTest, IniFileOnDiskKeepsItsAttributesAndANewOneIsArchived)
{
    std::string path = folder_ + "\\zorva32.ini";
    cleanupFiles_.push_back(path);
    RunState().iniPath = path;

    ASSERT_EQ(WriteIniFile(nullptr), 0);
    DWORD attributes = GetFileAttributesA(path.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    // A file the first write creates gets the archive attribute.
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_ARCHIVE);

    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    CurrentScanSettings().ScanPriority = 17;
    // The new contents replace the file, and the read-only and hidden attributes are put back on
    // it.
    ASSERT_EQ(WriteIniFile(nullptr), 0);  // a read-only file is still replaced
    attributes = GetFileAttributesA(path.c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);

    // Setting 1 in memory first shows that the read took 17 from disk.
    CurrentScanSettings().ScanPriority = 1;
    ASSERT_EQ(ReadIniFile(nullptr), 0);
    EXPECT_EQ(CurrentScanSettings().ScanPriority, 17);

    // The INI's folder is not created: both the write and the read fail with -1.
    RunState().iniPath = folder_ + "\\no such folder\\zorva32.ini";
    EXPECT_EQ(WriteIniFile(nullptr), -1);
    EXPECT_EQ(ReadIniFile(nullptr), -1);
}

TEST_F(Win32SettingsTest, TheIniFileIsReplacedWholeOrNotAtAll)
{
    const std::string path = folder_ + "\\zorva32.ini";
    cleanupFiles_.push_back(path);
    RunState().iniPath = path;
    const auto filesInFolder = [this] { return test::FileNamesIn(folder_); };
    ASSERT_EQ(WriteIniFile(nullptr), 0);
    const std::string saved = ReadFileBytes(path);
    EXPECT_EQ(filesInFolder(), Strings{"zorva32.ini"});  // no temporary file is left

    // Another program holds the file without letting it be replaced: the save
    // fails and the file stays as it was.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CurrentScanSettings().ScanPriority = 3;
    // The handle does not share delete access, so the file cannot be replaced and the write
    // returns -1.
    EXPECT_EQ(WriteIniFile(nullptr), -1);
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(path), saved);
    // Even when the save fails, no temporary file is left in the folder.
    EXPECT_EQ(filesInFolder(), Strings{"zorva32.ini"});
}

TEST_F(Win32SettingsTest, EnvironmentFoldersAndTemporaryPath)
{
    ASSERT_TRUE(SetEnvironmentVariableA("ZV_CFG_TEST", folder_.c_str()));
    std::string value;
    EXPECT_TRUE(platform_->GetEnvironment("zv_cfg_test", &value));  // names ignore case
    EXPECT_EQ(value, folder_);
    EXPECT_FALSE(platform_->GetEnvironment("ZV_CFG_TEST_MISSING", &value));
    // An unknown reference stays verbatim in the expanded text.
    EXPECT_EQ(ExpandEnvRefs("%ZV_CFG_TEST%\\a;%ZV_CFG_TEST_MISSING%"), folder_ + "\\a;%ZV_CFG_TEST_MISSING%");

    // TempPath creates the missing folders and becomes the temporary folder.
    std::string nested = folder_ + "\\t1\\t2";
    // The parent is listed before the nested folder, so TearDown's reverse walk removes the nested
    // one first.
    cleanupFolders_ = {folder_ + "\\t1", nested};
    RunState().iniPath = folder_ + "\\zorva32.ini";
    cleanupFiles_.push_back(RunState().iniPath);
    // ReplaceFile writes the INI's whole contents through the platform.
    ASSERT_TRUE(platform_->ReplaceFile(RunState().iniPath, "[Windows]\r\nTempPath = %ZV_CFG_TEST%\\t1\\t2\r\n"));
    ASSERT_EQ(ReadIniFile(nullptr), 0);
    EXPECT_TRUE(platform_->IsFolder(nested));
    // The temporary folder is the expanded path that the read created.
    EXPECT_EQ(RunState().temporaryFolder, nested);
    EXPECT_FALSE(EnsureDirectory(RunState().iniPath));  // a file is in the way

    // A relative EnginePath naming a folder gets the engine's file name.
    ASSERT_TRUE(platform_->ReplaceFile(RunState().iniPath, "[Windows]\r\nEnginePath = t1\r\n"));
    ASSERT_EQ(ReadIniFile(nullptr), 0);
    // A relative EnginePath resolves against the program folder, which SetUp set to folder_ with a
    // trailing backslash.
    EXPECT_EQ(ResolveStartupPaths().enginePath, folder_ + "\\t1\\zorva32.dll");
    // The variable is removed so it does not reach later tests, though an earlier assertion
    // failure would skip this line.
    SetEnvironmentVariableA("ZV_CFG_TEST", nullptr);
}

}  // namespace
}  // namespace zorva::config::testing
