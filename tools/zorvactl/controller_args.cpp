// tools/zorvactl/controller_args.cpp
#include "tools/zorvactl/controller_args.h"

namespace zorva::zorvactl {

bool ParseControllerArgs(const std::vector<std::string>& args, ControllerArgs& out, std::string& error)
{
    ControllerArgs parsed;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "--" itself is consumed. Everything after it goes to the scanner, even arguments that
        // start with "--".
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--pipe" || a == "--exe") {
            // "--pipe" as the last argument, or followed by an empty value, is an error.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            (a == "--pipe" ? parsed.pipeName : parsed.exePath) = args[++i];
            continue;
        }
        // A lone "--" was handled above, and "-" or "/X" are not options here, so they begin the
        // scanner's arguments.
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            error = "unknown option " + a;
            return false;
        }
        break;  // the scanner's arguments begin
    }
    // i is the first scanner argument, or args.size() when there is none.
    parsed.scannerArgs.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    // Checked after all options are read. An empty name passes.
    if (parsed.pipeName.find_first_of("\\/ \t\"") != std::string::npos) {
        error = "the pipe name must be a plain name (no separators, blanks or quotes)";
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::string QuoteArgument(const std::string& arg)
{
    // An empty argument is still quoted and becomes "".
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are escapes: double them, then escape the quote.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote they must be doubled as well.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string ScannerCommandLine(const std::string& exePath, const std::string& pipeName,
                               const std::vector<std::string>& scannerArgs)
{
    std::string line = QuoteArgument(exePath);
    // Appended unquoted. ParseControllerArgs rejects names with blanks or quotes.
    line += " /PIPE:";
    line += pipeName;
    for (const std::string& a : scannerArgs) {
        line += ' ';
        line += QuoteArgument(a);
    }
    return line;
}

}  // namespace zorva::zorvactl
