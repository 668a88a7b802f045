// tests/ui/express_places_win32_test.cpp
// The Express places as the platform names them: the folders exist, the
// documents folder comes from the shell's query, and the root of the Windows
// disk contributes its files but not its folders.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/express_places_win32.h"

namespace zorva::ui {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(ExpressPlacesWin32, TheFoldersAreTheSystemsOwn)
{
    const ExpressPlaces places = QueryExpressPlaces();
    char expected[MAX_PATH + 1] = {};
    ASSERT_NE(GetSystemDirectoryA(expected, MAX_PATH), 0u);
    EXPECT_EQ(places.systemFolder, expected);
    ASSERT_NE(GetWindowsDirectoryA(expected, MAX_PATH), 0u);
    EXPECT_EQ(places.windowsFolder, expected);
    ASSERT_NE(GetTempPathA(MAX_PATH, expected), 0u);
    EXPECT_EQ(places.userTemp, expected);
    // The shell's query exists here, so the folder is its answer.
    EXPECT_FALSE(places.documents.empty());
    ASSERT_TRUE(places.exists);
    EXPECT_TRUE(places.exists(places.systemFolder));
    EXPECT_FALSE(places.exists(places.windowsFolder + "\\no such folder here"));

    const std::vector<std::string> paths = ExpressPaths(places);
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), places.systemFolder);
}

TEST(ExpressPlacesWin32, TheWindowsDiskRootGivesItsFilesOnly)
{
    char windows[MAX_PATH + 1] = {};
    ASSERT_NE(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
    const std::string root = WindowsDiskRoot(windows);
    ASSERT_FALSE(root.empty());
    const std::string file = root + "zrv_express_file.txt";
    const std::string folder = root + "zrv_express_folder";
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);

    const ExpressPlaces places = QueryExpressPlaces();
    const std::vector<std::string> paths = ExpressPaths(places);
    DeleteFileA(file.c_str());
    RemoveDirectoryA(folder.c_str());

    EXPECT_TRUE(Contains(places.windowsRootFiles, file));
    EXPECT_FALSE(Contains(places.windowsRootFiles, folder));
    EXPECT_TRUE(Contains(paths, file));
    EXPECT_FALSE(Contains(paths, folder));
}

}  // namespace
}  // namespace zorva::ui
