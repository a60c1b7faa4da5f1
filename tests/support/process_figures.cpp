/*
 * Measures the process through system walks and ends it when a call hangs. The three figures are
 * independent functions that keep no state between calls, so a caller compares readings taken
 * before and after. The watchdog shares its deadline, label and armed flag with a polling thread
 * that lives as long as the object.
 */
#include "process_figures.h"

#include <tlhelp32.h>

#include <cstdio>

namespace testing_support {

SIZE_T CommittedPrivateBytes() {
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION info;
    const BYTE* at = nullptr;
    while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            total += info.RegionSize;
        const BYTE* next = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize;
        // Stops if the next address doesn't advance, as when it wraps past the top of the address
        // space.
        if (next <= at)
            break;
        at = next;
    }
    return total;
}

SIZE_T HeapBytesInUse() {
    HANDLE heaps[64];
    const DWORD count = GetProcessHeaps(64, heaps);
    SIZE_T total = 0;
    // GetProcessHeaps returns the full number of heaps even when it exceeds the array, hence the
    // second bound.
    for (DWORD i = 0; i < count && i < 64; ++i) {
        // The lock keeps other threads from changing the heap during the walk; a heap that can't
        // be locked is left out of the sum.
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                total += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return total;
}

int LiveThreadCount() {
    const handles::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        return -1;
    // The snapshot holds the threads of the whole system, so they are filtered by owner.
    const DWORD self = GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID == self)
            ++count;
    }
    return count;
}

Watchdog::Watchdog() {
    stop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread_.reset(CreateThread(nullptr, 0, Watch, this, 0, nullptr));
}

Watchdog::~Watchdog() {
    SetEvent(stop_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
}

void Watchdog::arm(DWORD milliseconds, const char* what) {
    // The label and deadline are written before the flag, so the polling thread never sees it
    // armed without them.
    what_ = what;
    deadline_ = GetTickCount() + milliseconds;
    InterlockedExchange(&armed_, 1);
}

void Watchdog::disarm() {
    InterlockedExchange(&armed_, 0);
}

DWORD WINAPI Watchdog::Watch(LPVOID param) {
    auto* self = static_cast<Watchdog*>(param);
    while (WaitForSingleObject(self->stop_.get(), 20) == WAIT_TIMEOUT) {
        // The signed difference survives the tick counter's wrap: with a deadline of 0x10 and a
        // tick of 0xFFFFFFF8 it is -24, not yet due.
        if (self->armed_ != 0 && static_cast<LONG>(GetTickCount() - self->deadline_) > 0) {
            std::fprintf(stderr, "watchdog: %s did not return in time\n", self->what_);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
    return 0;
}

} // namespace testing_support
