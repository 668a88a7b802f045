// config/ini_values.h
// The value types of the INI keys: how a token is accepted and how a value is
// written back.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "config/process_settings.h"

namespace zorva::config {

// Bool: Yes, On, 1 / No, Off, 0 (any case). Written "Yes" or "No".
bool ParseBool(const std::string& token, int* value);
const char* BoolWord(int value);

// Number: decimal digits only; a value that does not fit an int is refused.
bool ParseNumber(const std::string& token, int* value);

// Word: the index of the token among `words` (any case), or -1.
int FindWord(const std::string& token, const char* const* words, int count);

// Action: Report and ReportOnly 1, Cure 2 (only where `cureAllowed`), Delete 4,
// Rename 8, Move 16, Ignore 128 (only where `ignoreAllowed`).
bool ParseAction(const std::string& token, bool cureAllowed, bool ignoreAllowed, int* code);
// "Cure", "Delete", "Rename", "Move", "Ignore", and "Report" for every other code.
const char* ActionWord(int code);

// NextCheck: month-day-year, each part one or more digits; month 1..12,
// day 1..31, year from 1900. Written "%02d-%02d-%04d".
bool ParseCheckDate(const std::string& token, CheckDate* date);
std::string FormatCheckDate(const CheckDate& date);

// RenameFilesTo: 1 to 3 characters, no `*`, no `.`, not all `?`.
bool IsValidRenameMask(const std::string& token);

}  // namespace zorva::config
