// tests/system/registry_cure/list_value_test.cpp
// Taking one file out of a list value: what goes with it (its arguments,
// the separators after it, the blank before it) and what stays.
#include <gtest/gtest.h>

#include "system/registry_cure/list_value.h"

#include "common/path_rules.h"
#include "tests/system/startup_catalogue/fake_startup_files.h"

namespace zorva::registry_cure::test {
namespace {

using startup::test::FakeStartupFiles;
using namespace std::string_literals;

TEST(ListValueTest, TheRemovedFileTakesItsArgumentsAndSeparatorsAlong)
{
    FakeStartupFiles files;
    // These files let bare names such as "evil.exe" and "explorer.exe" resolve to full paths, so
    // the removal can tell which word is the removed file.
    for (const char* file : {"c:\\windows\\explorer.exe", "c:\\windows\\system32\\userinit.exe",
                             "c:\\windows\\system32\\evil.exe", "c:\\x\\evil.exe", "c:\\program files\\app\\app.exe",
                             "c:\\program files\\bad app\\evil.exe", "c:\\windows\\system32\\msv1_0.dll"})
        files.AddFile(file);
    struct Case {
        std::string text;
        std::string removed;
        std::string expected;
        bool removedAny;
    };
    // Words after the file up to the next separator are its arguments ("-hide /quiet") and go with
    // it. The separator before it stays, as the userinit case keeps its trailing comma. "-x" stays
    // because it follows app.exe, not the removed file. When nothing matches, removed is false and
    // the text is unchanged.
    const Case cases[] = {
        {"explorer.exe evil.exe", "c:\\windows\\system32\\evil.exe", "explorer.exe", true},
        {"evil.exe explorer.exe", "c:\\windows\\system32\\evil.exe", "explorer.exe", true},
        {"evil.exe,explorer.exe", "c:\\windows\\system32\\evil.exe", "explorer.exe", true},
        {"evil.exe", "c:\\windows\\system32\\evil.exe", "", true},
        {"c:\\windows\\system32\\userinit.exe,c:\\x\\evil.exe", "c:\\x\\evil.exe",
         "c:\\windows\\system32\\userinit.exe,", true},
        {"c:\\x\\evil.exe,", "c:\\x\\evil.exe", "", true},
        {"c:\\x\\evil.exe -hide /quiet, explorer.exe", "c:\\x\\evil.exe", "explorer.exe", true},
        {"\"c:\\x\\evil.exe\" -run explorer.exe", "c:\\x\\evil.exe", "explorer.exe", true},
        {"\"c:\\program files\\app\\app.exe\" -x c:\\x\\evil.exe", "c:\\x\\evil.exe",
         "\"c:\\program files\\app\\app.exe\" -x", true},
        {"c:\\program files\\app\\app.exe c:\\x\\evil.exe", "c:\\x\\evil.exe", "c:\\program files\\app\\app.exe", true},
        {"explorer.exe \"c:\\program files\\bad app\\evil.exe\" -run", "c:\\program files\\bad app\\evil.exe",
         "explorer.exe", true},
        {"\"c:\\program files\\bad app\\evil.exe\", explorer.exe", "c:\\program files\\bad app\\evil.exe",
         "explorer.exe", true},
        // A bare name beside the removed file is the removed file.
        {"explorer.exe c:\\x\\evil.exe evil.exe", "c:\\x\\evil.exe", "explorer.exe", true},
        {"msv1_0\0evil\0\0"s, "c:\\windows\\system32\\evil.exe", "msv1_0\0"s, true},
        {"explorer.exe", "c:\\x\\evil.exe", "explorer.exe", false},
        {"", "c:\\x\\evil.exe", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The removed file's folder is where a bare name is looked for first.
        const startup::StartupCandidate candidates(files, {}, FolderOfPath(c.removed));
        const ListRemoval removal = RemoveFileFromList(c.text, c.removed, candidates);
        EXPECT_EQ(removal.text, c.expected);
        EXPECT_EQ(removal.removed, c.removedAny);
    }
}

// The NUL between entries and the closing double NUL are kept, so the value stays a valid
// multi-string.
TEST(ListValueTest, MultiStringListsKeepTheirSeparators)
{
    FakeStartupFiles files;
    files.AddFile("c:\\windows\\system32\\msv1_0.dll");
    files.AddFile("c:\\windows\\system32\\kerberos.dll");
    files.AddFile("c:\\x\\evil.dll");
    const startup::StartupCandidate candidates(files, {}, "c:\\x");
    const ListRemoval removal =
        RemoveFileFromList("msv1_0\0c:\\x\\evil.dll\0kerberos\0\0"s, "c:\\x\\evil.dll", candidates);
    EXPECT_TRUE(removal.removed);
    EXPECT_EQ(removal.text, "msv1_0\0kerberos\0\0"s);
}

TEST(ListValueTest, AHostileListCostsBoundedTests)
{
    FakeStartupFiles files;
    files.AddFile("c:\\x\\evil.exe");
    const startup::StartupCandidate candidates(files, {}, "c:\\x");
    std::string list;
    // 5000 words of "a " put the removed file far past the start positions that are tried.
    for (int word = 0; word < 5000; ++word)
        list += "a ";
    list += "c:\\x\\evil.exe";
    const ListRemoval removal = RemoveFileFromList(list, "c:\\x\\evil.exe", candidates);
    // Past the starts that are tried, the rest stays as it was.
    EXPECT_FALSE(removal.removed);
    EXPECT_EQ(removal.text, list);
    // The file-existence checks made while scanning stay under 60000, so the cost does not grow
    // with every word of a long list.
    EXPECT_LT(files.fileTests, 60000);
}

}  // namespace
}  // namespace zorva::registry_cure::test
