// util/lists/zv_object.h
// Base of the name-list family. A synchronised object admits one operation at
// a time: every operation holds the object's busy lock for its duration and
// waits while another thread holds it. An unsynchronised object skips the lock.
// Platform-independent.
#pragma once

#include <memory>

#include "util/lists/kernel_lock.h"

class zvObject {
public:
    explicit zvObject(bool synchronised);
    virtual ~zvObject();
    zvObject(const zvObject&) = delete;
    zvObject& operator=(const zvObject&) = delete;

    bool IsSynchronised() const { return busy_ != nullptr; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

protected:
    // Marks the object busy for the lifetime of the scope.
    class BusyScope {
    public:
        explicit BusyScope(const zvObject& object) : guard_(object.busy_.get()) {}

    private:
        kernel::xlock_guard_t guard_;
    };

private:
    std::unique_ptr<kernel::critical_section_t> busy_;
    bool modified_ = false;
};
