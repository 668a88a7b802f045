// tests/i18n/language_file_system_win32_test.cpp
// The Win32 language file system: path completion, listing the program
// folder and loading through the platform's file calls.
#include "i18n/language_file_system_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "i18n/language_menu.h"
#include "i18n/message_table.h"
#include "i18n_fixtures.h"

namespace zorva::i18n {
namespace {

// Relative paths are joined to the program folder, with "/" turned into "\". Drive and UNC paths
// stay unchanged. A path starting with a single backslash is rooted at the folder's drive, "C:"
// here, or at "\\srv\share" when the folder is itself a UNC path.
TEST(Win32LanguageFiles, CompletesPathsByTheProgramFolderRule)
{
    Win32LanguageFileSystem files("C:\\Program Files\\Zorva\\");
    EXPECT_EQ(files.CompletePath("de.lng"), "C:\\Program Files\\Zorva\\de.lng");
    EXPECT_EQ(files.CompletePath("lang/de.lng"), "C:\\Program Files\\Zorva\\lang\\de.lng");
    EXPECT_EQ(files.CompletePath("D:\\x\\de.lng"), "D:\\x\\de.lng");
    EXPECT_EQ(files.CompletePath("\\\\srv\\share\\de.lng"), "\\\\srv\\share\\de.lng");
    EXPECT_EQ(files.CompletePath("\\lang\\de.lng"), "C:\\lang\\de.lng");
    Win32LanguageFileSystem unc("\\\\srv\\share\\dir\\");
    EXPECT_EQ(unc.CompletePath("\\x"), "\\\\srv\\share\\x");
    EXPECT_EQ(unc.CompletePath("x"), "\\\\srv\\share\\dir\\x");
}

TEST(Win32LanguageFiles, ListsFilesNotFoldersAndLoadsThem)
{
    testing::TemporaryFolder folder;
    folder.Write("de.lng", testing::FileFromContent(testing::NumberedContent("W", "Deutsch")));
    folder.Write("notes.txt", {'x'});
    // A directory with a language-file name checks that listing, FileExists and loading all leave
    // directories out.
    CreateDirectoryA((folder.Path() + "sub.lng").c_str(), nullptr);

    Win32LanguageFileSystem files(folder.Path());
    std::vector<std::string> listed = files.ProgramFolderFiles();
    // The platform does not fix the listing order, so the list is sorted before comparing.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{folder.Path() + "de.lng", folder.Path() + "notes.txt"}));
    EXPECT_TRUE(files.FileExists(folder.Path() + "de.lng"));
    EXPECT_FALSE(files.FileExists(folder.Path() + "sub.lng"));

    MessageTable table;
    ASSERT_TRUE(table.Init());
    EXPECT_TRUE(table.LoadLanguageFile(files, "de.lng"));
    // Message 9 of the "W" content is "W9", which shows the file was read and decoded through the
    // Win32 calls.
    EXPECT_STREQ(table.Message(9), "W9");
    // The failed load of a directory follows a success. As FailureAfterASuccessBringsEnglishBack
    // shows, such a failure leaves the English texts in force.
    EXPECT_FALSE(table.LoadLanguageFile(files, "sub.lng"));
    // Plain ASCII comes back unchanged from the OEM code page conversion.
    EXPECT_EQ(files.FromOemCodePage("Deutsch"), "Deutsch");
}

}  // namespace
}  // namespace zorva::i18n
