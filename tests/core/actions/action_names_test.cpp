// tests/core/actions/action_names_test.cpp
#include "core/actions/action_names.h"

#include <string>

#include <gtest/gtest.h>

namespace zorva::actions {
namespace {

struct RenameCase {
    const char* path;
    const char* pattern;
    const char* renamed;
};

TEST(RenamedName, RewritesTheFirstThreePositionsOfTheExtension)
{
    const RenameCase cases[] = {
        {"C:\\v\\a.exe", "#??", "C:\\v\\a.#xe"},
        {"C:\\v\\a.c", "#??", "C:\\v\\a.#"},
        {"C:\\v\\page.html", "#??", "C:\\v\\page.#tml"},  // the fourth character stays
        {"C:\\v\\noext", "#??", "C:\\v\\noext.#"},
        {"C:\\v\\a.c", "VIR", "C:\\v\\a.VIR"},  // past a short extension, characters are added
        {"C:\\v\\a.exe", "?x?", "C:\\v\\a.exe"},
        {"C:\\my.dir\\file", "#??", "C:\\my.dir\\file.#"},  // a dot in a folder is no extension
        {"C:\\v\\a.exe", "V", "C:\\v\\a.Vxe"},              // a shorter pattern keeps the rest
    };
    for (const RenameCase& c : cases)
        EXPECT_EQ(RenamedName(c.path, c.pattern), c.renamed) << c.path << " " << c.pattern;
}

}  // namespace
}  // namespace zorva::actions
