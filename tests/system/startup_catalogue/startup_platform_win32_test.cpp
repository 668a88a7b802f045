// tests/system/startup_catalogue/startup_platform_win32_test.cpp
// The catalogue over the real Wine registry and file system: the test seeds
// a run key, a service, an .exe association, a startup-folder shortcut made
// by the shell, a second user's hive and an autorun.inf on a drive letter of
// its own, enumerates once, and checks what each place contributed. Every
// seed is removed again. Also the program search, the drive probe, and the
// process table on the test's own child process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <string>

#include "common/text_case.h"
#include "system/processes/process_table_win32.h"
#include "system/profiles/profile_list_win32.h"
#include "system/startup_catalogue/check_startup.h"
#include "system/startup_catalogue/startup_limits.h"
#include "system/startup_catalogue/startup_platform_win32.h"
#include "tests/support/build_paths.h"
#include "tests/support/child_process_win32.h"
#include "tests/support/startup_seeds_win32.h"

namespace zorva::startup::test {
namespace {

using namespace zorva::test;

using ::testing::Contains;
using ::testing::ElementsAre;

// Relative to a hive: used under the current user and under the second profile's source key.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Created by the suite setup and deleted by its teardown.
const char kServiceName[] = "ZorvaCatalogueTestSvc";
// Name under which the second profile's hive is loaded into HKEY_USERS.
const char kSecondSid[] = "S-1-5-21-7777-7777-7777-1001";
// Key under the current user whose subtree is saved to file and listed as the second user's hive.
const char kHiveSource[] = "Software\\ZorvaCatalogueHiveSource";

// The process id in the name keeps concurrent runs apart; GetLongPathNameA gives the long form of
// the temp path, so it matches the long paths the catalogue reports.
std::string TempFolder()
{
    char buffer[MAX_PATH];
    GetTempPathA(MAX_PATH, buffer);
    std::string folder = std::string(buffer) + "zorva_catalogue_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    char full[MAX_PATH];
    GetLongPathNameA(folder.c_str(), full, MAX_PATH);
    return full;
}

// Records each path handed to HandleCorruptAutorun, lowered, so a test can check that no
// autorun.inf was judged corrupt.
class RecordingCatalogue : public CCheckStartup {
public:
    using CCheckStartup::CCheckStartup;
    void HandleCorruptAutorun(const std::string& path) override { corrupt.push_back(LowerAscii(path)); }
    std::vector<std::string> corrupt;
};

// The seeded prefix, enumerated once for all tests of the suite.
class RealPrefixTest : public ::testing::Test {
protected:
    // Runs once for the suite: the files are written before the keys that name them, COM is
    // started before the shell makes the shortcut, and the catalogue is enumerated only after
    // every seed is in place.
    static void SetUpTestSuite()
    {
        // The apartment is needed for the shell's COM shortcut object used by MakeShortcut.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        folder = TempFolder();
        lower = LowerAscii(folder);
        // Two bytes are enough: these files only have to exist for the paths to be found.
        for (const char* name :
             {"\\run.exe", "\\svc.exe", "\\hijack.exe", "\\linked.exe", "\\second.exe", "\\setup.exe"})
            WriteFileBytes(folder + name, "MZ");
        // A run key with quotes and arguments.
        SetRegistryText(HKEY_CURRENT_USER, kRunKey, "ZorvaCatalogueTest", "\"" + folder + "\\run.exe\" /tray --quiet");
        // A service, made the way sc create makes one, running under a domain account.
        CreateTestService(kServiceName, "\"" + folder + "\\svc.exe\" -service");
        // ObjectName gives the domain and user that ServiceAccountOf is expected to split out.
        SetRegistryText(HKEY_LOCAL_MACHINE, std::string("System\\CurrentControlSet\\Services\\") + kServiceName,
                        "ObjectName", "CORP\\svcuser");
        // A hijacked .exe association.
        savedExeClass = RegistryDefaultText(HKEY_CLASSES_ROOT, ".exe");
        SetRegistryText(HKEY_CLASSES_ROOT, "zorvacataloguetestfile\\Shell\\Open\\Command", nullptr,
                        "\"" + folder + "\\hijack.exe\" \"%1\" %*");
        // .exe is pointed at the test class only after that class's command key exists.
        SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, "zorvacataloguetestfile");
        // A shortcut in the user's startup folder, made by the shell.
        shortcut = UserStartupFolder() + "\\ZorvaCatalogueTest.lnk";
        shortcutMade = MakeShortcut(folder + "\\linked.exe", shortcut);
        // A second user's hive: saved from a key of ours, listed as a profile.
        SetRegistryText(HKEY_CURRENT_USER, std::string(kHiveSource) + "\\" + kRunKey, "Second",
                        "%USERPROFILE%\\second.exe", REG_EXPAND_SZ);
        // Its result gates the second-user test; RegisterSecondProfile is also given folder, which
        // becomes that profile's %USERPROFILE%.
        hiveSaved = RegisterSecondProfile(kSecondSid, kHiveSource, folder);
        // An autorun.inf on a drive letter of its own (the test_drive fixture links Q:).
        driveFolder = BuildTreePath("test-drive-q");
        WriteFileBytes(driveFolder + "\\setup.exe", "MZ");
        WriteFileBytes(driveFolder + "\\autorun.inf", "[autorun]\r\nopen=setup.exe /auto\r\nicon=setup.exe,0\r\n");
        // Confirms through Q: itself that the drive leads to the folder just written.
        driveLinked = GetFileAttributesA("q:\\autorun.inf") != INVALID_FILE_ATTRIBUTES;

        // The catalogue is given raw pointers to these four objects, so they are kept in statics
        // that outlive it, and the teardown resets the catalogue first.
        registry = CreateWin32StartupRegistry();
        files = CreateWin32StartupFiles();
        sources = CreateWin32StartupSources();
        hives = std::make_unique<profiles::ProfileList>();
        catalogue = std::make_unique<RecordingCatalogue>(
            StartupPlatform{registry.get(), files.get(), sources.get(), hives.get()});
        // Makes the catalogue read the other profiles' hives too, including the second one
        // registered above.
        catalogue->SetAllUsers(true);
        enumerated = catalogue->EnumerateStartupObjects(true);
    }

    // The catalogue goes before the profile list it points into; resetting the list must unload
    // the second hive, which the check below confirms.
    static void TearDownTestSuite()
    {
        catalogue.reset();
        hives.reset();  // unloads the second user's hive
        HKEY left = nullptr;
        if (RegOpenKeyExA(HKEY_USERS, kSecondSid, 0, KEY_READ, &left) == ERROR_SUCCESS) {
            RegCloseKey(left);
            ADD_FAILURE() << "the hive loaded by the profile list is still loaded";
        }
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "ZorvaCatalogueTest");
        RemoveSecondProfile(kSecondSid, kHiveSource);
        // Restores the saved .exe class, or exefile when none was saved.
        SetRegistryText(HKEY_CLASSES_ROOT, ".exe", nullptr, savedExeClass.empty() ? "exefile" : savedExeClass);
        RegDeleteTreeA(HKEY_CLASSES_ROOT, "zorvacataloguetestfile");
        DeleteTestService(kServiceName);
        DeleteFileA(shortcut.c_str());
        DeleteFileA((driveFolder + "\\autorun.inf").c_str());
        CoUninitialize();
    }

    // On a miss a static empty element is returned, so the test records the failure and its later
    // size checks fail instead of dereferencing null.
    const ListCatchObjects& Element(const std::string& path)
    {
        const ListCatchObjects* element = catalogue->Find(path);
        EXPECT_NE(element, nullptr) << path << " is not in the catalogue";
        static const ListCatchObjects none;
        return element ? *element : none;
    }

    // Inline statics shared by every test of the suite, filled in SetUpTestSuite.
    static inline std::string folder;
    static inline std::string lower;
    static inline std::string savedExeClass;
    static inline std::string shortcut;
    static inline bool shortcutMade = false;
    static inline bool hiveSaved = false;
    static inline std::string driveFolder;
    static inline bool driveLinked = false;
    static inline bool enumerated = false;
    static inline std::unique_ptr<StartupRegistry> registry;
    static inline std::unique_ptr<StartupFiles> files;
    static inline std::unique_ptr<StartupSources> sources;
    static inline std::unique_ptr<profiles::ProfileList> hives;
    static inline std::unique_ptr<RecordingCatalogue> catalogue;
};

// The quoted path with arguments gives exactly one reference: the run key value, cured by deleting
// the value.
TEST_F(RealPrefixTest, RunKeyEntryWithQuotesAndArguments)
{
    const auto& references = Element(folder + "\\run.exe").references;
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].hive, kCurrentUser);
    EXPECT_EQ(references[0].keyPath, kRunKey);
    EXPECT_EQ(references[0].valueName, "ZorvaCatalogueTest");
    EXPECT_EQ(references[0].cure, WAK_delete_value);
}

// The account is split into service name, domain and user.
TEST_F(RealPrefixTest, ServiceImageWithItsAccount)
{
    const std::optional<ServiceAccount> account = catalogue->ServiceAccountOf(folder + "\\svc.exe");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(*account, (ServiceAccount{kServiceName, "CORP", "svcuser"}));
}

// Each reference is written as key path and cure number, so both the .exe association and the test
// class's command key can be looked for.
TEST_F(RealPrefixTest, HijackedExeAssociation)
{
    const auto& references = Element(folder + "\\hijack.exe").references;
    std::vector<std::string> keys;
    for (const CureRecord& reference : references)
        keys.push_back(reference.keyPath + "/" + std::to_string(reference.cure));
    EXPECT_THAT(keys, Contains(".exe/5"));
    EXPECT_THAT(keys, Contains("\\zorvacataloguetestfile/3"));
}

// The target gets four references; the third is the current user's Startup folder entry.
TEST_F(RealPrefixTest, StartupFolderShortcutGivesItsTarget)
{
    ASSERT_TRUE(shortcutMade) << "the shell made no shortcut";
    const auto& references = Element(folder + "\\linked.exe").references;
    ASSERT_EQ(references.size(), 4u);
    EXPECT_EQ(references[2].hive, kCurrentUser);
    EXPECT_EQ(references[2].valueName, "Startup");
    EXPECT_EQ(references[2].cure, WAK_restore_startup_folder);
}

// The hive key comes from the profile list and must match the hive of the reference found in it;
// expanding %USERPROFILE% for that SID gives the folder the profile was registered with.
TEST_F(RealPrefixTest, SecondUsersHiveIsLoadedAndReadWithHisProfile)
{
    ASSERT_TRUE(hiveSaved) << "RegSaveKeyA failed";
    const RegistryKey hive = hives->KeyOf(kSecondSid);
    ASSERT_NE(hive, 0u) << "the profile's hive was not loaded";
    bool loadedHere = false;
    for (const profiles::Profile& profile : hives->Profiles())
        loadedHere = loadedHere || (profile.name == kSecondSid && profile.loadedHere);
    EXPECT_TRUE(loadedHere);
    const auto& references = Element(folder + "\\second.exe").references;
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].hive, hive);
    EXPECT_EQ(references[0].valueName, "Second");
    std::string text = "%USERPROFILE%\\x";
    EXPECT_TRUE(hives->ExpandForName(kSecondSid, &text));
    EXPECT_EQ(text, folder + "\\x");
}

// The inf names setup.exe twice, in open= and icon=, and the element lists the inf once for each;
// the inf itself is also scanned, and none is reported corrupt.
TEST_F(RealPrefixTest, AutorunInfOnADriveOfItsOwn)
{
    ASSERT_TRUE(driveLinked) << "drive Q: does not lead to " << driveFolder << " (the test_drive fixture links it)";
    EXPECT_THAT(Element("q:\\setup.exe").companionFiles, ElementsAre("q:\\autorun.inf", "q:\\autorun.inf"));
    EXPECT_NE(catalogue->Find("q:\\autorun.inf"), nullptr) << "the autorun.inf itself is scanned";
    EXPECT_TRUE(catalogue->corrupt.empty());
}

// A hive already under HKEY_USERS (a logged-on user; here the suite's own
// load) is opened, never loaded or unloaded a second time.
TEST_F(RealPrefixTest, AHiveAlreadyPresentIsOpenedNotLoaded)
{
    // A fresh list finds the SID already under HKEY_USERS, loaded by the suite's list, so it only
    // opens it: loadedHere stays false and UnloadAll forgets the key while the hive stays loaded.
    profiles::ProfileList list;
    list.Refresh();
    ASSERT_NE(list.KeyOf(kSecondSid), 0u);
    for (const profiles::Profile& profile : list.Profiles())
        EXPECT_FALSE(profile.name == kSecondSid && profile.loadedHere);
    list.UnloadAll();
    EXPECT_EQ(list.KeyOf(kSecondSid), 0u);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, kSecondSid, 0, KEY_READ, &key), ERROR_SUCCESS) << "still loaded";
    if (key)
        RegCloseKey(key);
}

// With the current directory set to a folder holding zvprobe.exe, the search must not find it,
// must still find rundll32.exe in the system folder, and must leave the current directory as it
// was set.
TEST(StartupFilesWin32Test, ProgramSearchNeverUsesNorChangesTheCurrentDirectory)
{
    const std::string folder = TempFolder();
    WriteFileBytes(folder + "\\zvprobe.exe", "MZ");
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    const auto files = CreateWin32StartupFiles();
    EXPECT_EQ(files->SearchFile("zvprobe.exe"), "") << "the current directory is not searched";
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_TRUE(EqualsIgnoreCase(files->SearchFile("rundll32.exe"), std::string(system) + "\\rundll32.exe"));
    EXPECT_THAT(ExtractStartupPaths("rundll32.exe shell32.dll,Control_RunDLL", *files),
                ElementsAre(LowerAscii(std::string(system) + "\\rundll32.exe"),
                            LowerAscii(std::string(system) + "\\shell32.dll")));
    char after[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_TRUE(EqualsIgnoreCase(after, folder));
    // Restores the directory the process had before the test.
    SetCurrentDirectoryA(before);
}

// The error mode is cleared first; every probe must see SEM_FAILCRITICALERRORS set, all 26 drive
// letters from a: are probed, and the mode is 0 again afterwards, before the saved mode is
// restored.
TEST(StartupSourcesWin32Test, DriveProbeRunsWithCriticalErrorBoxesOff)
{
    const UINT saved = SetErrorMode(0);
    std::vector<std::string> probed;
    bool boxesOffAtEveryProbe = true;
    ProbeAutorunFiles([&](const std::string& path) {
        probed.push_back(path);
        boxesOffAtEveryProbe = boxesOffAtEveryProbe && (GetErrorMode() & SEM_FAILCRITICALERRORS) != 0;
    });
    EXPECT_EQ(probed.size(), 26u);
    EXPECT_EQ(probed.front(), "a:\\autorun.inf");
    EXPECT_TRUE(boxesOffAtEveryProbe);
    EXPECT_EQ(GetErrorMode(), 0u) << "the mode is given back after the probe";
    SetErrorMode(saved);
}

// A multi-string with an embedded NUL, a short string and a 1 MiB string are each read whole, and
// enumeration stops when EnumValue returns false, after the three names.
TEST(StartupRegistryWin32Test, AwkwardValuesAreReadWithinBounds)
{
    const std::string key = "Software\\ZorvaCatalogueValues";
    SetRegistryText(HKEY_CURRENT_USER, key, "Multi", std::string("msv1_0\0kerberos", 15), REG_MULTI_SZ);
    SetRegistryText(HKEY_CURRENT_USER, key, "Odd", "abc", REG_SZ);
    SetRegistryText(HKEY_CURRENT_USER, key, "Huge", std::string(1024 * 1024, 'x'), REG_SZ);
    const auto registry = CreateWin32StartupRegistry();
    RegistryKey opened = 0;
    ASSERT_TRUE(registry->OpenKey(kCurrentUser, key, &opened));
    RegistryValue value;
    ASSERT_TRUE(registry->QueryValue(opened, "Multi", &value));
    // Only the first 15 bytes are compared, since the text read back may carry terminators beyond
    // them.
    EXPECT_EQ(RegistryValueText(value).substr(0, 15), std::string("msv1_0\0kerberos", 15));
    ASSERT_TRUE(registry->QueryValue(opened, "Odd", &value));
    EXPECT_EQ(RegistryValueText(value), "abc");
    ASSERT_TRUE(registry->QueryValue(opened, "Huge", &value));
    EXPECT_EQ(RegistryValueText(value).size(), 1024u * 1024u);
    std::vector<std::string> names;
    std::string name;
    for (uint32_t i = 0; registry->EnumValue(opened, i, &name, &value); ++i)
        names.push_back(name);
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Multi", "Odd", "Huge"));
    registry->CloseKey(opened);
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}

// A child started from path must appear in the module list, be suspended and resumed, then be
// ended by path, while the scanner's own image is never ended.
TEST(ProcessTableWin32Test, ListsSuspendsResumesAndTerminatesTheTestsChild)
{
    const std::string path = TempFolder() + "\\zvchild.exe";
    ChildProcess child(RepeatingCopyOfThisTest(path, "ShellLinkTest.PifProgramNameAtItsOffsetAndCutAt63Characters"));
    ASSERT_TRUE(child.Started());
    bool listed = false;
    // Polls up to 50 times, 100 ms apart, giving the child about five seconds to show up in the
    // list.
    for (int attempt = 0; attempt < 50 && !listed; ++attempt) {
        for (const processes::ProcessImage& image : processes::ProcessModuleList())
            listed = listed || (image.processId == child.Id() && EqualsIgnoreCase(image.path, path));
        if (!listed)
            Sleep(100);
    }
    std::string seen;
    // Collects the child's and this process's entries, only to show in the failure message.
    for (const processes::ProcessImage& image : processes::ProcessModuleList()) {
        if (image.processId == child.Id() || image.processId == GetCurrentProcessId())
            seen += std::to_string(image.processId) + ":" + image.path + "\n";
    }
    EXPECT_TRUE(listed) << "the child's image is not in the process list; child " << child.Id() << "\n" << seen;

    {
        // While the threads are held suspended the child's main thread count is 1;
        // EndAction(false) resumes them, bringing it back to 0.
        processes::SuspendedThreads threads(processes::SystemThreadControl());
        EXPECT_TRUE(processes::SuspendFileProcesses(path, &threads));
        EXPECT_GE(threads.Count(), 1u);
        EXPECT_EQ(child.MainThreadSuspendCount(), 1u);
        threads.EndAction(false);  // the file stayed: the child runs on
        EXPECT_EQ(child.MainThreadSuspendCount(), 0u);
    }
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // Expected results: 0 for the scanner's own file, 1 when a process was ended, -1 once no
    // process runs the file.
    EXPECT_EQ(processes::TerminateFileProcess(self), 0) << "never the scanner's own process";
    EXPECT_EQ(processes::TerminateFileProcess(path), 1);
    EXPECT_EQ(WaitForSingleObject(child.Process(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(processes::TerminateFileProcess(path), -1) << "no process runs the file any more";
}

}  // namespace
}  // namespace zorva::startup::test
