// report/log_settings.cpp
#include "report/log_settings.h"

#include "config/process_settings.h"

namespace zorva::report {

// Reads the process-wide settings afresh on every call, so changes made on the settings page show
// up on the next Read. Each integer flag becomes true when it is nonzero.
LogOptions ProcessLogSettings::Read() const
{
    const config::ProcessSettings& s = config::Settings();
    LogOptions options;
    options.toFile = s.LogToFile != 0;
    options.overwrite = s.OverwriteLog != 0;
    options.limit = s.LimitLog != 0;
    // A zero or negative MaxLogSize becomes 0 rather than wrapping to a huge unsigned size.
    options.maxSizeKb = s.MaxLogSize > 0 ? static_cast<uint32_t>(s.MaxLogSize) : 0u;
    options.oem = s.LogFormat == config::kLogOem;
    options.statistics = s.LogStatistics != 0;
    options.fileName = s.LogFileName;
    options.defaultFileName = s.DefaultLogFileName;
    return options;
}

void ProcessLogSettings::SetFileName(const std::string& fileName)
{
    // Writes into the process-wide LogFileName, so the next Read returns this name.
    config::SetText(config::Settings().LogFileName, fileName);
}

}  // namespace zorva::report
