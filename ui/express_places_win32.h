// ui/express_places_win32.h
// The places an Express scan looks at on this machine: the system folder,
// the user's temporary folder, the documents folder, the Windows folder and
// the files in the root of its disk, with the platform's existence check.
#pragma once

#include <string>

#include "ui/scan_page_rules.h"

namespace zorva::ui {

ExpressPlaces QueryExpressPlaces();

// The documents folder: the shell's folder query, or where the system has no
// such function, the "Personal" value of the current user's shell folders.
std::string QueryDocumentsFolder();

}  // namespace zorva::ui
