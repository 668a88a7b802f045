// config/command_line/run_flags.cpp
#include "config/command_line/run_flags.h"

namespace zorva::config {

CommandLineRunFlags& RunFlags()
{
    static CommandLineRunFlags flags;
    return flags;
}

void ResetRunFlags()
{
    // Assigning a fresh default object turns every flag off and empties every string and the
    // rejected list.
    RunFlags() = CommandLineRunFlags();
}

}  // namespace zorva::config
