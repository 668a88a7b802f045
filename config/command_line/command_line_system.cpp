// config/command_line/command_line_system.cpp
#include "config/command_line/command_line_system.h"

namespace zorva::config {
namespace {

// Stands in before the start-up installs the platform: nothing exists and
// nothing can be done, so no option acts on a file by accident.
class NoSystem final : public CommandLineSystem {
public:
    bool Exists(const std::string&) const override { return false; }
    bool IsFolder(const std::string&) const override { return false; }
    bool ReadWholeFile(const std::string&, std::string*) const override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
    bool RewriteFile(const std::string&, const std::string&) override { return false; }
    std::string TemporaryFolder() const override { return std::string(); }
    LocalDateTime Now() const override { return LocalDateTime(); }
    bool OpenWithShell(const std::string&) override { return false; }
    bool StartProgram(const std::string&, const std::string&) override { return false; }
};

NoSystem g_noSystem;
CommandLineSystem* g_system = &g_noSystem;

}  // namespace

CommandLineSystem& CommandLineSys()
{
    return *g_system;
}

CommandLineSystem* SetCommandLineSystem(CommandLineSystem* system)
{
    CommandLineSystem* previous = g_system == &g_noSystem ? nullptr : g_system;
    g_system = system ? system : &g_noSystem;
    return previous;
}

}  // namespace zorva::config
