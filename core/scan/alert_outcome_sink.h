// core/scan/alert_outcome_sink.h
// The alert files: a detection alert for every reported detection that is
// not ignored, a container member's as well as a file's, and one for every
// container summary. A summary names the first detection found inside the
// container (its own record carries no name unless the container itself was
// detected). The object kind is always a file.
// Platform-independent.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/scan/object_outcome.h"
#include "report/alert_content.h"

namespace zorva::scan {

class AlertOutcomeSink final : public OutcomeSink {
public:
    using Write = std::function<void(const report::DetectionRecord& record)>;
    // `write` receives each record; empty: the process's alert writer.
    explicit AlertOutcomeSink(Write write = {});
    void Report(const ObjectOutcome& outcome) override;
    void FileDone(const std::string& path) override;

private:
    struct Found {
        bool any = false;
        int32_t kind = 0;
        std::string name;
    };

    void Send(const report::DetectionRecord& record);

    Write write_;
    // By nesting depth: the first detection inside the container open at
    // that depth (0 the file itself, 1 a container member, ...).
    std::vector<Found> firstInside_;
};

}  // namespace zorva::scan
