// core/engine/current_object.h
// CurrentObject: the engine's current object for the length of a scope. Its
// start opens the file once through the file service and registers it, so
// the engine reads through that open instead of opening the file again; its
// end closes it. The walk lists a file's named streams through such a scope
// and the per-file scan's scope for the same file takes that open over: one
// open per scanned file (and per cure pass). Nobody else opens, registers or
// closes the current object.
// Platform-independent.
#pragma once

#include <cstdint>
#include <string>

#include "core/engine/engine_calls.h"

namespace zorva::engine {

class CurrentObject {
public:
    CurrentObject(EngineCalls& engine, const std::string& path) : engine_(engine), path_(path)
    {
        registration_ = engine_.OpenCurrentObject(path_, &name_);
    }
    ~CurrentObject() { engine_.CloseCurrentObject(registration_); }
    CurrentObject(const CurrentObject&) = delete;
    CurrentObject& operator=(const CurrentObject&) = delete;

    const std::string& Path() const { return path_; }
    // The name the engine is handed: the path, or its short name.
    const std::string& Name() const { return name_; }
    // The platform's handle of the open file; null when it could not be
    // opened, or once another scope closed it.
    void* Handle() const { return engine_.CurrentObjectHandle(registration_); }

private:
    EngineCalls& engine_;
    std::string path_;
    std::string name_;
    uint64_t registration_ = 0;
};

}  // namespace zorva::engine
