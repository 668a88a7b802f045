// config/command_line/option_table.h
// The option table: every command-line option with its length bounds and its
// handler, in the order in which arguments are matched against it, and the
// routine that applies the collected options over the INI file's values.
//
// An option (its text without the slash) matches a row when its first
// `minLength` characters equal the row's name, ignoring case; a row whose
// minimum is longer than its name wants the name exactly (still ignoring
// case). The first matching row handles the option. The option is rejected
// when no row matches, when it is longer than the row's maximum, or when the
// handler refuses it; a handler may have changed settings before refusing.
// Platform-independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "config/command_line/command_line_system.h"
#include "config/command_line/run_flags.h"
#include "config/main_settings.h"
#include "config/process_settings.h"

namespace zorva::config {

// What the handlers change. The process-wide objects unless a test hands its own.
struct OptionContext {
    ProcessSettings* settings = nullptr;
    ZorvaMainSettings* scan = nullptr;
    SettingsRunState* runState = nullptr;
    CommandLineRunFlags* flags = nullptr;
    CommandLineSystem* system = nullptr;
    // Receives each object of a list file (`@`).
    std::function<void(const std::string& path)> addScanObject;
};

// `text` is the whole option without its slash. True when accepted.
using OptionHandler = bool (*)(const char* text, OptionContext& context);

struct CommandLineOption {
    uint8_t minLength;  // 0 ends the table
    uint8_t maxLength;
    const char* name;
    OptionHandler handler;
};

// The table, ended by a row whose minimum length is 0.
extern const CommandLineOption kCommandLineOptions[];

// The row that handles `text`, or null when no row matches.
const CommandLineOption* FindCommandLineOption(const char* text);

// Applies one option; a rejected one is appended to the rejected list of
// `context.flags`. True when accepted.
bool ApplyCommandLineOption(const std::string& text, OptionContext& context);

// The process-wide context: Settings(), CurrentScanSettings(), RunState(),
// RunFlags(), CommandLineSys() and the scan-object receiver below.
OptionContext ProcessOptionContext();
// Where objects of a list file go; the start-up sets it to the same
// receiver that InitSettings hands the plain arguments to.
void SetScanObjectReceiver(std::function<void(const std::string& path)> receiver);

// Walks the options collected by InitSettings (SlashOptions()) in order,
// skipping an option that is exactly "NI" (the early pass acted on it), and
// applies each through the table. True when no option was rejected.
bool ApplyCommandLineOptions();

// "Invalid command line option: a, b" from message 6 and the rejected
// options; empty when none was rejected.
std::string FormatRejectedOptions(const CommandLineRunFlags& flags);

}  // namespace zorva::config
