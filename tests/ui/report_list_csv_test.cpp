// tests/ui/report_list_csv_test.cpp
// The CSV export's bytes: the plain cells as they are, the quoted ones with
// their quotes doubled, the 127-character cut and the CR LF line ends.
#include <gtest/gtest.h>

#include <string>

#include "ui/report_list_csv.h"

namespace zorva::ui {
namespace {

TEST(ReportListCsvTest, FieldsThatNeedQuotes)
{
    struct Case {
        std::string text;
        std::string field;
    } cases[] = {
        {"eicar.com", "eicar.com"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"\"quoted\" start", "\"\"\"quoted\"\" start\""},
        {"line\r\nbreak", "\"line\r\nbreak\""},
        {"only\nLF", "\"only\nLF\""},
        {"comma, stays", "comma, stays"},
        {"caf\xe9", "caf\xe9"},  // ANSI bytes pass unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(ReportListCsvTest, CellsAreCutTo127CharactersBeforeQuoting)
{
    const std::string longText(200, 'x');
    EXPECT_EQ(CsvField(longText), std::string(127, 'x'));
    // The ";" at position 130 is cut away, so no quotes.
    std::string cut(130, 'y');
    cut += ";z";
    EXPECT_EQ(CsvField(cut), std::string(127, 'y'));
}

TEST(ReportListCsvTest, DocumentBytes)
{
    const std::string document =
        CsvDocument({{"eicar.com", "C:\\", "infected with EICAR; test", "Deleted"}, {"\"x\".exe", "C:\\work", "", ""}});
    EXPECT_EQ(document,
              "eicar.com;C:\\;\"infected with EICAR; test\";Deleted;\r\n"
              "\"\"\"x\"\".exe\";C:\\work;;;\r\n");
    EXPECT_EQ(CsvDocument({}), "");
}

}  // namespace
}  // namespace zorva::ui
