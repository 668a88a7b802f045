// config/command_line/command_line_info.h
// CZorvaCommandLineInfo: the program's command-line object. It takes the
// arguments as the process received them and hands them on unchanged, so
// that no framework switch handling (print, DDE, "/Unregister", ...) sees
// them; every option is decided by the option table alone.
// Platform-independent.
#pragma once

#include <string>
#include <vector>

namespace zorva::config {

class CZorvaCommandLineInfo {
public:
    CZorvaCommandLineInfo() = default;
    // argv[0] is the program; the rest are the arguments.
    CZorvaCommandLineInfo(int argc, const char* const* argv);
    // The program and the arguments after it, as split by the platform.
    CZorvaCommandLineInfo(const std::string& program, const std::vector<std::string>& arguments);

    // Framework hook for one argument: kept as given, nothing interpreted.
    void ParseParam(const char* param, bool isFlag, bool isLast);

    int Count() const { return static_cast<int>(arguments_.size()); }
    // argv-style pointers (argument 0 first), valid while this object lives
    // and no argument is added.
    const char* const* Argv();

private:
    std::vector<std::string> arguments_;
    std::vector<const char*> pointers_;
};

}  // namespace zorva::config
