// tests/system/processes/thread_module_dll.cpp
// A DLL for the process table's tests: a thread started at its one function
// runs code of the DLL until the event it was given is set.
#include <windows.h>

extern "C" __declspec(dllexport) DWORD WINAPI ZorvaTestWaitForEvent(LPVOID event)
{
    WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
    return 0;
}
