// system/processes/suspended_threads.cpp
#include "system/processes/suspended_threads.h"

namespace zorva::processes {

bool SuspendedThreads::Suspend(uint32_t threadId)
{
    // Only a thread that was really suspended is recorded, so EndAction never resumes a thread
    // this object did not suspend.
    if (!control_.Suspend(threadId))
        return false;
    threads_.push_back(threadId);
    return true;
}

void SuspendedThreads::EndAction(bool fileRemoved)
{
    if (!fileRemoved) {
        for (uint32_t threadId : threads_)
            control_.Resume(threadId);
    }
    // The list is cleared in both cases, so the destructor's later EndAction resumes nothing a
    // second time.
    threads_.clear();
}

}  // namespace zorva::processes
