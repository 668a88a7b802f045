// tests/i18n/help_file_test.cpp
// The choice of the help file for the language in force.
#include "i18n/help_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n_fixtures.h"

namespace zorva::i18n {
namespace {

// Read together, the cases give the order of choice. First comes message 0 itself. Next comes
// "<prefix>-zorva.chm", where the prefix is message 0 up to its first "-" (none without a "-").
// Last comes "en-zorva.hlp". html is true for the .chm choices, whatever their letter case.
TEST(HelpFile, ChoosesTheFirstThatExists)
{
    struct Case {
        std::string message0;
        std::vector<std::string> present;
        std::string chosen;  // "" = no help file
        bool html;
    };
    const Case cases[] = {
        {"en-scan.chm", {"en-scan.chm", "en-zorva.chm", "en-zorva.hlp"}, "en-scan.chm", true},
        {"de-scan.chm", {"de-zorva.chm", "en-zorva.hlp"}, "de-zorva.chm", true},
        {"de-scan.chm", {"en-zorva.hlp"}, "en-zorva.hlp", false},
        {"de-scan.chm", {}, "", false},
        {"dehelp.chm", {"de-zorva.chm", "en-zorva.hlp"}, "en-zorva.hlp", false},  // no "-": no prefix rule
        {"fr-a-b.chm", {"fr-zorva.chm"}, "fr-zorva.chm", true},                   // up to the first "-"
        {"manual.hlp", {"manual.hlp"}, "manual.hlp", false},
        {"MANUAL.CHM", {"MANUAL.CHM"}, "MANUAL.CHM", true},
        {"", {"en-zorva.hlp"}, "en-zorva.hlp", false},
    };
    for (const Case& c : cases) {
        // A fresh file system for each case keeps one case's files from being chosen in another.
        // One content byte is enough because only existence matters.
        testing::MemoryLanguageFiles files;
        for (const std::string& name : c.present) files.Add(name, {0});
        const HelpFile help = ChooseHelpFile(files, c.message0);
        // The expected path is the name completed against the program folder, e.g. "de-zorva.chm"
        // becomes "P:\zorva\de-zorva.chm". No choice means an empty path.
        EXPECT_EQ(help.path, c.chosen.empty() ? "" : files.CompletePath(c.chosen)) << c.message0;
        EXPECT_EQ(help.html, c.html) << c.message0;
    }
}

}  // namespace
}  // namespace zorva::i18n
