// ui/report_list_csv.h
// The report list as a CSV file that spreadsheet programs open: one line per
// row ended by CR LF, each of the four cells followed by ";". A cell holding
// a double quote, ";", CR or LF is enclosed in double quotes, and every
// double quote in it is doubled; a cell keeps at most 127 characters, as the
// list shows them. The text stays in the program's ANSI code page.
// Platform-independent.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace zorva::ui {

constexpr size_t kCsvCellLength = 127;

std::string CsvField(const std::string& text);
std::string CsvDocument(const std::vector<std::array<std::string, 4>>& rows);

}  // namespace zorva::ui
