// tests/system/registry_cure/registry_cure_win32_test.cpp
// Under Wine, for real: the registry seam's rules over the real registry
// (the contract tests with a key of the test's own); the cure over a
// catalogue read from the real registry, with the test's own child process
// running the cured file (a copy of this program): its run-key value, its
// place in a Shell value and its service key (subkeys and all) go, the
// process is suspended and terminated, and undoing the journal puts every
// place back. Also Winsock's providers as ws2_32.dll lists them here. Every
// seed is removed again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <memory>
#include <set>
#include <string>

#include "common/text_case.h"
#include "system/processes/process_table_win32.h"
#include "system/registry_cure/cure_platform_win32.h"
#include "system/registry_cure/journal_undo.h"
#include "system/registry_cure/reference_repair.h"
#include "system/startup_catalogue/startup_platform_win32.h"
#include "tests/support/child_process_win32.h"
#include "tests/support/startup_seeds_win32.h"
#include "tests/system/registry_cure/registry_contract.h"

namespace zorva::registry_cure::test {
namespace {

using namespace zorva::test;

// The run key and the Winlogon key are opened under HKEY_CURRENT_USER and the services key under
// HKEY_LOCAL_MACHINE. kServiceName names both the service's subkey and a value of the same name
// beside it, so the test can tell deleting the key from deleting that value.
const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kUserWinlogon[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
const char kServicesKey[] = "System\\CurrentControlSet\\Services";
const char kServiceName[] = "ZorvaCureTestSvc";

// Converts the SDDL text into a security descriptor, opens the key with WRITE_DAC alone and
// replaces only its DACL. Returns false when the text does not convert, the key does not open or
// the DACL is not set. Once conversion succeeds, the descriptor is released with LocalFree on
// every path.
bool SetKeyAccess(HKEY root, const std::string& path, const char* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    HKEY key = nullptr;
    bool set = false;
    if (RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
        set = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    LocalFree(descriptor);
    return set;
}

// Gives the shared registry contract a key of its own under HKEY_CURRENT_USER, named with the
// process id, with the Win32 startup registry as the seam under test. Keys whose writes were
// denied are remembered so the destructor can open them up again before the tree goes.
class Win32Place : public RegistryPlace {
public:
    Win32Place() : base_("Software\\ZorvaRegistryContract" + std::to_string(GetCurrentProcessId()))
    {
        // Removes a tree left by an earlier run that had the same process id, so the contract
        // starts from a newly created, empty key.
        RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, base_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
            RegCloseKey(key);
    }
    ~Win32Place() override
    {
        // "D:(A;;KA;;;WD)" grants Everyone full key access. Without it, a key left read-only by
        // DenyWrites could keep RegDeleteTreeA from removing the tree.
        for (const std::string& path : denied_)
            SetKeyAccess(HKEY_CURRENT_USER, path, "D:(A;;KA;;;WD)");
        RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
    }
    startup::StartupRegistry& Registry() override { return *registry_; }
    startup::RegistryKey Root() override { return startup::kCurrentUser; }
    std::string Base() override { return base_; }
    // Returns true only when the read-only list is set and a KEY_ALL_ACCESS open is then refused,
    // so the contract can tell a registry that enforces the list from one that ignores it.
    bool DenyWrites(const std::string& path) override
    {
        // Everyone may read, nobody may change or delete.
        if (!SetKeyAccess(HKEY_CURRENT_USER, path, "D:P(A;;KR;;;WD)"))
            return false;
        // The path is recorded before the probe, so the destructor restores access even when this
        // returns false.
        denied_.push_back(path);
        HKEY probe = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &probe) == ERROR_SUCCESS) {
            RegCloseKey(probe);
            return false;  // the registry ignores the key's access list
        }
        return true;
    }
    // Wine checks a key's access list when it is opened, not when it is deleted.
    bool DeniedKeysRefuseDeletion() override
    {
        // ntdll.dll exports wine_get_version only under Wine, so this answers true on Windows and
        // false under Wine.
        return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") == nullptr;
    }

private:
    std::unique_ptr<startup::StartupRegistry> registry_ = startup::CreateWin32StartupRegistry();
    std::string base_;
    std::vector<std::string> denied_;
};

// One parameter, labelled "Win32". Each call of its factory builds a new Win32Place, whose
// constructor clears and creates the contract key and whose destructor removes it.
INSTANTIATE_TEST_SUITE_P(Win32, RegistryContract,
                         ::testing::Values(RegistryUnderTest{
                             "Win32", [] { return std::unique_ptr<RegistryPlace>(std::make_unique<Win32Place>()); }}),
                         NameOf);

// Builds "<temp>zorva_cure_<pid>", creates it (an existing folder is kept) and returns its long
// form. GetTempPathA may give 8.3 short names, and every path built from this folder should use
// long names.
std::string TempFolder()
{
    char buffer[MAX_PATH];
    GetTempPathA(MAX_PATH, buffer);
    std::string folder = std::string(buffer) + "zorva_cure_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    char full[MAX_PATH];
    GetLongPathNameA(folder.c_str(), full, MAX_PATH);
    return full;
}

// Each test gets the folder, the child's path, a second existing file and the service key path.
// TearDown deletes every value, key and file the test may seed, however far the test got.
class RegistryCureWin32 : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = TempFolder();
        // The space in the file name makes the seeds quote the path, as a real entry naming a path
        // with spaces must.
        childPath = folder + "\\zv cure child.exe";
        otherPath = folder + "\\other.exe";
        // Only needs to exist on disk. Its run value is the neighbour that the cure must leave
        // alone.
        WriteFileBytes(otherPath, "MZ");
        service = std::string(kServicesKey) + "\\" + kServiceName;
    }
    void TearDown() override
    {
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "ZorvaCureTest");
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kRunKey, "ZorvaCureTestOther");
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kUserWinlogon, "Shell");
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, service.c_str());
        // Also removes the value seeded beside the service key under the service's own name.
        RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kServicesKey, kServiceName);
        DeleteFileA(otherPath.c_str());
        DeleteFileA(childPath.c_str());
        RemoveDirectoryA(folder.c_str());
    }

    std::string folder;
    std::string childPath;
    std::string otherPath;
    std::string service;
};

TEST_F(RegistryCureWin32, TheRunningFilesPlacesGoItsProcessEndsAndUndoPutsThePlacesBack)
{
    // The child runs a copy of this test program from childPath, repeating one test. A live
    // process therefore has the cured file as its image until the cure ends it.
    ChildProcess child(RepeatingCopyOfThisTest(childPath, "ListValueTest.MultiStringListsKeepTheirSeparators"));
    ASSERT_TRUE(child.Started());
    const std::string quoted = "\"" + childPath + "\"";
    // Three places name the child: a run value with an argument, the Shell value after
    // explorer.exe, and the service's REG_EXPAND_SZ ImagePath. The service also gets nested
    // subkeys, so deletion and undo must both cover the whole tree.
    ASSERT_TRUE(SetRegistryText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureTest", quoted + " /tray"));
    ASSERT_TRUE(SetRegistryText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureTestOther", "\"" + otherPath + "\""));
    ASSERT_TRUE(SetRegistryText(HKEY_CURRENT_USER, kUserWinlogon, "Shell", "explorer.exe " + quoted));
    ASSERT_TRUE(SetRegistryText(HKEY_LOCAL_MACHINE, service, "ImagePath", quoted + " -service", REG_EXPAND_SZ));
    ASSERT_TRUE(SetRegistryText(HKEY_LOCAL_MACHINE, service + "\\Parameters\\Deeper", "Level", "3"));
    ASSERT_TRUE(SetRegistryText(HKEY_LOCAL_MACHINE, service + "\\Enum", "Count", "1"));
    ASSERT_TRUE(SetRegistryText(HKEY_LOCAL_MACHINE, kServicesKey, kServiceName, "a value, not the key"));

    const auto registry = startup::CreateWin32StartupRegistry();
    const auto files = startup::CreateWin32StartupFiles();
    const auto sources = startup::CreateWin32StartupSources();
    // The catalogue reads the real registry and files. No user hives are given, so only the
    // current user's and the machine's places are seen.
    startup::CCheckStartup catalogue(startup::StartupPlatform{registry.get(), files.get(), sources.get(), nullptr});
    catalogue.EnumerateStartupObjects(false);
    const startup::ListCatchObjects* element = catalogue.Find(childPath);
    ASSERT_NE(element, nullptr);
    // The run value, the Shell value and the service; the other run value belongs to other.exe's
    // element.
    EXPECT_EQ(element->references.size(), 3u);

    Win32CurePlatform platform;
    std::vector<std::string> logged;
    RegistryCure cure(platform.Parts(),
                      [&](const std::string& label, const std::string& text) { logged.push_back(label + " " + text); });
    CureJournal journal;
    processes::SuspendedThreads held(processes::SystemThreadControl());
    // The journal lets the cure record each change for undo. The thread holder lets it suspend the
    // child's threads before it terminates the child.
    EXPECT_EQ(cure.RepairStartupReferences(childPath, CureMode::kClearRegistry, catalogue, &journal, &held), 1)
        << "the child was terminated";
    // A zero timeout only checks: the child's process handle must already be signalled.
    EXPECT_EQ(WaitForSingleObject(child.Process(), 0), WAIT_OBJECT_0);
    EXPECT_GE(held.Count(), 1u) << "its threads were suspended first";
    held.EndAction(true);

    EXPECT_EQ(RegistryValueText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureTest"), "(none)");
    // The neighbouring run value keeps its quoted path.
    EXPECT_EQ(RegistryValueText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureTestOther"), "\"" + otherPath + "\"");
    // Only the child's entry leaves the Shell value; explorer.exe stays.
    EXPECT_EQ(RegistryValueText(HKEY_CURRENT_USER, kUserWinlogon, "Shell"), "explorer.exe");
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, service));
    // The service key is gone with all its subkeys, while the same-named value beside it survives.
    EXPECT_EQ(RegistryValueText(HKEY_LOCAL_MACHINE, kServicesKey, kServiceName), "a value, not the key");
    EXPECT_TRUE(journal.failures.empty());
    std::string log;
    for (const std::string& line : logged)
        log += line + "\n";
    // The log must show the key deletion, with the hive's name written before the key path.
    EXPECT_NE(log.find("WAK_delete_key HKEY_LOCAL_MACHINE\\" + service), std::string::npos) << log;

    // One journal entry per reference. Undoing them must bring back the values and also the
    // service's nested subkey with its value.
    ASSERT_EQ(journal.entries.size(), 3u);
    EXPECT_EQ(UndoCureJournal(*registry, journal), kUndone);
    EXPECT_EQ(RegistryValueText(HKEY_CURRENT_USER, kRunKey, "ZorvaCureTest"), quoted + " /tray");
    EXPECT_EQ(RegistryValueText(HKEY_CURRENT_USER, kUserWinlogon, "Shell"), "explorer.exe " + quoted);
    EXPECT_EQ(RegistryValueText(HKEY_LOCAL_MACHINE, service, "ImagePath"), quoted + " -service");
    EXPECT_EQ(RegistryValueText(HKEY_LOCAL_MACHINE, service + "\\Parameters\\Deeper", "Level"), "3");
}

// Records what the fix would uninstall instead of uninstalling it.
class ListingOnlyWinsock : public WinsockProviders {
public:
    explicit ListingOnlyWinsock(WinsockProviders& real) : real_(real) {}
    bool Available() override { return real_.Available(); }
    std::vector<TransportProvider> TransportProviders() override { return real_.TransportProviders(); }
    // Both removal calls report success without calling the real object, so no provider is ever
    // removed. The counters show whether a removal was attempted.
    bool DeinstallProvider(const ProviderId&) override
    {
        ++deinstalled;
        return true;
    }
    bool UninstallNameSpace(const ProviderId&) override
    {
        ++uninstalled;
        return true;
    }
    int deinstalled = 0;
    int uninstalled = 0;

private:
    // A reference: the wrapped providers object must outlive this one.
    WinsockProviders& real_;
};

TEST(WinsockProvidersWin32, WineListsItsProvidersWithoutPathsAndTheFixRemovesNone)
{
    // Lists the providers as ws2_32.dll reports them here and counts those that name a file. The
    // counts are printed for the record, not checked.
    const auto real = CreateWin32WinsockProviders();
    ASSERT_TRUE(real->Available());
    const std::vector<TransportProvider> providers = real->TransportProviders();
    EXPECT_FALSE(providers.empty());
    size_t named = 0;
    std::set<std::string> ids;
    for (const TransportProvider& provider : providers) {
        named += provider.path.empty() ? 0 : 1;
        ids.insert(std::string(provider.id.begin(), provider.id.end()));
    }
    std::printf("ws2_32.dll lists %u transport providers, %u with a path\n", unsigned(providers.size()),
                unsigned(named));

    ListingOnlyWinsock winsock(*real);
    Win32CurePlatform platform;
    RegistryCurePlatform parts = platform.Parts();
    // Only the Winsock part of the platform is swapped; the file access and the rest stay real.
    parts.winsock = &winsock;
    // A system32 file name that does not exist, so no provider can match it by path.
    const std::string cured = "c:\\windows\\system32\\zorva-no-such-provider.dll";
    // A candidate list built over the real files with no extra names and system32 as its folder.
    const startup::StartupCandidate candidates(*parts.files, {}, "c:\\windows\\system32");
    RemoveWinsockProviders(RepairContext{parts, cured, candidates});
    // Wine's providers name no file (or their own, which exist): none is taken for missing.
    EXPECT_EQ(winsock.deinstalled, 0);
    EXPECT_EQ(winsock.uninstalled, 0);
}

}  // namespace
}  // namespace zorva::registry_cure::test
