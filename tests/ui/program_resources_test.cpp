// tests/ui/program_resources_test.cpp
// The resources the built program carries: its icon, a version that is the
// program's own, and the manifest that selects the common controls of
// version 6.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/product.h"
#include "resources/ProgramRes.h"
#include "support/build_paths.h"

namespace zorva {
namespace {

// Loads the built program as data so its resources can be read without running it.
class ProgramResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = test::BuildTreePath("bin/zorva32w.exe");
        // LOAD_LIBRARY_AS_DATAFILE maps the file only for resource lookup; none of its code runs.
        module_ = LoadLibraryExA(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module_, nullptr) << path_;
    }
    void TearDown() override
    {
        // A failed ASSERT in SetUp leaves the handle null, which this check skips.
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    std::string path_;
    HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, TheProgramCarriesItsIconAtTheUsualSizes)
{
    for (const int size : {16, 32, 48}) {
        const HANDLE icon = LoadImageA(module_, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, size, size, 0);
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        // GetIconInfo hands out its own copies of both bitmaps, which the caller must delete;
        // hence the two DeleteObject calls.
        ASSERT_TRUE(GetIconInfo(static_cast<HICON>(icon), &info));
        BITMAP colour{};
        GetObjectA(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(static_cast<HICON>(icon));
    }
}

TEST_F(ProgramResources, TheVersionIsTheProgramsOwn)
{
    DWORD ignored = 0;
    const DWORD length = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    ASSERT_GT(length, 0u);
    std::vector<char> block(length);
    ASSERT_TRUE(GetFileVersionInfoA(path_.c_str(), 0, length, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    // The root block "\\" yields the fixed file info with the numeric version.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength));
    // The release suffix ".9" is the third number.
    const unsigned release = static_cast<unsigned>(std::atoi(kVersionSuffix + 1));
    // The high word holds the major number and the low word the minor, e.g. 5 and 1 give
    // 0x00050001.
    EXPECT_EQ(fixed->dwFileVersionMS, (kVersionMajor << 16) | kVersionMinor);
    EXPECT_EQ(fixed->dwFileVersionLS, (release << 16) | kBuildNumber);

    char* text = nullptr;
    UINT textLength = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904e4\\FileVersion", reinterpret_cast<void**>(&text),
                               &textLength));
    char expected[64];
    // Minor is padded to two digits and the build to five, so 5, 0, ".9" and 123 give
    // "5.00.9.00123".
    std::snprintf(expected, sizeof expected, "%u.%02u%s.%05u", kVersionMajor, kVersionMinor, kVersionSuffix,
                  kBuildNumber);
    EXPECT_STREQ(text, expected);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904e4\\ProductName", reinterpret_cast<void**>(&text),
                               &textLength));
    EXPECT_STREQ(text, kProductName);
}

TEST_F(ProgramResources, TheManifestSelectsCommonControlsSix)
{
    // Resource id 1 is the manifest the loader reads for a program's own process.
    const HRSRC found = FindResourceA(module_, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    const std::string manifest(bytes, SizeofResource(module_, found));
    const size_t controls = manifest.find("name=\"Microsoft.Windows.Common-Controls\"");
    ASSERT_NE(controls, std::string::npos) << manifest;
    // The version is searched only after the common controls' name, so a version that belongs to
    // an earlier entry does not match.
    EXPECT_NE(manifest.find("version=\"6.0.0.0\"", controls), std::string::npos) << manifest;
}

}  // namespace
}  // namespace zorva
