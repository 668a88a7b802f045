// tests/system/hosts/hosts_check_test.cpp
// Which HOSTS files count as changed: only active lines other than the two
// localhost entries do, however the lines end, and a file is never read
// further than the bound.
#include <gtest/gtest.h>

#include <string>

#include "fake_hosts_files.h"
#include "system/hosts/hosts_check.h"
#include "system/hosts/hosts_limits.h"

namespace zorva::hosts {
namespace {

// The path is only a key in the fake; nothing on disk is touched.
constexpr char kHosts[] = "C:\\WINDOWS\\system32\\drivers\\etc\\hosts";

// The three bytes of the UTF-8 byte order mark.
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// A text with the NULs it holds.
template <size_t N>
std::string Bytes(const char (&text)[N])
{
    // `N - 1` drops only the literal's terminator and keeps any NULs inside it. A std::string
    // built from a `const char*` would stop at the first NUL. For example, "a\0b" has N = 4 and
    // gives three bytes.
    return std::string(text, N - 1);
}

struct TextCase {
    const char* what;
    std::string text;
    int expected;
};

// Each case gets a fresh fake that holds only the HOSTS text, and `what` names the case when it
// fails.
TEST(TestHostsFile, OnlyActiveLinesOtherThanLocalhostMakeTheFileModified)
{
    // A byte order mark before a comment does not count as a change, but a file of nothing but
    // NULs does.
    const TextCase cases[] = {
        {"empty", "", kHostsNotModified},
        {"comments only", "# Copyright\n#\n# 102.54.94.97 rhino.acme.com\n", kHostsNotModified},
        {"localhost v4", "# sample\n127.0.0.1       localhost\n", kHostsNotModified},
        {"localhost v6", "::1 localhost\n", kHostsNotModified},
        {"both", "127.0.0.1 localhost\n::1 localhost\n", kHostsNotModified},
        {"any case", "127.0.0.1 LocalHost\n::1 LOCALHOST\n", kHostsNotModified},
        {"trailing comment", "127.0.0.1 localhost # loopback\n::1 localhost#v6\n", kHostsNotModified},
        {"commented entry", "#127.0.0.1 update.example.com\n", kHostsNotModified},
        {"other active line", "127.0.0.1 localhost\n10.9.8.7 www.bank.example\n", kHostsModified},
        {"localhost sent elsewhere", "10.9.8.7 localhost\n", kHostsModified},
        {"an alias beside localhost", "127.0.0.1 localhost update.example.com\n", kHostsModified},
        {"entry before a comment", "10.9.8.7 www.bank.example # looks harmless\n", kHostsModified},
        {"blanks and tabs", " \t127.0.0.1\t\tlocalhost \t\n\t \n\t::1 \t localhost\n", kHostsNotModified},
        {"other white space at the ends", "\v127.0.0.1 localhost\f\n", kHostsNotModified},
        {"CR only", "# sample\r127.0.0.1 localhost\r::1 localhost\r", kHostsNotModified},
        {"CR only hides no entry", "# sample\r10.9.8.7 www.bank.example\r", kHostsModified},
        {"mixed line ends", "# a\r\n127.0.0.1 localhost\n::1 localhost\r# b\r\n\n\r", kHostsNotModified},
        {"mixed line ends with an entry", "# a\r\n127.0.0.1 localhost\r10.9.8.7 x.example\n", kHostsModified},
        {"no final line end", "# sample\n127.0.0.1 localhost", kHostsNotModified},
        {"an entry without a final line end", "# sample\n10.9.8.7 www.bank.example", kHostsModified},
        {"NUL inside a comment", Bytes("# a\0b\n127.0.0.1 localhost\n"), kHostsNotModified},
        {"NUL in an entry", Bytes("127.0.0.1 localhost\0evil.example\n"), kHostsModified},
        {"only NULs", std::string(64, '\0'), kHostsModified},
        {"UTF-8 byte order mark", kByteOrderMark + "# saved by an editor\n127.0.0.1 localhost\n", kHostsNotModified},
        {"byte order mark before an entry", kByteOrderMark + "10.9.8.7 www.bank.example\n", kHostsModified},
    };
    for (const TextCase& c : cases) {
        test::FakeHostsFiles files;
        files.files[kHosts] = c.text;
        EXPECT_EQ(TestHostsFile(kHosts, files), c.expected) << c.what;
    }
}

// An absent file is not modified. Marking the file unreadable hides even a changed text, because
// the read fails before any line is judged.
TEST(TestHostsFile, AnAbsentOrUnreadableFileIsNotModified)
{
    test::FakeHostsFiles files;
    EXPECT_EQ(TestHostsFile(kHosts, files), kHostsNotModified);
    files.files[kHosts] = "10.9.8.7 www.bank.example\n";
    files.unreadable.insert(kHosts);
    EXPECT_EQ(TestHostsFile(kHosts, files), kHostsNotModified);
}

// Each long file is padded only as far as the read limit, so a 100 MB length costs no memory.
TEST(TestHostsFile, AFileLongerThanTheBoundIsModifiedAndReadNoFurther)
{
    constexpr size_t kHugeLength = 100u * 1024 * 1024;
    struct LongCase {
        const char* what;
        test::FakeHostsFiles::LongFile file;
        int expected;
    };
    // The last two cases place the edge exactly. A file of kMaxJudgedHostsLength bytes is judged
    // line by line, and a file one byte longer counts as modified.
    const LongCase cases[] = {
        {"100 MB of one comment", {"# ", 'x', kHugeLength}, kHostsModified},
        {"100 MB of NULs", {"", '\0', kHugeLength}, kHostsModified},
        {"100 MB of blank lines after localhost", {"127.0.0.1 localhost\n", '\n', kHugeLength}, kHostsModified},
        {"comments up to the bound", {"# ", 'x', kMaxJudgedHostsLength}, kHostsNotModified},
        {"one byte past the bound", {"# ", 'x', kMaxJudgedHostsLength + 1}, kHostsModified},
    };
    for (const LongCase& c : cases) {
        test::FakeHostsFiles files;
        files.longFiles[kHosts] = c.file;
        EXPECT_EQ(TestHostsFile(kHosts, files), c.expected) << c.what;
        // Whatever the file's length, no read ever asks for more than one byte past the bound.
        EXPECT_LE(files.largestReadLimit, kMaxJudgedHostsLength + 1) << c.what;
    }
}

}  // namespace
}  // namespace zorva::hosts
