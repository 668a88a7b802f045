// tests/system/startup_catalogue/shell_link_test.cpp
// The target of a shortcut read from its bytes, and the refusal of bytes
// whose sizes and offsets point past what is there.
#include <gtest/gtest.h>

#include "system/startup_catalogue/shell_link.h"
#include "tests/system/startup_catalogue/shell_link_bytes.h"

namespace zorva::startup::test {
namespace {

// The default builder puts a 20-byte ID list and its 2-byte size field before the link info;
// turning the list off moves the link info 22 bytes nearer the header, and the path must be found
// at either place.
TEST(ShellLinkTest, LocalBasePathWithAndWithoutIdList)
{
    ShellLinkBytes link;
    EXPECT_EQ(ShellLinkLocalPath(link.Build()), "c:\\tools\\target.exe");
    link.withIdList = false;
    EXPECT_EQ(ShellLinkLocalPath(link.Build()), "c:\\tools\\target.exe");
}

// One builder setting that makes the bytes lie, named so that a failing case can be told apart in
// the loop's output.
struct BrokenLink {
    const char* name;
    ShellLinkBytes link;
    size_t cutTo;  // bytes kept; 0 keeps all
};

// A captureless lambda converts to this function pointer; it changes one field of a default
// builder, so each case differs from a valid link by one setting.
ShellLinkBytes With(void (*change)(ShellLinkBytes&))
{
    ShellLinkBytes link;
    change(link);
    return link;
}

TEST(ShellLinkTest, BytesThatDoNotHoldAPathGiveNone)
{
    // Worked cut: the header is 76 bytes and the ID list adds 2 + 20 = 22, so the link info starts
    // at byte 98 and 76 + 22 + 10 ends inside its 28-byte header; 12 as the link info size is
    // below those 28 bytes.
    const BrokenLink cases[] = {
        {"header size not 76", With([](ShellLinkBytes& l) { l.headerSize = 77; }), 0},
        {"no link info", With([](ShellLinkBytes& l) { l.withLinkInfo = false; }), 0},
        {"link info without local path", With([](ShellLinkBytes& l) { l.linkInfoFlags = 2; }), 0},
        {"id list size past the end", With([](ShellLinkBytes& l) { l.idListSizeOverride = 0xFFFF; }), 0},
        {"link info size past the end", With([](ShellLinkBytes& l) { l.linkInfoSizeOverride = 0x7FFFFFFF; }), 0},
        {"link info size below its header", With([](ShellLinkBytes& l) { l.linkInfoSizeOverride = 12; }), 0},
        {"base path offset past the block", With([](ShellLinkBytes& l) { l.basePathOffsetOverride = 0x10000; }), 0},
        {"base path without NUL", With([](ShellLinkBytes& l) { l.terminateBasePath = false; }), 0},
        {"base path longer than a path",
         With([](ShellLinkBytes& l) { l.localBasePath = "c:\\" + std::string(400, 'a'); }), 0},
        {"cut inside the header", ShellLinkBytes(), 30},
        {"cut inside the link info", ShellLinkBytes(), 76 + 22 + 10},
    };
    for (const BrokenLink& c : cases) {
        std::string bytes = c.link.Build();
        // A cutTo of 0 keeps the whole build; any other value truncates it.
        if (c.cutTo)
            bytes.resize(c.cutTo);
        EXPECT_EQ(ShellLinkLocalPath(bytes), "") << c.name;
    }
    EXPECT_EQ(ShellLinkLocalPath(""), "");
}

// PifBytes writes the program into a 369-byte block at offset 36; an 80-character name comes back
// as its first 63, and 36 zero bytes end where the name would start, giving no name.
TEST(ShellLinkTest, PifProgramNameAtItsOffsetAndCutAt63Characters)
{
    EXPECT_EQ(PifProgramName(PifBytes("c:\\dos\\prog.exe")), "c:\\dos\\prog.exe");
    EXPECT_EQ(PifProgramName(PifBytes(std::string(80, 'x'))), std::string(63, 'x'));
    EXPECT_EQ(PifProgramName(std::string(36, '\0')), "");
}

}  // namespace
}  // namespace zorva::startup::test
