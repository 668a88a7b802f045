// core/startup/app_startup_check.cpp
// The application object runs the startup check on the task thread: the
// catalogue is enumerated afresh, a corrupt autorun.inf found meanwhile is
// acted on and reported as a scan reports a file, the catalogue's files join
// the scan object list for the scan that follows, and the HOSTS file is
// judged for the question at the scan's end.
#include <windows.h>

#include "common/report_sink.h"
#include "common/scan_counters.h"
#include "config/command_line/run_flags.h"
#include "config/job_settings.h"
#include "core/actions/action_environment.h"
#include "core/actions/action_files_win32.h"
#include "core/engine/engine_calls_win32.h"
#include "core/scan/alert_outcome_sink.h"
#include "core/scan/corrupt_autorun.h"
#include "core/scan/outcome_sinks.h"
#include "core/startup/app.h"
#include "core/startup/startup_catalogue_win32.h"
#include "system/hosts/hosts_program_win32.h"
#include "system/registry_cure/cure_switch.h"

namespace zorva {

void CZorva32wApp::RunStartupCheck()
{
    const config::JobSettings job = config::TakeJobSettings();
    engine::Win32EngineCalls engine;
    actions::ProgramActionEnvironment environment(engine, job, jobWindow_, ActionHooks());
    actions::Win32ActionFiles files;
    actions::ScanActions actions(zorva::TheScanCounters(), {&job, &files, &environment, &actionRun_});
    scan::LogOutcomeSink log;
    scan::WindowOutcomeSink window(*jobWindow_, zorva::TheScanCounters());
    scan::AlertOutcomeSink alerts;
    scan::CorruptAutorunParts corrupt;
    corrupt.job = &job;
    corrupt.actions = &actions;
    corrupt.sinks = {&log, &window, &alerts};

    startupCatalogue_->CheckForScan(
        config::RunFlags().debugLevel,
        [&corrupt](const std::string& path) {
            // The catalogue is being walked: the action repairs no references.
            const registry_cure::RegistryCureOff cureOff;
            scan::HandleCorruptAutorun(path, corrupt);
        },
        [this](const std::string& path) { scanObjects_.Add(path); },
        [](const std::string& line) { Reports().LogText(line); });
    hosts::CheckHostsAfterEnumeration(ProcessIsAdministrator());
    jobWindow_->SetProgressRange(1);
    jobWindow_->SetProgressPosition(0);
}

}  // namespace zorva
