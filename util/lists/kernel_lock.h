// util/lists/kernel_lock.h
// The lock wrapper family. `if_root_t` is the root of every wrapper,
// `if_xlock_t` an exclusive lock with waiting, `critical_section_t` the one
// implementation the program needs. The lock is recursive: a list operation
// that calls another operation of the same list (copy calls clear and append)
// must not wait for itself.
// Platform-independent.
#pragma once

#include <mutex>

namespace kernel {

class if_root_t {
public:
    virtual ~if_root_t() = default;
};

class if_xlock_t : public if_root_t {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

class critical_section_t final : public if_xlock_t {
public:
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Holds an exclusive lock for a scope; a null lock is not taken.
class xlock_guard_t {
public:
    explicit xlock_guard_t(if_xlock_t* lock) : lock_(lock)
    {
        if (lock_)
            lock_->lock();
    }
    ~xlock_guard_t()
    {
        if (lock_)
            lock_->unlock();
    }
    xlock_guard_t(const xlock_guard_t&) = delete;
    xlock_guard_t& operator=(const xlock_guard_t&) = delete;

private:
    if_xlock_t* lock_;
};

}  // namespace kernel
