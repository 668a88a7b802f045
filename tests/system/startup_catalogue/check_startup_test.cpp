// tests/system/startup_catalogue/check_startup_test.cpp
// The catalogue over an in-memory registry, files and recorded sources:
// what each kind of place contributes and with which references.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/startup_catalogue/check_startup.h"
#include "tests/system/startup_catalogue/fake_registry.h"
#include "tests/system/startup_catalogue/fake_startup_files.h"
#include "tests/system/startup_catalogue/recorded_sources.h"

namespace zorva::startup::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kRun[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kServices[] = "System\\CurrentControlSet\\Services";

// Records the two hooks the catalogue calls: each autorun file whose command names a missing file,
// and each run of the after-enumeration step.
class RecordingCatalogue : public CCheckStartup {
public:
    using CCheckStartup::CCheckStartup;
    void HandleCorruptAutorun(const std::string& path) override { corrupt.push_back(path); }
    void AfterEnumeration() override { ++afterHooks; }
    std::vector<std::string> corrupt;
    int afterHooks = 0;
};

class CheckStartupTest : public ::testing::Test {
protected:
    // The fakes are declared before catalogue, so they are built before it receives their
    // addresses.
    CheckStartupTest() : catalogue(StartupPlatform{&registry, &files, &sources, &hives}) {}

    // Collects the paths in the order PublishStartupPaths gives them; every expectation below
    // lists them alphabetically.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        catalogue.PublishStartupPaths([&](const std::string& path) { paths.push_back(path); });
        return paths;
    }
    // A missing path fails through EXPECT_NE and returns a static empty element, so callers can
    // read its fields without a null check.
    const ListCatchObjects& Element(const std::string& path) const
    {
        const ListCatchObjects* element = catalogue.Find(path);
        EXPECT_NE(element, nullptr) << path;
        static const ListCatchObjects none;
        return element ? *element : none;
    }

    FakeRegistry registry;
    FakeStartupFiles files;
    RecordedSources sources;
    TableUserHives hives;
    RecordingCatalogue catalogue;
};

// Both values name one file, once quoted with an argument and in another case, once plain. The
// catalogue keeps one element, published as "c:\apps\tool.exe" and found under any case, with the
// machine's reference first.
TEST_F(CheckStartupTest, TwoRunKeysStartingOneFileGiveOneElementWithTwoReferences)
{
    files.AddFile("c:\\apps\\tool.exe");
    registry.SetText(kLocalMachine, kRun, "Tool", "\"C:\\Apps\\Tool.exe\" -tray");
    registry.SetText(kCurrentUser, kRun, "Again", "c:\\apps\\tool.exe");
    EXPECT_TRUE(catalogue.EnumerateStartupObjects(false));
    EXPECT_THAT(Paths(), ElementsAre("c:\\apps\\tool.exe"));
    const auto& references = Element("C:\\APPS\\TOOL.EXE").references;
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0].hive, kLocalMachine);
    EXPECT_EQ(references[0].keyPath, kRun);
    EXPECT_EQ(references[0].valueName, "Tool");
    EXPECT_EQ(references[0].cure, WAK_delete_value);
    EXPECT_EQ(references[1].hive, kCurrentUser);
    EXPECT_EQ(references[1].valueName, "Again");
    EXPECT_EQ(registry.OpenCount(), 0) << "every opened key is closed";
}

// An enumeration within 1800 seconds of the last one reuses it, even though the run value changed.
// One second later the catalogue is rebuilt, and LastEnumeration takes the new time.
TEST_F(CheckStartupTest, EnumerationIsReusedFor1800SecondsThenRebuilt)
{
    files.AddFile("c:\\a.exe");
    files.AddFile("c:\\b.exe");
    registry.SetText(kLocalMachine, kRun, "A", "c:\\a.exe");
    ASSERT_TRUE(catalogue.EnumerateStartupObjects(false));
    registry.SetText(kLocalMachine, kRun, "A", "c:\\b.exe");
    sources.now += 1800;
    EXPECT_TRUE(catalogue.EnumerateStartupObjects(false));
    EXPECT_THAT(Paths(), ElementsAre("c:\\a.exe"));
    sources.now += 1;
    EXPECT_TRUE(catalogue.EnumerateStartupObjects(false));
    EXPECT_THAT(Paths(), ElementsAre("c:\\b.exe"));
    EXPECT_EQ(catalogue.LastEnumeration(), sources.now);
}

// With no system directory, the enumeration fails and leaves nothing behind; LastEnumeration stays
// 0.
TEST_F(CheckStartupTest, WithoutSystemDirectoryNothingChanges)
{
    files.AddFile("c:\\a.exe");
    registry.SetText(kLocalMachine, kRun, "A", "c:\\a.exe");
    sources.hasSystemDirectory = false;
    EXPECT_FALSE(catalogue.EnumerateStartupObjects(true));
    EXPECT_THAT(Paths(), IsEmpty());
    EXPECT_EQ(catalogue.LastEnumeration(), 0);
}

// An enumeration reports 100 progress steps, from (100,0) to (100,99). The clock then moves 4000
// seconds so the second call rebuilds, this time with progress off.
TEST_F(CheckStartupTest, ProgressCountsTheHundredRows)
{
    catalogue.EnumerateStartupObjects(false);
    ASSERT_EQ(sources.progress.size(), 100u);
    EXPECT_EQ(sources.progress.front(), std::make_pair(100, 0));
    EXPECT_EQ(sources.progress.back(), std::make_pair(100, 99));
    catalogue.SetProgressEnabled(false);
    sources.now += 4000;
    sources.progress.clear();
    catalogue.EnumerateStartupObjects(false);
    EXPECT_THAT(sources.progress, IsEmpty());
}

// The stock association "\"%1\" %*" names no file and adds nothing. Pointing .exe at a class whose
// open command names x.exe gives two references: set .exe's default back to "exefile", and delete
// the class key, given as "\foo".
TEST_F(CheckStartupTest, ExtensionAssociation)
{
    files.AddFile("c:\\x.exe");
    registry.SetText(kClassesRoot, ".exe", "", "exefile");
    registry.SetText(kClassesRoot, "exefile\\Shell\\Open\\Command", "", "\"%1\" %*");
    catalogue.EnumerateStartupObjects(false);
    EXPECT_THAT(Paths(), IsEmpty());

    registry.SetText(kClassesRoot, ".exe", "", "foo");
    registry.SetText(kClassesRoot, "foo\\Shell\\Open\\Command", "", "c:\\x.exe \"%1\"");
    sources.now += 4000;
    catalogue.EnumerateStartupObjects(false);
    EXPECT_THAT(Paths(), ElementsAre("c:\\x.exe"));
    const auto& references = Element("c:\\x.exe").references;
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0].keyPath, ".exe");
    EXPECT_EQ(references[0].cure, WAK_replace_value);
    EXPECT_EQ(references[0].newValue, "exefile");
    EXPECT_EQ(references[1].keyPath, "\\foo");
    EXPECT_EQ(references[1].cure, WAK_delete_key);
}

// Start 0 marks bootdrv as a boot driver, so its file in system32\drivers is listed beside its
// ImagePath file. autodrv, with Start 2 and no ImagePath, adds nothing. A ServiceDll under
// Parameters refers to the service key itself.
TEST_F(CheckStartupTest, ServicesByImagePathServiceDllAndBootDriverStart)
{
    const std::string services = kServices;
    files.AddFile("c:\\windows\\system32\\drivers\\bootdrv.sys");
    files.AddFile("c:\\windows\\system32\\drivers\\autodrv.sys");
    files.AddFile("c:\\svc\\other.sys");
    files.AddFile("c:\\svc\\host.dll");
    files.AddFile("c:\\svc\\run.exe");
    registry.SetDword(kLocalMachine, services + "\\bootdrv", "Start", 0);
    registry.SetText(kLocalMachine, services + "\\bootdrv", "ImagePath", "c:\\svc\\other.sys");
    registry.SetDword(kLocalMachine, services + "\\autodrv", "Start", 2);
    registry.SetText(kLocalMachine, services + "\\hosted\\Parameters", "ServiceDll", "c:\\svc\\host.dll");
    registry.SetText(kLocalMachine, services + "\\runner", "ImagePath", "c:\\svc\\run.exe");
    registry.SetText(kLocalMachine, services + "\\runner", "ObjectName", "CORP\\svcuser");
    registry.SetText(kLocalMachine, services + "\\local", "ImagePath", "c:\\svc\\run.exe");
    registry.SetText(kLocalMachine, services + "\\local", "ObjectName", "NT AUTHORITY\\LocalService");
    catalogue.EnumerateStartupObjects(false);

    EXPECT_THAT(Paths(), ElementsAre("c:\\svc\\host.dll", "c:\\svc\\other.sys", "c:\\svc\\run.exe",
                                     "c:\\windows\\system32\\drivers\\bootdrv.sys"));
    const auto& boot = Element("c:\\windows\\system32\\drivers\\bootdrv.sys").references;
    ASSERT_EQ(boot.size(), 1u);
    EXPECT_EQ(boot[0].keyPath, services + "\\bootdrv");
    EXPECT_EQ(boot[0].valueName, "Start");
    const auto& hosted = Element("c:\\svc\\host.dll").references;
    ASSERT_EQ(hosted.size(), 1u);
    EXPECT_EQ(hosted[0].keyPath, services + "\\hosted") << "the whole service key is the one to delete";
    EXPECT_EQ(hosted[0].valueName, "ServiceDll");

    // run.exe is started by two services, and only runner's ObjectName names a user. host.dll's
    // service sets no ObjectName, so it gives no account.
    const std::optional<ServiceAccount> account = catalogue.ServiceAccountOf("C:\\svc\\run.exe");
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(*account, (ServiceAccount{"runner", "CORP", "svcuser"}));
    EXPECT_EQ(Element("c:\\svc\\run.exe").references.size(), 2u);
    EXPECT_FALSE(catalogue.ServiceAccountOf("c:\\svc\\host.dll").has_value());
}

// "user@domain" is split at the '@' even when the domain holds a backslash. NT AUTHORITY in any
// case, LocalSystem, an empty domain and empty text all give no account.
TEST_F(CheckStartupTest, ServiceAccountSplitting)
{
    const std::tuple<const char*, bool, const char*, const char*> cases[] = {
        {"CORP\\user", true, "CORP", "user"},
        {"user@corp.example", true, "corp.example", "user"},
        {"a@b\\c", true, "b\\c", "a"},
        {"NT AUTHORITY\\NetworkService", false, "", ""},
        {"nt authority\\system", false, "", ""},
        {"LocalSystem", false, "", ""},
        {"\\user", false, "", ""},
        {"", false, "", ""},
    };
    for (const auto& [text, has, domain, user] : cases) {
        const auto account = ParseServiceAccount("svc", text);
        ASSERT_EQ(account.has_value(), has) << text;
        if (has) {
            EXPECT_EQ(account->domain, domain);
            EXPECT_EQ(account->user, user);
        }
    }
}

// A Browser Helper Object key and the class's InProcServer32 both refer to the dll. The first
// reference deletes its key outright; the second gets a special deletion with CLSID\{1234} as its
// alternate key.
TEST_F(CheckStartupTest, ClsidRegistrationsAddTheServerWithADeleteSpecialReference)
{
    const std::string bho = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
    files.AddFile("c:\\bho\\helper.dll");
    registry.AddKey(kLocalMachine, bho + "\\{1234}");
    registry.SetText(kClassesRoot, "CLSID\\{1234}\\InProcServer32", "", "c:\\bho\\helper.dll");
    catalogue.EnumerateStartupObjects(false);
    const auto& references = Element("c:\\bho\\helper.dll").references;
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0].hive, kLocalMachine);
    EXPECT_EQ(references[0].keyPath, bho + "\\{1234}");
    EXPECT_EQ(references[0].cure, WAK_delete_key);
    EXPECT_EQ(references[1].hive, kClassesRoot);
    EXPECT_EQ(references[1].keyPath, "CLSID\\{1234}\\InProcServer32");
    EXPECT_EQ(references[1].cure, WAK_delete_special);
    EXPECT_EQ(references[1].alternateKeyPath, "CLSID\\{1234}");
}

// The SubSystems Windows value names server dlls as ServerDll=name,index. evilsrv resolves to
// system32\evilsrv.dll, and its item is to be replaced by "basesrv".
TEST_F(CheckStartupTest, ServerDllItemOfTheSubsystemValue)
{
    files.AddFile("c:\\windows\\system32\\evilsrv.dll");
    registry.SetText(kLocalMachine, "System\\CurrentControlSet\\Control\\Session Manager\\SubSystems", "Windows",
                     "%SystemRoot%\\system32\\csrss.exe ObjectDirectory=\\Windows ServerDll=evilsrv,1 "
                     "ServerDll=winsrv:UserServerDllInitialization,3");
    catalogue.EnumerateStartupObjects(false);
    EXPECT_THAT(Paths(), ElementsAre("c:\\windows\\system32\\evilsrv.dll"));
    const auto& reference = Element("c:\\windows\\system32\\evilsrv.dll").references.at(0);
    EXPECT_EQ(reference.cure, WAK_replace_server_dll);
    EXPECT_EQ(reference.newValue, "basesrv");
}

// The autorun texts come from the recorded sources. f's command names a missing file, so it goes
// to HandleCorruptAutorun. e's command file carries its autorun.inf as a companion, and g's icon
// is listed like a command.
TEST_F(CheckStartupTest, AutorunFiles)
{
    files.AddFile("e:\\setup.exe");
    files.AddFile("e:\\autorun.inf");
    files.AddFile("f:\\autorun.inf");
    files.AddFile("g:\\autorun.inf");
    files.AddFile("g:\\drive.ico");
    sources.autorunFiles = {
        {"e:\\autorun.inf", "[autorun]\nopen=setup.exe /auto\n"},
        {"f:\\autorun.inf", "[autorun]\nopen=missing.exe\n"},
        {"g:\\autorun.inf", "[autorun]\nicon=drive.ico\n"},
    };
    catalogue.EnumerateStartupObjects(false);
    EXPECT_THAT(catalogue.corrupt, ElementsAre("f:\\autorun.inf"));
    EXPECT_THAT(Paths(), ElementsAre("e:\\autorun.inf", "e:\\setup.exe", "g:\\autorun.inf", "g:\\drive.ico"));
    EXPECT_THAT(Element("e:\\setup.exe").companionFiles, ElementsAre("e:\\autorun.inf"));
    EXPECT_EQ(Element("e:\\setup.exe").references.at(0).hive, 0u) << "found outside the registry";
}

TEST_F(CheckStartupTest, ExtrasOnlyWhenAsked)
{
    files.AddFile("c:\\windows\\explorer.exe");
    files.AddFile("c:\\ini\\shell.exe");
    files.AddFile("c:\\users\\me\\startup\\notes.exe");
    files.AddFile("c:\\tasks\\job.exe");
    files.AddFile("c:\\svc\\svc.exe");
    // The same process is known by full path and by bare name. With c:\windows as a search folder,
    // both ids end up on the one element.
    sources.processes = {{"c:\\windows\\explorer.exe", 40}, {"explorer.exe", 41}};
    files.searchFolders.push_back("c:\\windows");
    sources.iniEntries = {"c:\\ini\\shell.exe"};
    sources.folderFiles["c:\\users\\me\\startup"] = {"notes.exe"};
    sources.taskPaths = {"c:\\tasks\\job.exe"};
    sources.servicePaths = {"\"c:\\svc\\svc.exe\" -service"};

    // With extras off, none of these sources adds a file and the after-hook does not run.
    catalogue.EnumerateStartupObjects(false);
    EXPECT_THAT(Paths(), IsEmpty());
    EXPECT_EQ(catalogue.afterHooks, 0);

    sources.now += 4000;
    sources.tasksAnswer = false;  // the task reader's failure does not count
    // Since the task reader answers false, the task's file is missing from the list below, yet the
    // enumeration still succeeds. The service path, quoted with an argument, is listed as a bare
    // file.
    EXPECT_TRUE(catalogue.EnumerateStartupObjects(true));
    EXPECT_EQ(catalogue.afterHooks, 1);
    EXPECT_THAT(Paths(), ElementsAre("c:\\ini\\shell.exe", "c:\\svc\\svc.exe", "c:\\users\\me\\startup\\notes.exe",
                                     "c:\\windows\\explorer.exe"));
    EXPECT_THAT(Element("c:\\windows\\explorer.exe").processIds, ElementsAre(40u, 41u));
    const auto& folder = Element("c:\\users\\me\\startup\\notes.exe").references;
    // A startup-folder file carries four references to folder values. The first is Common Startup
    // as REG_EXPAND_SZ with "Common Programs" as its replacement; the last is the user's Shell
    // Folders REG_SZ, cured by restoring it.
    ASSERT_EQ(folder.size(), 4u);
    EXPECT_EQ(folder[0].valueName, "Common Startup");
    EXPECT_EQ(folder[0].valueType, kRegExpandSz);
    EXPECT_EQ(folder[0].newValue, "Common Programs");
    EXPECT_EQ(folder[3].hive, kCurrentUser);
    EXPECT_EQ(folder[3].keyPath, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
    EXPECT_EQ(folder[3].valueType, kRegSz);
    EXPECT_EQ(folder[3].cure, WAK_restore_startup_folder);
}

TEST_F(CheckStartupTest, OtherUsersHivesAreReadWithTheirOwnEnvironment)
{
    // Each SID maps to a hive handle and a profile folder that stands for %USERPROFILE%. The
    // "_Classes" entry supplies that user's class associations.
    const RegistryKey secondHive = 0x5000;
    const RegistryKey secondClasses = 0x5001;
    hives.currentSid = "S-1-5-21-1-1000";
    hives.profiles["S-1-5-21-1-1001"] = {secondHive, "c:\\users\\second"};
    hives.profiles["S-1-5-21-1-1001_Classes"] = {secondClasses, "c:\\users\\second"};
    hives.profiles["S-1-5-21-1-1000"] = {0x6000, "c:\\users\\me"};
    // A subkey that cannot be read is passed over, not taken for the end.
    registry.MakeUnreadable(kUsers, "", "S-1-5-21-1-0999");
    registry.AddKey(kUsers, "S-1-5-21-1-1000");
    registry.AddKey(kUsers, "S-1-5-21-1-1001");
    registry.AddKey(kUsers, "S-1-5-21-1-1001_Classes");
    registry.SetText(secondHive, kRun, "Second", "%USERPROFILE%\\second.exe");
    registry.SetText(0x6000, kRun, "Mine", "c:\\mine.exe");
    registry.SetText(secondClasses, ".exe", "", "hijack");
    registry.SetText(secondClasses, "hijack\\Shell\\Open\\Command", "", "c:\\hijack.exe %1");
    registry.SetText(kUsers,
                     "S-1-5-21-1-1001\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
                     "Startup", "%USERPROFILE%\\Start Menu\\Programs\\Startup");
    sources.folderFiles["c:\\users\\second\\Start Menu\\Programs\\Startup"] = {"late.exe"};
    files.AddFile("c:\\users\\second\\second.exe");
    files.AddFile("c:\\mine.exe");
    files.AddFile("c:\\hijack.exe");
    files.AddFile("c:\\users\\second\\start menu\\programs\\startup\\late.exe");

    catalogue.EnumerateStartupObjects(true);
    EXPECT_THAT(Paths(), IsEmpty()) << "without the all-users flag only the current user is read";

    // Allowing all users refreshes the hive table once. The current user's own SID is skipped, so
    // c:\mine.exe is never listed.
    catalogue.SetAllUsers(true);
    sources.now += 4000;
    catalogue.EnumerateStartupObjects(true);
    EXPECT_EQ(hives.refreshes, 1);
    EXPECT_THAT(Paths(), ElementsAre("c:\\hijack.exe", "c:\\users\\second\\second.exe",
                                     "c:\\users\\second\\start menu\\programs\\startup\\late.exe"))
        << "the current user's own hive under HKEY_USERS is not read again";
    EXPECT_EQ(Element("c:\\users\\second\\second.exe").references.at(0).hive, secondHive);
    EXPECT_EQ(Element("c:\\hijack.exe").references.at(0).hive, secondClasses);
    const auto& late = Element("c:\\users\\second\\start menu\\programs\\startup\\late.exe").references;
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(late[0].hive, secondHive);
    EXPECT_EQ(late[0].valueName, "Startup");
}

// Values written to be awkward: each gives a bounded result.
TEST_F(CheckStartupTest, HostileValuesGiveBoundedResults)
{
    files.AddFile("c:\\windows\\system32\\msv1_0.dll");
    files.AddFile("c:\\windows\\system32\\kerberos.dll");
    files.AddFile("c:\\a.exe");
    const std::string lsa = "SYSTEM\\CurrentControlSet\\Control\\Lsa";
    // A multi-string without its closing NULs still yields both packages, each found as a system32
    // dll.
    registry.SetValue(kLocalMachine, lsa, "Authentication Packages", kRegMultiSz, std::string("msv1_0\0kerberos", 15));
    registry.SetValue(kLocalMachine, kRun, "Odd", kRegSz, "c:\\a.exe");  // no NUL, odd length
    // A 1 MB text, a DWORD-typed value holding text and 5000 tokens must each still let the
    // enumeration succeed; from the run key, only the odd value's file is listed.
    registry.SetValue(kLocalMachine, kRun, "Huge", kRegSz, std::string(1024 * 1024, 'x'));
    registry.SetValue(kLocalMachine, kRun, "Number", kRegDword, "c:\\a");
    std::string tokens;
    for (int i = 0; i < 5000; ++i)
        tokens += "y ";
    registry.SetText(kLocalMachine, kRun, "Tokens", tokens);
    EXPECT_TRUE(catalogue.EnumerateStartupObjects(false));
    EXPECT_THAT(Paths(),
                ElementsAre("c:\\a.exe", "c:\\windows\\system32\\kerberos.dll", "c:\\windows\\system32\\msv1_0.dll"));
}

}  // namespace
}  // namespace zorva::startup::test
