// report/alert_limits.h
// Limits of the alert files.
#pragma once

namespace zorva::report {

// Random names tried for the temporary file and again for the alert's own
// name before an alert is given up. Each try costs one file-system call; a
// clash is rare (one in a million per name and file present), so a folder
// where this many names in a row are taken is not being collected or is
// not usable at all.
constexpr int kAlertNameTries = 16;

}  // namespace zorva::report
