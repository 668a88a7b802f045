// tests/system/registry_cure/registry_cure_test.cpp
// The registry cure over an in-memory registry: what each kind of reference
// becomes when its file is removed (mode 1) or cured in place (mode 0), the
// places that must not be touched, the switch, the processes of the file,
// and places that refuse or vanish halfway.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/registry_cure/cure_switch.h"
#include "tests/system/registry_cure/cure_fixture.h"

namespace zorva::registry_cure::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One entry planted before enumeration: a key alone, or a text value under a key.
struct Seed {
    startup::RegistryKey hive;
    const char* key;
    const char* name;  // nullptr: only the key
    const char* text;
};

// After the cure: the value's text ("(none)": gone), or for name nullptr
// whether the key is "present" or "gone".
struct Expect {
    startup::RegistryKey hive;
    const char* key;
    const char* name;
    const char* text;
};

// One row of the table test: the registry as seeded, the file handed to the cure and its mode, and
// the state expected afterwards.
struct CureCase {
    const char* name;
    CureMode mode;
    std::vector<Seed> seeds;
    const char* file;
    std::vector<Expect> after;
};

class RegistryCureTest : public CureFixture {
protected:
    // Seeds are applied in order into the fixture's fake registry; a key-only seed makes an empty
    // key, and a value seed makes its key as needed.
    void SeedRegistry(const std::vector<test::Seed>& seeds)
    {
        for (const test::Seed& seed : seeds) {
            if (seed.name)
                registry.SetText(seed.hive, seed.key, seed.name, seed.text);
            else
                registry.AddKey(seed.hive, seed.key);
        }
    }
    // Both kinds of expectation are compared as strings, so a failure names the key, and the value
    // name where there is one.
    void Check(const std::vector<Expect>& after)
    {
        for (const Expect& expect : after) {
            if (expect.name) {
                EXPECT_EQ(registry.Text(expect.hive, expect.key, expect.name), expect.text)
                    << expect.key << " [" << expect.name << "]";
            } else {
                // The ternary yields a const char*, and wrapping the expected text in std::string
                // makes EXPECT_EQ compare contents, not two pointers.
                EXPECT_EQ(registry.HasKey(expect.hive, expect.key) ? "present" : "gone", std::string(expect.text))
                    << expect.key;
            }
        }
    }
};

TEST_F(RegistryCureTest, EachReferenceBecomesWhatItsCureCodeSays)
{
    // These paths are built once, before the table, because the rows keep c_str() pointers into
    // them, so they must outlive every row.
    const std::string service = std::string(kServices) + "\\EvilSvc";
    const std::string deeper = service + "\\Parameters\\Deeper";
    const std::string serviceEnum = service + "\\Enum";
    const std::string otherService = std::string(kServices) + "\\Other";
    // The two Shell rows pin down the spelling of the result: when Explorer was listed with the
    // file, the value becomes lowercase explorer.exe, and when the file stood alone it becomes
    // Explorer.exe. The Userinit rows always end with the system's userinit and its trailing
    // comma.
    const CureCase cases[] = {
        {"Shell keeps Explorer when the file is removed from it",
         CureMode::kClearRegistry,
         {{kHklm, kWinlogon, "Shell", "Explorer.exe evil.exe"}, {kHklm, kWinlogon, "AutoRestartShell", "1"}},
         "c:\\windows\\system32\\evil.exe",
         {{kHklm, kWinlogon, "Shell", "explorer.exe"}, {kHklm, kWinlogon, "AutoRestartShell", "1"}}},
        {"Shell naming only the file becomes Explorer.exe",
         CureMode::kClearRegistry,
         {{kHklm, kWinlogon, "Shell", "evil.exe"}},
         "c:\\windows\\system32\\evil.exe",
         {{kHklm, kWinlogon, "Shell", "Explorer.exe"}}},
        {"Userinit keeps the system's userinit",
         CureMode::kClearRegistry,
         {{kHklm, kWinlogon, "Userinit", "C:\\Windows\\system32\\userinit.exe,C:\\x\\evil.exe"}},
         "c:\\x\\evil.exe",
         {{kHklm, kWinlogon, "Userinit", "c:\\windows\\system32\\userinit.exe,"}}},
        {"Userinit naming only the file becomes the system's userinit",
         CureMode::kClearRegistry,
         {{kHklm, kWinlogon, "Userinit", "C:\\x\\evil.exe,"}},
         "c:\\x\\evil.exe",
         {{kHklm, kWinlogon, "Userinit", "c:\\windows\\system32\\userinit.exe,"}}},
        {"a run-key value is deleted, its siblings stay",
         CureMode::kClearRegistry,
         {{kHkcu, kRun, "Evil", "\"C:\\x\\evil.exe\" -tray"}, {kHkcu, kRun, "Other", "c:\\apps\\other.exe"}},
         "c:\\x\\evil.exe",
         {{kHkcu, kRun, "Evil", "(none)"}, {kHkcu, kRun, "Other", "c:\\apps\\other.exe"}}},
        {"a service key goes with its subkeys, a value of the same name stays",
         CureMode::kClearRegistry,
         {{kHklm, service.c_str(), "ImagePath", "c:\\x\\evil.exe -service"},
          {kHklm, deeper.c_str(), "Level", "3"},
          {kHklm, serviceEnum.c_str(), "Count", "1"},
          {kHklm, kServices, "EvilSvc", "a value, not the key"},
          {kHklm, otherService.c_str(), "ImagePath", "c:\\apps\\other.exe"}},
         "c:\\x\\evil.exe",
         {{kHklm, service.c_str(), nullptr, "gone"},
          {kHklm, kServices, "EvilSvc", "a value, not the key"},
          {kHklm, otherService.c_str(), "ImagePath", "c:\\apps\\other.exe"}}},
        {"a hijacked .exe association is restored and the foreign class deleted",
         CureMode::kClearRegistry,
         {{kHkcr, ".exe", "", "foo"},
          {kHkcr, ".exe", "Content Type", "application/x-msdownload"},
          {kHkcr, "foo\\Shell\\Open\\Command", "", "c:\\x\\evil.exe \"%1\" %*"},
          {kHkcr, "exefile\\Shell\\Open\\Command", "", "\"%1\" %*"}},
         "c:\\x\\evil.exe",
         {{kHkcr, ".exe", "", "exefile"},
          {kHkcr, ".exe", "Content Type", "application/x-msdownload"},
          {kHkcr, "foo", nullptr, "gone"},
          {kHkcr, "exefile\\Shell\\Open\\Command", "", "\"%1\" %*"}}},
        {"mode 0 puts a hijacked open command back",
         CureMode::kCureRegistry,
         {{kHkcr, "exefile\\Shell\\Open\\Command", "", "c:\\x\\evil.exe \"%1\" %*"}},
         "c:\\x\\evil.exe",
         {{kHkcr, "exefile\\Shell\\Open\\Command", "", "\"%1\" %*"}}},
        {"mode 0 leaves a run key alone",
         CureMode::kCureRegistry,
         {{kHkcu, kRun, "Evil", "c:\\x\\evil.exe"}},
         "c:\\x\\evil.exe",
         {{kHkcu, kRun, "Evil", "c:\\x\\evil.exe"}}},
        {"a value that starts the file through its Windows folder name is cleared in place",
         CureMode::kClearRegistry,
         {{kHklm, kWinlogon, "System", "evil.exe"}, {kHklm, kWinlogon, "GinaDLL", "msv1_0.dll"}},
         "c:\\windows\\system32\\evil.exe",
         {{kHklm, kWinlogon, "System", ""}, {kHklm, kWinlogon, "GinaDLL", "msv1_0.dll"}}},
    };
    for (const CureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a fresh FakeRegistry resets the fake between rows, so each row sees only its
        // own seeds; enumeration follows the seeding so the catalogue matches this row.
        registry = FakeRegistry();
        SeedRegistry(c.seeds);
        Enumerate();
        // ASSERT_NE inside the loop ends the whole test, not just this row, when the file was not
        // catalogued, since the cure would then have nothing to act on.
        ASSERT_NE(catalogue.Find(c.file), nullptr);
        EXPECT_EQ(cure.RepairStartupReferences(c.file, c.mode, catalogue), 1);
        Check(c.after);
        EXPECT_EQ(registry.OpenCount(), 0) << "every key the cure opened is closed";
    }
}

// In mode 0 neither the run value nor a plain Shell entry counts as a hijack, so nothing is
// written, though the result is still 1. The path is given in upper case and still matches, so the
// lookup ignores case.
TEST_F(RegistryCureTest, CuringInPlaceChangesNothingButHijackedValues)
{
    registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe");
    registry.SetText(kHklm, kWinlogon, "Shell", "explorer.exe c:\\x\\evil.exe");
    Enumerate();
    EXPECT_EQ(cure.RepairStartupReferences("C:\\X\\EVIL.EXE", CureMode::kCureRegistry, catalogue), 1);
    EXPECT_THAT(registry.changes, IsEmpty());
}

TEST_F(RegistryCureTest, AListValueIsRebuiltAndWrittenOnce)
{
    // The file appears twice in one Shell value, each time with its own arguments, once after a
    // space and once after a comma.
    registry.SetText(kHklm, kWinlogon, "Shell", "Explorer.exe c:\\x\\evil.exe -a, c:\\x\\evil.exe -b");
    Enumerate();
    cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue);
    // Both entries go in one rebuilt value, leaving only explorer.exe.
    EXPECT_EQ(registry.Text(kHklm, kWinlogon, "Shell"), "explorer.exe");
    // The file was found twice (two references); the second finds nothing left to remove.
    EXPECT_THAT(registry.changes, ElementsAre("set " + std::string(kWinlogon) + "\\Shell"));
}

TEST_F(RegistryCureTest, AListOfStringsKeepsItsForm)
{
    // The explicit length of 22 is needed because the char* constructor would stop at the first
    // NUL. The bytes are msv1_0, its NUL, the 13-character dll path, its NUL, and the closing NUL.
    registry.SetValue(kHklm, "SYSTEM\\CurrentControlSet\\Control\\Lsa", "Authentication Packages", startup::kRegMultiSz,
                      std::string("msv1_0\0c:\\x\\evil.dll\0\0", 22));
    Enumerate();
    cure.RepairStartupReferences("c:\\x\\evil.dll", CureMode::kClearRegistry, catalogue);
    const auto value = registry.Value(kHklm, "SYSTEM\\CurrentControlSet\\Control\\Lsa", "Authentication Packages");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, startup::kRegMultiSz);
    // Only the dll's entry is removed; the result, 8 bytes, keeps the REG_MULTI_SZ type and the
    // double-NUL ending.
    EXPECT_EQ(value->data, std::string("msv1_0\0\0", 8));
}

// RegistryCureOff works as a scope guard. The nested guard ending must not turn the cure back on
// while the outer one still lives. While the cure is off, the call returns 0 and touches nothing:
// no registry change, no process call and no log line.
TEST_F(RegistryCureTest, WhileTheCureIsOffNothingHappens)
{
    registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe");
    Enumerate();
    // A running process of the file is set up, so an empty process call list shows that not even
    // the suspension happened while the cure was off.
    processes.runningImage = "c:\\x\\evil.exe";
    {
        const RegistryCureOff off;
        {
            const RegistryCureOff nested;
        }
        EXPECT_FALSE(RegistryCureAllowed());
        EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue), 0);
    }
    EXPECT_EQ(registry.Text(kHkcu, kRun, "Evil"), "c:\\x\\evil.exe");
    EXPECT_THAT(registry.changes, IsEmpty());
    EXPECT_THAT(processes.calls, IsEmpty());
    EXPECT_THAT(logged, IsEmpty());
    EXPECT_TRUE(RegistryCureAllowed());
    // Once the outer guard ends the cure is allowed again, and the same call now returns 1.
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue), 1);
}

TEST_F(RegistryCureTest, APathTheCatalogueDoesNotHoldChangesNothing)
{
    registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe c:\\apps\\other.exe");
    Enumerate();
    // The paths tried are an unknown file, the run value's whole command line (which is not a
    // single file path), and the empty string. Each returns 0 and none of them writes anything.
    for (const char* path : {"c:\\apps\\unknown.exe", "c:\\x\\evil.exe c:\\apps\\other.exe", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(cure.RepairStartupReferences(path, CureMode::kClearRegistry, catalogue), 0);
    }
    EXPECT_THAT(registry.changes, IsEmpty());
}

// The call order matters: the file's process is suspended before any registry change and
// terminated after the last one. The beforeChange hook writes into the same calls list, so the
// three kinds of step appear in one sequence.
TEST_F(RegistryCureTest, TheFilesProcessIsSuspendedBeforeAndTerminatedAfter)
{
    registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe");
    Enumerate();
    processes.runningImage = "c:\\x\\evil.exe";
    processes.terminateResult = 1;
    // Because the caller passes its own SuspendedThreads, the cure suspends into it and resumes
    // nothing; the threads stay held for the caller.
    processes::SuspendedThreads held(processes.threads);
    registry.beforeChange = [&](const std::string&) { processes.calls.push_back("registry change"); };
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, nullptr, &held), 1);
    EXPECT_THAT(processes.calls,
                ElementsAre("suspend c:\\x\\evil.exe", "registry change", "terminate c:\\x\\evil.exe"));
    EXPECT_EQ(held.Count(), 2u) << "the caller's holder keeps the threads until the file action ends";
    EXPECT_THAT(processes.threads.resumed, IsEmpty());

    // The termination's answer is the result, also for a file the catalogue does not hold.
    processes.runningImage = "c:\\apps\\other.exe";
    processes.terminateResult = -1;
    EXPECT_EQ(cure.RepairStartupReferences("c:\\apps\\other.exe", CureMode::kCureRegistry, catalogue), -1);
}

TEST_F(RegistryCureTest, ThreadsHeldOnlyForTheCureAreResumedWhenItEnds)
{
    // A module of the file runs in another process: its thread is held while
    // the references change; without a file action to wait for, it resumes.
    registry.SetText(kHkcu, kRun, "Evil", "rundll32.exe c:\\x\\evil.dll,Run");
    Enumerate();
    // The fake reports the dll as loaded in a process, so that process's thread is suspended. With
    // no holder passed in, the cure resumes the thread itself when it ends, and nothing is
    // terminated.
    processes.loadedModule = "c:\\x\\evil.dll";
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.dll", CureMode::kCureRegistry, catalogue), 1);
    EXPECT_THAT(processes.threads.suspended, ElementsAre(201u));
    EXPECT_THAT(processes.threads.resumed, ElementsAre(201u));
    EXPECT_THAT(processes.calls, ElementsAre("suspend c:\\x\\evil.dll")) << "no process runs it: none terminated";
}

TEST_F(RegistryCureTest, AutorunFilesThatStartTheFileAreDeleted)
{
    // The autorun.inf on drive e: opens evil.exe, and that file exists beside it on the same
    // drive.
    sources.autorunFiles = {{"e:\\autorun.inf", "[autorun]\r\nopen=evil.exe\r\n"}};
    files.AddFile("e:\\evil.exe");
    Enumerate();
    EXPECT_EQ(cure.RepairStartupReferences("e:\\evil.exe", CureMode::kClearRegistry, catalogue), 1);
    // Clearing deletes the inf, so it can no longer start the file.
    EXPECT_THAT(system.deleted, ElementsAre("e:\\autorun.inf"));
    system.deleted.clear();
    // Curing in place leaves the inf as it is.
    EXPECT_EQ(cure.RepairStartupReferences("e:\\evil.exe", CureMode::kCureRegistry, catalogue), 1);
    EXPECT_THAT(system.deleted, IsEmpty()) << "a file cured in place keeps what starts it";
}

TEST_F(RegistryCureTest, ARedirectedStartupFolderIsReset)
{
    const char* shellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    sources.userStartup = "c:\\evil place";
    sources.folderFiles["c:\\evil place"] = {"evil.exe"};
    files.AddFile("c:\\evil place\\evil.exe");
    // The user's Startup shell folder points at the folder that holds the file. The stored text
    // differs in case from the sources' path, and it is still matched.
    registry.SetText(kHkcu, shellFolders, "Startup", "C:\\Evil Place");
    registry.SetText(kHkcu, shellFolders, "Programs", "C:\\Users\\Me\\Start Menu\\Programs");
    // The common startup folder lies inside its Programs folder: it stays.
    registry.SetText(kHklm, shellFolders, "Common Startup", "C:\\Users\\All\\Start Menu\\Programs\\Startup");
    registry.SetText(kHklm, shellFolders, "Common Programs", "c:\\users\\all\\start menu\\programs");
    sources.now += 4000;
    catalogue.EnumerateStartupObjects(true);
    EXPECT_EQ(cure.RepairStartupReferences("c:\\evil place\\evil.exe", CureMode::kClearRegistry, catalogue), 1);
    // Clearing leaves the user's Startup empty but keeps it as REG_SZ rather than deleting the
    // value.
    EXPECT_EQ(registry.Text(kHkcu, shellFolders, "Startup"), "");
    EXPECT_EQ(registry.Value(kHkcu, shellFolders, "Startup")->type, startup::kRegSz);
    EXPECT_EQ(registry.Text(kHklm, shellFolders, "Common Startup"), "C:\\Users\\All\\Start Menu\\Programs\\Startup");
}

TEST_F(RegistryCureTest, TheServerDllItemGetsTheSystemsOwnBack)
{
    const char* subsystems = "System\\CurrentControlSet\\Control\\Session Manager\\SubSystems";
    // The value holds two ServerDll items; only the first names the dll.
    const std::string windows =
        "%SystemRoot%\\system32\\csrss.exe ObjectDirectory=\\Windows ServerDll=c:\\x\\evil.dll,1 "
        "ServerDll=winsrv:UserServerDllInitialization,3";
    // The trailing '\0' stores the terminator with the data, as the expected result also carries
    // it.
    registry.SetValue(kHklm, subsystems, "Windows", startup::kRegExpandSz, windows + '\0');
    Enumerate();
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.dll", CureMode::kClearRegistry, catalogue), 1);
    const auto value = registry.Value(kHklm, subsystems, "Windows");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, startup::kRegExpandSz);
    // Only the dll in the first ServerDll item is replaced, by basesrv, and its ",1" is kept. The
    // other item, the REG_EXPAND_SZ type and the trailing NUL all stay.
    EXPECT_EQ(value->data,
              "%SystemRoot%\\system32\\csrss.exe ObjectDirectory=\\Windows ServerDll=basesrv,1 "
              "ServerDll=winsrv:UserServerDllInitialization,3" +
                  std::string(1, '\0'));
}

// A delay-load value names a CLSID whose InProcServer32 is the dll. The value is deleted and its
// sibling stays. The whole CLSID\{...} key, ProgID subkey included, goes, while the CLSID key
// above it remains.
TEST_F(RegistryCureTest, AComClassIsUnregisteredWithTheValueThatNamedIt)
{
    const char* delayLoad = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";
    const char* clsid = "{11111111-2222-3333-4444-555555555555}";
    registry.SetText(kHklm, delayLoad, "Evil", clsid);
    registry.SetText(kHklm, delayLoad, "Other", "{99999999-2222-3333-4444-555555555555}");
    registry.SetText(kHkcr, std::string("CLSID\\") + clsid + "\\InProcServer32", "", "c:\\x\\evil.dll");
    registry.SetText(kHkcr, std::string("CLSID\\") + clsid + "\\ProgID", "", "Evil.Object");
    Enumerate();
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.dll", CureMode::kClearRegistry, catalogue), 1);
    EXPECT_EQ(registry.Text(kHklm, delayLoad, "Evil"), "(none)");
    EXPECT_EQ(registry.Text(kHklm, delayLoad, "Other"), "{99999999-2222-3333-4444-555555555555}");
    EXPECT_FALSE(registry.HasKey(kHkcr, std::string("CLSID\\") + clsid));
    EXPECT_TRUE(registry.HasKey(kHkcr, "CLSID"));
}

TEST_F(RegistryCureTest, WinsockProvidersOfTheFileAndOfMissingFilesAreRemoved)
{
    const char* protocols =
        "System\\CurrentControlSet\\Services\\WinSock2\\Parameters\\Protocol_Catalog9\\Catalog_Entries\\000000000001";
    // The protocol entry's binary PackedCatalogItem holds the dll path with its NUL, 14 bytes in
    // all.
    registry.SetValue(kHklm, protocols, "PackedCatalogItem", startup::kRegBinary, std::string("c:\\x\\evil.dll\0", 14));
    const std::string nameSpaces = "SYSTEM\\CurrentControlSet\\Services\\WinSock2\\Parameters\\NameSpace_Catalog5";
    registry.SetText(kHklm, "SYSTEM\\CurrentControlSet\\Services\\WinSock2\\Parameters", "Current_NameSpace_Catalog",
                     "NameSpace_Catalog5");
    registry.SetDword(kHklm, nameSpaces, "Num_Catalog_Entries", 2);
    const std::string idOfEvil(16, '\x51');
    const std::string idOfKept(16, '\x52');
    // Name-space entry 1 names the dll in upper case, so the match ignores case. Entry 2 names
    // mswsock.dll, and each entry carries its own 16-byte ProviderId.
    registry.SetText(kHklm, nameSpaces + "\\Catalog_Entries\\000000000001", "LibraryPath", "C:\\X\\EVIL.DLL");
    registry.SetValue(kHklm, nameSpaces + "\\Catalog_Entries\\000000000001", "ProviderId", startup::kRegBinary,
                      idOfEvil);
    registry.SetText(kHklm, nameSpaces + "\\Catalog_Entries\\000000000002", "LibraryPath",
                     "%SystemRoot%\\system32\\mswsock.dll");
    registry.SetValue(kHklm, nameSpaces + "\\Catalog_Entries\\000000000002", "ProviderId", startup::kRegBinary,
                      idOfKept);
    // These are the providers the fake reports for enumeration. Only the first two are expected to
    // be deinstalled; the entry with an empty path names no file, so it does not count as missing.
    winsock.providers = {{IdOf(1), "c:\\x\\evil.dll"},
                         {IdOf(2), "%SystemRoot%\\system32\\gone.dll"},
                         {IdOf(3), "%SystemRoot%\\system32\\mswsock.dll"},
                         {IdOf(4), ""}};
    Enumerate();

    // With the provider functions unavailable, the call's result is not checked, only that no
    // provider was deinstalled.
    winsock.available = false;
    cure.RepairStartupReferences("c:\\x\\evil.dll", CureMode::kClearRegistry, catalogue);
    EXPECT_THAT(winsock.deinstalled, IsEmpty()) << "without the provider functions nothing is removed";

    winsock.available = true;
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.dll", CureMode::kClearRegistry, catalogue), 1);
    EXPECT_THAT(winsock.deinstalled, ElementsAre(IdOf(1), IdOf(2)))
        << "its own provider and the one whose file is gone; an unnamed file is not a missing one";
    // Sixteen bytes of 0x51 equal the ProviderId stored with name-space entry 1, whose library is
    // the dll, so only that name space is uninstalled.
    ProviderId evil{};
    evil.fill(0x51);
    EXPECT_THAT(winsock.uninstalledNameSpaces, ElementsAre(evil));
    EXPECT_THAT(TextsLogged("WAK_LSP_fix"), Contains(testing::HasSubstr("3 providers removed")));
}

TEST_F(RegistryCureTest, APlaceThatRefusesIsReportedAndTheOthersGoOn)
{
    // Three references to the file are planted, and only the run key refuses writes.
    registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe");
    registry.SetText(kHklm, kWinlogon, "Shell", "explorer.exe c:\\x\\evil.exe");
    registry.SetText(kHklm, std::string(kServices) + "\\EvilSvc", "ImagePath", "c:\\x\\evil.exe");
    registry.DenyWrites(kHkcu, kRun);
    Enumerate();
    CureJournal journal;
    // The refusal does not stop the others: the Shell entry is removed, the service key goes and
    // the result is still 1. The journal holds one failure, pointing at the run key, and two
    // entries for the changes that were made. The failure line states its reason, and the count
    // line shows 2.
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, &journal), 1);
    EXPECT_EQ(registry.Text(kHkcu, kRun, "Evil"), "c:\\x\\evil.exe");
    EXPECT_EQ(registry.Text(kHklm, kWinlogon, "Shell"), "explorer.exe");
    EXPECT_FALSE(registry.HasKey(kHklm, std::string(kServices) + "\\EvilSvc"));
    ASSERT_EQ(journal.failures.size(), 1u);
    EXPECT_EQ(journal.failures[0].reference.keyPath, kRun);
    EXPECT_EQ(journal.entries.size(), 2u);
    EXPECT_THAT(TextsLogged(kLabelFailed), ElementsAre("WAK_delete_value HKEY_CURRENT_USER\\" + std::string(kRun) +
                                                       " [Evil]: the key refused to be opened for writing"));
    EXPECT_THAT(TextsLogged(kLabelCount), ElementsAre("2"));
}

TEST_F(RegistryCureTest, AKeyThatVanishesHalfwayIsReportedAndTheOthersGoOn)
{
    registry.SetText(kHklm, kWinlogon, "Shell", "explorer.exe c:\\x\\evil.exe");
    registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe");
    Enumerate();
    // Another program deletes Winlogon between the cure's read and its write.
    registry.beforeChange = [&](const std::string& change) {
        if (change.find("Shell") != std::string::npos)
            registry.RemoveTree(kHklm, kWinlogon);
    };
    CureJournal journal;
    // The cure must not recreate the vanished key; it reports the reason and still deletes the run
    // value. That gives one failure and one journal entry.
    EXPECT_EQ(cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, &journal), 1);
    EXPECT_FALSE(registry.HasKey(kHklm, kWinlogon)) << "nothing was written into a key that is gone";
    EXPECT_EQ(registry.Text(kHkcu, kRun, "Evil"), "(none)");
    ASSERT_EQ(journal.failures.size(), 1u);
    EXPECT_EQ(journal.failures[0].reason, "the key was deleted meanwhile");
    EXPECT_EQ(journal.entries.size(), 1u);
}

// Locked denies writes, so the tree delete keeps it and therefore its parents Parameters and
// EvilSvc, while Enum still goes. The values named after EvilSvc and after Locked stay untouched.
// The one failure names the kept path relative to Services, and one journal entry is written
// because part of the tree was removed.
TEST_F(RegistryCureTest, ASubkeyThatStaysKeepsItsParentsAndNoValueOfTheirNameIsTouched)
{
    const std::string service = std::string(kServices) + "\\EvilSvc";
    registry.SetText(kHklm, service, "ImagePath", "c:\\x\\evil.exe");
    registry.SetText(kHklm, service + "\\Parameters\\Locked", "Level", "1");
    registry.SetText(kHklm, service + "\\Enum", "Count", "1");
    registry.SetText(kHklm, kServices, "EvilSvc", "a value of the key's name");
    registry.SetText(kHklm, service + "\\Parameters", "Locked", "a value of the subkey's name");
    registry.DenyWrites(kHklm, service + "\\Parameters\\Locked");
    Enumerate();
    CureJournal journal;
    cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, &journal);
    EXPECT_TRUE(registry.HasKey(kHklm, service + "\\Parameters\\Locked"));
    EXPECT_FALSE(registry.HasKey(kHklm, service + "\\Enum")) << "the other subkeys still go";
    EXPECT_EQ(registry.Text(kHklm, kServices, "EvilSvc"), "a value of the key's name");
    EXPECT_EQ(registry.Text(kHklm, service + "\\Parameters", "Locked"), "a value of the subkey's name");
    ASSERT_EQ(journal.failures.size(), 1u);
    EXPECT_EQ(journal.failures[0].reason, "kept, not deleted: EvilSvc\\Parameters\\Locked");
    ASSERT_EQ(journal.entries.size(), 1u) << "part of the tree went: the entry can put it back";
}

// The log hook gets label and text pairs in order. It hears the start line with the mode and file,
// a heading for the reference, then the action, key, value name, type, and old and new data,
// followed by the result and the count. The untouched Other value adds no line.
TEST_F(RegistryCureTest, TheLogHookHearsEachStep)
{
    registry.SetText(kHkcu, kRun, "Evil", "c:\\x\\evil.exe");
    registry.SetText(kHkcu, kRun, "Other", "c:\\apps\\other.exe");
    Enumerate();
    CureJournal journal;
    cure.RepairStartupReferences("c:\\x\\evil.exe", CureMode::kClearRegistry, catalogue, &journal);
    using Line = std::pair<std::string, std::string>;
    const std::string run = "HKEY_CURRENT_USER\\" + std::string(kRun);
    EXPECT_THAT(
        logged,
        ElementsAre(Line{"start Clear registry", "c:\\x\\evil.exe"}, Line{"WAK_delete_value", run + " [Evil]"},
                    Line{"Action", "Delete value"}, Line{"Key: ", run}, Line{"value", "Evil"},
                    Line{"type", "REG_SZ | REG_EXPAND_SZ "}, Line{"old data", "c:\\x\\evil.exe"}, Line{"new value", ""},
                    Line{"result of CCheckStartup::CureRegistry:", "1"}, Line{"Count of cure keys", "1"}));
}

}  // namespace
}  // namespace zorva::registry_cure::test
