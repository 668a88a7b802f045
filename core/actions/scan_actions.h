// core/actions/scan_actions.h
// The action on a detected object, as the per-file scan calls it: the object,
// the action code in effect and the result so far go in; the log text, the
// report list's action-column text and the result bits to add come out.
// Report and Ignore are complete here. Cure, Delete, Rename and Move go
// through ApplyFileAction, which reports the object; a derived class may
// override it, and CureCopy.
// Platform-independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/scan_counters.h"

namespace zorva::actions {

struct ActionRequest {
    std::string path;        // the file, or a member's full name
    int action = 1;          // action code (config::ActionCode)
    int32_t kind = 0;        // detection kind; 0 for a container's summary
    int32_t result = 0;      // the object's result word so far
    std::string statusText;  // what a prompt shows about the object
    bool member = false;     // inside a container
    bool container = false;  // the action of a container's summary
    bool archive = false;    // that container is an archive (not an installer or the like)
};

struct ActionOutcome {
    std::string logText;     // appended to the report line (each text with its blank)
    std::string columnText;  // the report list's action column
    int32_t addBits = 0;     // added to the result word
    int actionInEffect = 1;  // what was done, for the alert file and the controller
};

class ScanActions {
public:
    explicit ScanActions(ScanCounters& counters) : counters_(counters) {}
    virtual ~ScanActions() = default;

    ActionOutcome Apply(const ActionRequest& request);

    // After the action, for a cure the engine could not write in place: cure a
    // copy of the object and have it replace the object at the restart. Here
    // nothing is done: the result and the texts stay as they are.
    virtual void CureCopy(const std::string& path, int32_t* result, std::string* logText, std::string* columnText);

    // The error sound (an incurable object that is only reported).
    std::function<void()> playErrorSound;

protected:
    // Cure, Delete, Rename and Move (on files and on containers). Here the
    // object is reported.
    virtual ActionOutcome ApplyFileAction(const ActionRequest& request);

    ActionOutcome Report(const ActionRequest& request);
    ActionOutcome Ignore(const ActionRequest& request);

    ScanCounters& counters_;
};

}  // namespace zorva::actions
