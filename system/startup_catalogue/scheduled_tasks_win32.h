// system/startup_catalogue/scheduled_tasks_win32.h
// The programs the scheduled tasks start: Task Scheduler 2.0 (every folder,
// hidden tasks included, every exec action), or where that is missing
// Task Scheduler 1.0 (every work item's application).
#pragma once

#include <string>
#include <vector>

namespace zorva::startup {

// False when neither scheduler could be reached.
bool ListScheduledTaskPaths(std::vector<std::string>* paths);

}  // namespace zorva::startup
