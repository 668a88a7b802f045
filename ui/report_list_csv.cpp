// ui/report_list_csv.cpp
#include "ui/report_list_csv.h"

namespace zorva::ui {

std::string CsvField(const std::string& text)
{
    // The cut comes before quoting, so the quoted form can be longer: a cell of 127 double quotes
    // becomes 254 doubled quotes plus the two enclosing ones, 256 characters.
    const std::string cell = text.substr(0, kCsvCellLength);
    if (cell.find_first_of("\";\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvDocument(const std::vector<std::array<std::string, 4>>& rows)
{
    std::string document;
    for (const std::array<std::string, 4>& row : rows) {
        for (const std::string& cell : row)
            document += CsvField(cell) + ";";
        document += "\r\n";
    }
    return document;
}

}  // namespace zorva::ui
