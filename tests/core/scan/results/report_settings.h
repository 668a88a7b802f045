// tests/core/scan/results/report_settings.h
// Scan settings under which every detection kind is reported as it is: every
// action Report, heuristics and containers on, no prompts.
#pragma once

#include "config/main_settings.h"

namespace scan_test {

inline void ReportEverything(zorva::config::ZorvaMainSettings& settings)
{
    settings.InfectedFiles = zorva::config::kActionReport;
    settings.IncurableFiles = zorva::config::kActionReport;
    settings.SuspiciousFiles = zorva::config::kActionReport;
    settings.ActionAdware = zorva::config::kActionReport;
    settings.ActionDialers = zorva::config::kActionReport;
    settings.ActionJokes = zorva::config::kActionReport;
    settings.ActionRiskware = zorva::config::kActionReport;
    settings.ActionHacktools = zorva::config::kActionReport;
    settings.ActionInfectedArchive = zorva::config::kActionReport;
    settings.ActionInfectedMail = zorva::config::kActionReport;
    settings.PromptOnAction = 0;
    settings.HeuristicAnalysis = 1;
    settings.CheckArchives = 1;
    settings.CheckEMailFiles = 1;
}

}  // namespace scan_test
