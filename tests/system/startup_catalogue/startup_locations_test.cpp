// tests/system/startup_catalogue/startup_locations_test.cpp
// The location table row by row against the published list, which groups
// rows that repeat a key under several hives or several keys under one hive:
// the groups are written here as that list gives them and expanded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/startup_catalogue/startup_locations.h"

namespace zorva::startup::test {
namespace {

using K = ReaderKind;

// One group of the published list: it covers rows firstRow onward, as many as its longest list,
// and a list with one entry applies to every row of the group.
struct Group {
    // Index in StartupLocations() of the group's first row; it must equal the rows counted so far,
    // so a skipped row is caught.
    size_t firstRow;
    std::vector<RegistryKey> hives;
    std::vector<std::string> keys;
    std::vector<std::string> values;  // "" for (all), (subkeys), (default)
    ReaderKind reader;
    CureCode cure;
    std::vector<std::string> defaults;  // {} for none
};

// Short names for the hives, so each group reads as the list gives it.
const RegistryKey LM = kLocalMachine, CU = kCurrentUser, CR = kClassesRoot, U = kUsers;
// Ends in a backslash, so key names are appended to it directly.
const std::string kCv = "Software\\Microsoft\\Windows\\CurrentVersion\\";
// Eight names: each run-key group built from them (rows 46, 54 and 62) covers eight rows, hence
// the steps of eight between their first rows.
const std::vector<std::string> kRunKeys = {"Run",
                                           "RunOnce",
                                           "RunOnceEx",
                                           "RunOnce\\Setup",
                                           "RunOnceEx\\Setup",
                                           "RunServices",
                                           "RunServicesOnce",
                                           "policies\\explorer\\run"};

// Joins prefix and name for each entry, keeping the order, so the rows expand in the list's order.
std::vector<std::string> Prefixed(const std::string& prefix, const std::vector<std::string>& names)
{
    std::vector<std::string> result;
    for (const std::string& name : names)
        result.push_back(prefix + name);
    return result;
}

std::vector<Group> PublishedGroups()
{
    const std::string wl = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
    const std::string sm = "System\\CurrentControlSet\\Control\\Session Manager";
    const std::string ie = "Software\\Microsoft\\Internet Explorer\\";
    // Default data for the open-command rows; groups 25 and 29 give it once, so it applies to all
    // four keys of each.
    const std::string open = "\"%1\" %*";
    // A char array keeps the embedded NULs; subtracting one from sizeof drops only the array's own
    // terminator, so the text still ends in the two NULs written out.
    static const char kDrivers[] =
        "composite_path==1\0value_name==Start\0value_type==REG_DWORD\0value==0\0value==1\0"
        "file_name==%windir%\\system32\\drivers\\***REPLACE***.sys\0\0";
    const std::string drivers(kDrivers, sizeof kDrivers - 1);
    // Worked expansion: group 2 has two hives, so it covers rows 2 and 3 and the next group starts
    // at 4; group 25 has four keys (25 to 28), group 38 four values (38 to 41); in group 33, keys
    // and defaults pair by index, .exe with exefile.
    return {
        {0,
         {LM},
         {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32"},
         {""},
         K::AllValues,
         WAK_delete_value,
         {}},
        {1, {LM}, {wl}, {"Userinit"}, K::NamedValue, WAK_clear_part_or_default, {"%SYSDIR%\\userinit.exe,"}},
        {2, {LM, CU}, {wl}, {"Shell"}, K::NamedValue, WAK_clear_part_or_replace, {"Explorer.exe"}},
        {4,
         {CU},
         {"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows"},
         {"Load"},
         K::NamedValue,
         WAK_clear_value,
         {}},
        {5, {LM}, {sm}, {"BootExecute"}, K::NamedValue, WAK_clear_value, {}},
        {6, {LM}, {sm + "\\AppCertDlls"}, {"AppSecDll"}, K::NamedValue, WAK_clear_part, {}},
        {7, {LM}, {sm + "\\SubSystems"}, {"Windows|ServerDll"}, K::ValueItem, WAK_replace_server_dll, {"basesrv"}},
        {8, {LM, CU}, {kCv + "Control Panel\\Cpls"}, {""}, K::AllValues, WAK_delete_value, {}},
        {10, {CU, LM}, {ie + "Explorer Bars"}, {""}, K::SubkeyClsid, WAK_delete_key, {}},
        {12, {LM, CU}, {ie + "Extensions"}, {"ClsidExtension"}, K::SubkeyValueClsid, WAK_delete_key, {}},
        {14, {CU}, {ie + "Extensions"}, {"Exec", "Script"}, K::SubkeyValue, WAK_delete_key, {}},
        {16, {LM}, {ie + "Plugins\\Extension"}, {"Location"}, K::SubkeyValue, WAK_delete_key, {}},
        {17,
         {LM},
         {"Software\\Microsoft\\Code Store Database\\Distribution Units"},
         {""},
         K::SubkeyClsid,
         WAK_delete_key,
         {}},
        {18,
         {LM},
         {"Software\\Microsoft\\Code Store Database\\Distribution Units\\***AnyKey***\\DownloadInformation"},
         {"CODEBASE"},
         K::AnyKeyTemplate,
         WAK_delete_key,
         {}},
        {19,
         {LM},
         {"SYSTEM\\CurrentControlSet\\Control\\SecurityProviders"},
         {"SecurityProviders"},
         K::NamedValue,
         WAK_clear_part,
         {}},
        {20, {LM}, {wl + "\\GPExtensions"}, {"DllName"}, K::SubkeyValue, WAK_delete_key, {}},
        {21, {CU}, {"SOFTWARE\\Microsoft\\Command Processor"}, {"AutoRun"}, K::NamedValue, WAK_delete_value, {}},
        {22, {LM}, {"SOFTWARE\\Microsoft\\Command Processor"}, {"AutoRun"}, K::NamedValue, WAK_clear_value, {}},
        {23,
         {CU},
         {"SOFTWARE\\Mirabilis\\ICQ\\Agent\\Apps"},
         {"Path", "Parameters"},
         K::SubkeyValue,
         WAK_delete_key,
         {}},
        {25,
         {LM},
         Prefixed("SOFTWARE\\Classes\\", {"Exefile\\Shell\\Open\\Command", "Comfile\\Shell\\Open\\Command",
                                          "Batfile\\Shell\\Open\\Command", "Piffile\\Shell\\Open\\Command"}),
         {""},
         K::NamedValue,
         WAK_replace_value,
         {open}},
        {29,
         {CR},
         {"exefile\\Shell\\Open\\Command", "comfile\\Shell\\Open\\Command", "batfile\\Shell\\Open\\Command",
          "piffile\\Shell\\Open\\Command"},
         {""},
         K::NamedValue,
         WAK_replace_value,
         {open}},
        {33,
         {CR},
         {".exe", ".com", ".bat", ".pif"},
         {"Shell\\Open\\Command"},
         K::ExtensionAssociation,
         WAK_replace_value,
         {"exefile", "comfile", "batfile", "piffile"}},
        {37,
         {LM},
         {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows"},
         {"Appinit_Dlls"},
         K::NamedValue,
         WAK_clear_part,
         {}},
        {38, {LM}, {wl}, {"System", "UIHost", "GinaDLL", "Taskman"}, K::NamedValue, WAK_clear_value, {}},
        {42, {CU}, {"Control Panel\\Desktop"}, {"Scrnsave.exe"}, K::NamedValue, WAK_clear_value, {}},
        {43,
         {LM},
         {"SYSTEM\\CurrentControlSet\\Control\\Lsa"},
         {"Authentication Packages", "Security Packages", "Notification Packages"},
         K::NamedValue,
         WAK_clear_part,
         {}},
        {46, {LM}, Prefixed(kCv, kRunKeys), {""}, K::AllValues, WAK_delete_value, {}},
        {54, {CU}, Prefixed(kCv, kRunKeys), {""}, K::AllValues, WAK_delete_value, {}},
        {62, {U}, Prefixed(".DEFAULT\\" + kCv, kRunKeys), {""}, K::AllValues, WAK_delete_value, {}},
        {70,
         {LM},
         {"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs"},
         {""},
         K::AllValues,
         WAK_delete_value,
         {}},
        {71,
         {LM, CU},
         {"SOFTWARE\\Microsoft\\Active Setup\\Installed Components"},
         {"StubPath"},
         K::SubkeyValue,
         WAK_delete_key,
         {}},
        {73, {LM}, {ie + "Extensions"}, {"Exec"}, K::SubkeyValue, WAK_delete_key, {}},
        {74,
         {CU},
         {"SOFTWARE\\Microsoft\\Internet Explorer\\Desktop\\Components"},
         {"Source"},
         K::SubkeyValue,
         WAK_delete_value,
         {}},
        {75, {LM}, {ie + "Extensions"}, {"Script"}, K::SubkeyValue, WAK_delete_key, {}},
        {76, {LM}, {"System\\CurrentControlSet\\Services"}, {"ImagePath"}, K::SubkeyValue, WAK_delete_key, {}},
        {77,
         {LM},
         {"Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options"},
         {"Debugger"},
         K::SubkeyValue,
         WAK_delete_key,
         {}},
        {78, {LM}, {wl + "\\Notify"}, {"DLLName"}, K::SubkeyValue, WAK_delete_key, {}},
        {79,
         {LM},
         {"System\\CurrentControlSet\\Services\\WinSock2\\Parameters\\Protocol_Catalog9\\Catalog_Entries"},
         {"PackedCatalogItem"},
         K::SubkeyValue,
         WAK_LSP_fix,
         {}},
        {80,
         {LM},
         {"System\\CurrentControlSet\\Services\\WinSock2\\Parameters\\Namespace_Catalog5\\Catalog_Entries"},
         {"LibraryPath"},
         K::SubkeyValue,
         WAK_LSP_fix,
         {}},
        {81,
         {LM},
         {"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors"},
         {"Driver"},
         K::SubkeyValue,
         WAK_delete_key,
         {}},
        {82,
         {LM},
         {"SOFTWARE\\Classes\\Protocols\\Filter", "SOFTWARE\\Classes\\Protocols\\Handler"},
         {"CLSID"},
         K::SubkeyValueClsid,
         WAK_delete_value,
         {}},
        {84,
         {LM},
         {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SharedTaskScheduler"},
         {""},
         K::AllValuesClsidName,
         WAK_delete_value,
         {}},
        {85,
         {LM, CU},
         {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad"},
         {""},
         K::AllValuesClsidData,
         WAK_delete_value,
         {}},
        {87, {LM, CU}, {kCv + "Explorer\\ShellExecuteHooks"}, {""}, K::AllValuesClsidName, WAK_delete_value, {}},
        {89, {LM, CU}, {kCv + "Shell Extensions\\Approved"}, {""}, K::AllValuesClsidName, WAK_delete_value, {}},
        {91, {CU}, {ie + "UrlSearchHooks"}, {""}, K::AllValuesClsidName, WAK_delete_value, {}},
        {92, {LM}, {ie + "Toolbar"}, {""}, K::AllValuesClsidName, WAK_delete_value, {}},
        {93,
         {LM, CU},
         {"Software\\Classes\\Folder\\Shellex\\ColumnHandlers"},
         {""},
         K::SubkeyClsid,
         WAK_delete_key,
         {}},
        {95, {LM}, {kCv + "Explorer\\Browser Helper Objects"}, {""}, K::SubkeyClsid, WAK_delete_key, {}},
        {96,
         {LM},
         {"System\\CurrentControlSet\\Services\\***AnyKey***\\Parameters"},
         {"ServiceDll"},
         K::AnyKeyTemplate,
         WAK_delete_key,
         {}},
        {97,
         {LM},
         {"System\\CurrentControlSet\\Services\\***AnyKey***"},
         {drivers},
         K::AnyKeyConditions,
         WAK_delete_key,
         {}},
        {98,
         {LM},
         {"SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Minimal",
          "SYSTEM\\CurrentControlSet\\Control\\SafeBoot\\Network"},
         {"%windir%\\system32\\drivers"},
         K::SubkeyFile,
         WAK_delete_key,
         {}},
    };
}

// A list of one entry is shared by every row of the group; otherwise entry i belongs to row i, so
// each list must hold one entry or the group's row count.
template <typename T>
const T& Pick(const std::vector<T>& list, size_t i)
{
    return list[list.size() == 1 ? 0 : i];
}

// Walks the groups in order, expanding each into rows and comparing every field of each row with
// the table.
TEST(StartupLocationsTest, EveryRowAsPublished)
{
    const auto& rows = StartupLocations();
    size_t expectedRow = 0;
    for (const Group& group : PublishedGroups()) {
        // ASSERT ends the test here, since after a gap every later row would fail.
        ASSERT_EQ(group.firstRow, expectedRow) << "the groups leave out a row";
        // The longest list sets the row count; for group 46, one hive, eight keys and one value
        // give eight rows.
        const size_t count = std::max({group.hives.size(), group.keys.size(), group.values.size()});
        for (size_t i = 0; i < count; ++i, ++expectedRow) {
            // Stops before indexing past the end of the table when the groups list more rows than
            // it holds.
            ASSERT_LT(expectedRow, rows.size());
            const StartupLocation& row = rows[expectedRow];
            // Every failure inside this iteration is reported with its row number.
            SCOPED_TRACE("row " + std::to_string(expectedRow));
            EXPECT_EQ(row.hive, Pick(group.hives, i));
            // Converting to std::string makes EXPECT_EQ compare the text rather than two pointers
            // when the field is a C string.
            EXPECT_EQ(std::string(row.keyPath), Pick(group.keys, i));
            EXPECT_EQ(std::string(row.valueName), Pick(group.values, i));
            // The reader kind is derived from the row through ReaderKindOf, so the check covers
            // how the row is read as well as what it holds.
            EXPECT_EQ(ReaderKindOf(row), group.reader);
            EXPECT_EQ(row.cure, group.cure);
            // A group with no defaults expects an empty default on every one of its rows.
            EXPECT_EQ(std::string(row.defaultValue), group.defaults.empty() ? "" : Pick(group.defaults, i));
        }
    }
    // The last group starts at 98 with two keys, so the groups end at row 100; the table must hold
    // exactly that many rows, no trailing extras.
    EXPECT_EQ(expectedRow, kStartupLocationCount);
}

// The templates are checked by index, so their order is part of what is tested: the classes-root
// CLSID key, then the same key under the local machine, then the services Performance key with its
// Library value.
TEST(StartupLocationsTest, ClsidTemplatesInTheirOrder)
{
    const auto& templates = ClsidTemplates();
    EXPECT_EQ(templates[0].hive, kClassesRoot);
    EXPECT_EQ(templates[0].keyPath, "CLSID\\***REPLACE***\\InProcServer32");
    EXPECT_EQ(templates[0].valueName, "");
    EXPECT_EQ(templates[1].hive, kLocalMachine);
    EXPECT_EQ(templates[1].keyPath, "Software\\Classes\\CLSID\\***REPLACE***\\InProcServer32");
    EXPECT_EQ(templates[2].keyPath, "SYSTEM\\CurrentControlSet\\Services\\***REPLACE***\\Performance");
    EXPECT_EQ(templates[2].valueName, "Library");
}

}  // namespace
}  // namespace zorva::startup::test
