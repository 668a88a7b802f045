// tests/fuzz/shell_link/shell_link_fuzz.cpp
// Any bytes as a shortcut and as a PIF file: the answers are bounded
// (a path, a PIF program name) and never read outside the bytes (the
// sanitizers watch the reads).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/path_rules.h"
#include "system/startup_catalogue/shell_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (zorva::startup::ShellLinkLocalPath(bytes).size() > zorva::kMaxPathLength)
        std::abort();
    if (zorva::startup::PifProgramName(bytes).size() > 63)
        std::abort();
    return 0;
}
