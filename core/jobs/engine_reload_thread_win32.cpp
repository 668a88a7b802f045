// core/jobs/engine_reload_thread_win32.cpp
#include "core/jobs/engine_reload_thread_win32.h"

#include <utility>

#include "util/catch_all.h"

namespace zorva::jobs {

EngineReloadThread::~EngineReloadThread() { Stop(); }

bool EngineReloadThread::CreateReloadEvent(bool ntFamily)
{
    if (event_ != nullptr)
        return true;
    SECURITY_DESCRIPTOR descriptor;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, FALSE};
    if (ntFamily && InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
        SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE))
        attributes.lpSecurityDescriptor = &descriptor;
    event_ = ::CreateEventA(&attributes, TRUE, FALSE, kEngineReloadEventName);
    return event_ != nullptr;
}

bool EngineReloadThread::Start(JobLock* jobLock, std::function<void()> reload)
{
    if (event_ == nullptr || thread_ != nullptr)
        return false;
    jobLock_ = jobLock;
    reload_ = std::move(reload);
    stopEvent_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (stopEvent_ == nullptr)
        return false;
    HANDLE created = CreateThread(nullptr, 0, &EngineReloadThread::Entry, this, CREATE_SUSPENDED, nullptr);
    if (created == nullptr)
        return false;
    const BOOL duplicated = DuplicateHandle(GetCurrentProcess(), created, GetCurrentProcess(), &thread_, 0, FALSE,
                                            DUPLICATE_SAME_ACCESS);
    if (!duplicated)
        thread_ = nullptr;
    ResumeThread(created);
    CloseHandle(created);
    if (thread_ == nullptr) {
        // Without a handle to wait on, the thread must still end before we go.
        SetEvent(stopEvent_);
        return false;
    }
    return true;
}

DWORD WINAPI EngineReloadThread::Entry(void* self)
{
    CallCatchingAll(ZORVA_ENTRY_POINT("engine reload thread", -1),
                    [self] { static_cast<EngineReloadThread*>(self)->Run(); });
    return 0;
}

void EngineReloadThread::Run()
{
    const HANDLE waits[2] = {stopEvent_, event_};
    for (;;) {
        const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0 + 1)
            return;  // stopped, or the event is gone
        // Manual-reset: left set, it would reload again and again.
        ResetEvent(event_);
        JobLockGuard noJob(jobLock_);
        if (WaitForSingleObject(stopEvent_, 0) == WAIT_OBJECT_0)
            return;
        // A reload that threw is reported; the thread goes on waiting for the next one.
        if (reload_)
            CallCatchingAll(ZORVA_ENTRY_POINT("engine reload", -1), reload_);
        ++reloads_;
    }
}

void EngineReloadThread::RequestStop()
{
    if (stopEvent_ != nullptr)
        SetEvent(stopEvent_);
}

void EngineReloadThread::Stop()
{
    // The thread ends first: it still uses the event's handle until then.
    RequestStop();
    if (thread_ != nullptr) {
        while (WaitForSingleObject(thread_, 1000) == WAIT_TIMEOUT) {
        }
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (event_ != nullptr) {
        CloseHandle(event_);
        event_ = nullptr;
    }
    if (stopEvent_ != nullptr) {
        CloseHandle(stopEvent_);
        stopEvent_ = nullptr;
    }
}

}  // namespace zorva::jobs
