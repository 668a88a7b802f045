// tools/zorvactl/controller_args.h
// The controller tool's command line: its own options, the scanner's
// arguments after "--", and the command line that starts the scanner.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

namespace zorva::zorvactl {

struct ControllerArgs {
    std::string pipeName;  // the bare name; empty: the tool picks one
    std::string exePath;   // empty: the scanner next to the tool
    std::vector<std::string> scannerArgs;
};

// Reads `args` (without the program name). Options: "--pipe NAME",
// "--exe PATH"; "--" ends them, and so does the first argument that is not
// one of them. False with `error` set on a bad option; `out` is then untouched.
bool ParseControllerArgs(const std::vector<std::string>& args, ControllerArgs& out, std::string& error);

// One argument quoted so that the C runtime's parser of the started program
// reads it back unchanged (backslashes before a quote doubled).
std::string QuoteArgument(const std::string& arg);

// "<exe>" /PIPE:<name> <args...>, each part quoted as needed.
std::string ScannerCommandLine(const std::string& exePath, const std::string& pipeName,
                               const std::vector<std::string>& scannerArgs);

}  // namespace zorva::zorvactl
