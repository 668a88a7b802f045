// tests/core/notify/zorvactl_args_test.cpp
// The controller tool's command line: its options, the scanner's arguments,
// and the command line that starts the scanner (read back by the C runtime's
// rules, so paths with blanks and quotes survive).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/zorvactl/controller_args.h"

namespace zorva::zorvactl {
namespace {

using Args = std::vector<std::string>;

TEST(ZorvactlArgs, OptionsAndScannerArguments)
{
    struct Case {
        Args args;
        std::string pipe;
        std::string exe;
        Args scanner;
    };
    // The first word that is not an option ends option parsing, so in the third row "/GO" hands
    // the later "--pipe x" to the scanner unchanged; "--" does the same and is itself dropped.
    const Case cases[] = {
        {{"--pipe", "p1", "--exe", "C:\\z.exe", "--", "/GO", "C:\\data"}, "p1", "C:\\z.exe", {"/GO", "C:\\data"}},
        {{"--", "--pipe", "x"}, "", "", {"--pipe", "x"}},  // after "--" everything is the scanner's
        {{"/GO", "--pipe", "x"}, "", "", {"/GO", "--pipe", "x"}},
        {{"--pipe", "p2"}, "p2", "", {}},
        {{}, "", "", {}},
    };
    for (const Case& c : cases) {
        ControllerArgs out;
        std::string error;
        ASSERT_TRUE(ParseControllerArgs(c.args, out, error)) << error;
        EXPECT_EQ(out.pipeName, c.pipe);
        EXPECT_EQ(out.exePath, c.exe);
        EXPECT_EQ(out.scannerArgs, c.scanner);
    }
}

TEST(ZorvactlArgs, BadOptionsAreRefused)
{
    // Each line is refused for one reason: an option without its value, an empty pipe name, an
    // unknown option, or a pipe name holding a backslash or a blank.
    const Args refused[] = {
        {"--pipe"},
        {"--exe"},
        {"--pipe", ""},
        {"--bogus", "--", "/GO"},
        {"--pipe", "a\\b"},
        {"--pipe", "a b"},
    };
    for (const Args& args : refused) {
        ControllerArgs out;
        // The field is seeded so that the check below can tell whether a refused parse wrote into
        // the result.
        out.pipeName = "kept";
        std::string error;
        EXPECT_FALSE(ParseControllerArgs(args, out, error)) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.pipeName, "kept") << "a refused line leaves the result alone";
    }
}

// The C runtime's reading of one quoted argument, for the round trip.
std::string Unquote(const std::string& text)
{
    std::string out;
    bool inQuotes = false;
    size_t backslashes = 0;
    // Backslashes are counted and held back until the next character decides them: before a quote,
    // each pair gives one backslash and an odd one escapes the quote, so three backslashes and a
    // quote read as one backslash and a literal quote.
    for (char c : text) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1)
                out += '"';
            else
                inQuotes = !inQuotes;
            backslashes = 0;
            continue;
        }
        // Backslashes not followed by a quote stand as they are.
        out.append(backslashes, '\\');
        backslashes = 0;
        // A blank outside quotes would make the runtime split the argument, so the round trip
        // fails there.
        EXPECT_TRUE(inQuotes || (c != ' ' && c != '\t')) << "a blank outside quotes splits " << text;
        out += c;
    }
    // Backslashes that end the text have no quote after them and are kept whole.
    out.append(backslashes, '\\');
    return out;
}

TEST(ZorvactlArgs, QuotedArgumentsReadBackUnchanged)
{
    // The cases cover blanks, an embedded quote, a trailing backslash that would otherwise escape
    // a closing quote, a backslash before a quote, the empty string and a lone tab.
    const std::string args[] = {
        "plain", "C:\\Program Files\\z", "a\"b", "ends\\", "C:\\with space\\", "q\\\"x", "", "\t",
    };
    for (const std::string& a : args) {
        const std::string quoted = QuoteArgument(a);
        EXPECT_EQ(Unquote(quoted), a) << quoted;
    }
    EXPECT_EQ(QuoteArgument("plain"), "plain") << "no quotes where none are needed";
}

TEST(ZorvactlArgs, ScannerCommandLineCarriesThePipe)
{
    // The pipe goes in as /PIPE:name right after the program and before the scanner's own
    // arguments; only arguments with a blank are quoted.
    EXPECT_EQ(ScannerCommandLine("C:\\bin\\zorva32w.exe", "ctl7", {"/GO", "C:\\my data"}),
              "C:\\bin\\zorva32w.exe /PIPE:ctl7 /GO \"C:\\my data\"");
    EXPECT_EQ(ScannerCommandLine("C:\\a b\\zorva32w.exe", "p", {}), "\"C:\\a b\\zorva32w.exe\" /PIPE:p");
}

}  // namespace
}  // namespace zorva::zorvactl
