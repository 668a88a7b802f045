// common/scan_object_list.h
// The scan object list: the ordered objects (paths, masks, drives, "all
// drives") of the next job, under its own lock, since the window thread, the
// start-up and the task thread all reach it. The process keeps one; a job
// takes a snapshot of it when it starts and works off the head of its own.
// Platform-independent.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace zorva {

class ScanObjectList {
public:
    void Add(const std::string& object);
    void Replace(const std::vector<std::string>& objects);
    void Clear();
    // Removes every entry equal to `object` (ignoring case, as paths compare);
    // returns how many went.
    size_t Remove(const std::string& object);
    bool Contains(const std::string& object) const;
    bool Empty() const;
    std::vector<std::string> Snapshot() const;
    // Removes the head into `object`; false when the list is empty.
    bool TakeHead(std::string* object);

private:
    mutable std::mutex lock_;
    std::deque<std::string> objects_;
};

}  // namespace zorva
