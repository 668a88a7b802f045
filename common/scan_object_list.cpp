// common/scan_object_list.cpp
#include "common/scan_object_list.h"

#include <utility>

namespace zorva {

void ScanObjectList::Add(const std::string& object)
{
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

bool ScanObjectList::Empty() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return objects_.empty();
}

std::vector<std::string> ScanObjectList::Snapshot() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return std::vector<std::string>(objects_.begin(), objects_.end());
}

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
