// What the process holds, measured from outside the code under test: Wine's
// GetProcessMemoryInfo and GetGuiResources answer 0, so these walk the address space and the
// thread list instead.
#pragma once

#include "platform/handles.h"

#include <windows.h>

namespace testing_support {

// The committed private regions of the address space, added up (stacks and heaps among them).
SIZE_T CommittedPrivateBytes();
// Bytes of the blocks in use in every heap of the process: finer than private bytes, which a
// heap takes in large steps.
SIZE_T HeapBytesInUse();
// Threads of this process that are still alive.
int LiveThreadCount();

// Ends the whole process with a failure when an armed deadline passes, so that a call that
// hangs fails its test instead of holding up the run.
class Watchdog {
  public:
    Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog();

    void arm(DWORD milliseconds, const char* what);
    void disarm();

  private:
    static DWORD WINAPI Watch(LPVOID self);
    handles::KernelHandle stop_;
    handles::KernelHandle thread_; // closed before the event it waits on
    volatile LONG armed_ = 0;
    volatile DWORD deadline_ = 0;
    const char* volatile what_ = "";
};

} // namespace testing_support
