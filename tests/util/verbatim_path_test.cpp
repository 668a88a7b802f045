// tests/util/verbatim_path_test.cpp
// Which names the platform's parsing would change, and the verbatim form that
// reaches them as they stand.
#include <gtest/gtest.h>

#include <string>

#include "util/verbatim_path.h"

namespace zorva {
namespace {

struct PathCase {
    const char* path;
    bool trimmed;          // the parsing would trim a component
    const char* verbatim;  // VerbatimPath
    const char* exact;     // ExactPlatformPath
};

// clang-format off
const PathCase kCases[] = {
    // Names as they stand: nothing to change.
    {"C:\\dir\\twin.com",            false, "\\\\?\\C:\\dir\\twin.com",            "C:\\dir\\twin.com"},
    {"C:\\",                         false, "\\\\?\\C:\\",                         "C:\\"},
    {"C:\\dir\\.hidden",             false, "\\\\?\\C:\\dir\\.hidden",             "C:\\dir\\.hidden"},
    // A name ending in a dot or a blank, as a file or as a folder on the way.
    {"C:\\dir\\twin.com.",           true,  "\\\\?\\C:\\dir\\twin.com.",           "\\\\?\\C:\\dir\\twin.com."},
    {"C:\\dir\\twin.com..",          true,  "\\\\?\\C:\\dir\\twin.com..",          "\\\\?\\C:\\dir\\twin.com.."},
    {"C:\\dir\\blank.com ",          true,  "\\\\?\\C:\\dir\\blank.com ",          "\\\\?\\C:\\dir\\blank.com "},
    {"C:\\dir.\\in.com",             true,  "\\\\?\\C:\\dir.\\in.com",             "\\\\?\\C:\\dir.\\in.com"},
    {"C:\\dir \\in.com",             true,  "\\\\?\\C:\\dir \\in.com",             "\\\\?\\C:\\dir \\in.com"},
    {"C:\\dir.\\",                   true,  "\\\\?\\C:\\dir.\\",                   "\\\\?\\C:\\dir.\\"},
    // A named stream of such a file; the stream's own name does not count.
    {"C:\\dir\\twin.com.:info",      true,  "\\\\?\\C:\\dir\\twin.com.:info",      "\\\\?\\C:\\dir\\twin.com.:info"},
    {"C:\\dir\\twin.com:info.",      false, "\\\\?\\C:\\dir\\twin.com:info.",      "C:\\dir\\twin.com:info."},
    // A share: the verbatim form names it through UNC.
    {"\\\\srv\\share\\twin.com.",    true,  "\\\\?\\UNC\\srv\\share\\twin.com.",   "\\\\?\\UNC\\srv\\share\\twin.com."},
    {"\\\\srv\\share\\a.txt",        false, "\\\\?\\UNC\\srv\\share\\a.txt",       "\\\\srv\\share\\a.txt"},
    // A mask is no name: "*." means the files without an extension.
    {"C:\\dir\\*.",                  false, "\\\\?\\C:\\dir\\*.",                  "C:\\dir\\*."},
    {"C:\\dir.\\*.*",                true,  "\\\\?\\C:\\dir.\\*.*",                "\\\\?\\C:\\dir.\\*.*"},
    // Only the parsing makes these whole: they get no verbatim form.
    {"C:\\a\\..\\twin.com.",         true,  "",                                    "C:\\a\\..\\twin.com."},
    {"C:\\a\\.\\twin.com.",          true,  "",                                    "C:\\a\\.\\twin.com."},
    {"C:\\a\\\\twin.com.",           true,  "",                                    "C:\\a\\\\twin.com."},
    {"C:/a/twin.com.",               true,  "",                                    "C:/a/twin.com."},
    {"twin.com.",                    true,  "",                                    "twin.com."},
    {"C:twin.com.",                  false, "",                                    "C:twin.com."},
    {"\\\\srv",                      false, "",                                    "\\\\srv"},
    // Verbatim or device paths already.
    {"\\\\?\\C:\\twin.com.",         true,  "",                                    "\\\\?\\C:\\twin.com."},
    {"\\\\.\\C:",                    false, "",                                    "\\\\.\\C:"},
    {"",                             false, "",                                    ""},
};
// clang-format on

TEST(VerbatimPath, NamesThePlatformWouldTrimAreReachedThroughTheVerbatimForm)
{
    for (const PathCase& c : kCases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasTrimmedComponent(c.path), c.trimmed);
        EXPECT_EQ(VerbatimPath(c.path), c.verbatim);
        EXPECT_EQ(ExactPlatformPath(c.path), c.exact);
    }
}

}  // namespace
}  // namespace zorva
