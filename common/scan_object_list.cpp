// common/scan_object_list.cpp
#include "common/scan_object_list.h"

#include <algorithm>
#include <utility>

#include "common/text_case.h"

namespace zorva {

void ScanObjectList::Add(const std::string& object)
{
    // Each method holds lock_ for its whole body, so a thread never sees another thread's change
    // half done.
    std::lock_guard<std::mutex> hold(lock_);
    objects_.push_back(object);
}

void ScanObjectList::Replace(const std::vector<std::string>& objects)
{
    std::lock_guard<std::mutex> hold(lock_);
    objects_.assign(objects.begin(), objects.end());
}

void ScanObjectList::Clear()
{
    std::lock_guard<std::mutex> hold(lock_);
    objects_.clear();
}

// Entries are compared with the ANSI rule. With the list "C:\A", "c:\a", "D:\", removing "c:\A"
// takes two entries and returns 2; an object that is absent returns 0.
size_t ScanObjectList::Remove(const std::string& object)
{
    std::lock_guard<std::mutex> hold(lock_);
    const size_t before = objects_.size();
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(),
                       [&object](const std::string& queued) { return EqualsIgnoreAnsiCase(queued, object); }),
        objects_.end());
    return before - objects_.size();
}

bool ScanObjectList::Contains(const std::string& object) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return std::any_of(objects_.begin(), objects_.end(),
                       [&object](const std::string& queued) { return EqualsIgnoreAnsiCase(queued, object); });
}

bool ScanObjectList::Empty() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return objects_.empty();
}

// The copy is made under the lock, so the caller can walk it without the lock; later changes to
// the list do not reach it.
std::vector<std::string> ScanObjectList::Snapshot() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return std::vector<std::string>(objects_.begin(), objects_.end());
}

// Entries come out in the order they were added. When the list is empty, `object` is left
// untouched.
bool ScanObjectList::TakeHead(std::string* object)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (objects_.empty())
        return false;
    *object = std::move(objects_.front());
    objects_.pop_front();
    return true;
}

}  // namespace zorva
