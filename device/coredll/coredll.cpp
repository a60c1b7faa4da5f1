// Stand-in for the handset kernel: an emulated battery, idle timer, input panel and the LED
// stream device "LED1:". Every other file and handle goes on to the desktop kernel.
#include "control/corestub.h"

#include "stub_support.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr DWORD kLedControlCode = 0x80020004;
// Five DWORDs, the size of CoreStubLedEntry::words. LogLedCommand copies this many bytes into that
// array, so the two must change together.
constexpr DWORD kLedBlockBytes = 20;

// Guards g_power, g_powerFails and g_sip; the LED state below stays outside it.
SRWLOCK g_lock = SRWLOCK_INIT;
SYSTEM_POWER_STATUS_EX g_power = {1, 1, 100, 0, 0xFFFFFFFF, 0xFFFFFFFF,
                                  0, 1, 100, 0, 0xFFFFFFFF, 0xFFFFFFFF};
bool g_powerFails = false;
volatile LONG g_idleResets = 0;
SIPINFO g_sip = {sizeof(SIPINFO), 0, {}, {}, 0, nullptr};
const DWORD g_loadTick = GetTickCount();

// The LED driver's state takes no lock and allocates nothing: a caller's thread may be ended
// at any point inside it, and what it held must not stay held.
volatile LONG g_ledPresent = TRUE;
volatile LONG g_ledDelayMs = 0;
constexpr int kLedHandleSlots = 64;
// A null slot is free. A handle stays here from Stub_CreateFileW until Stub_CloseHandle, and being
// listed is what marks it as an LED handle.
HANDLE volatile g_ledHandles[kLedHandleSlots] = {};

// A slot is reserved by the index, then filled, then marked ready.
struct LedLogSlot {
    CoreStubLedEntry entry;
    volatile LONG ready;
};
constexpr ULONG kLedLogSlots = 8192;
LedLogSlot g_ledLog[kLedLogSlots];
volatile LONG g_ledLogNext = 0;
// Raised each time a command is logged, for the one waiter of CoreStub_WaitLedLog.
const HANDLE g_ledLogged = CreateEventW(nullptr, FALSE, FALSE, nullptr);

// Null is turned away first because free slots hold null and would match it.
bool IsLedHandle(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return false;
    for (HANDLE volatile& slot : g_ledHandles) {
        if (slot == h)
            return true;
    }
    return false;
}

// The compare-exchange claims a free slot in one step, so two threads cannot take the same one.
// False when all 64 are in use.
bool AddLedHandle(HANDLE h) {
    for (HANDLE volatile& slot : g_ledHandles) {
        if (InterlockedCompareExchangePointer(const_cast<PVOID volatile*>(&slot), h, nullptr) ==
            nullptr)
            return true;
    }
    return false;
}

void RemoveLedHandle(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE)
        return;
    for (HANDLE volatile& slot : g_ledHandles)
        InterlockedCompareExchangePointer(const_cast<PVOID volatile*>(&slot), nullptr, h);
}

void LogLedCommand(const void* block) {
    const ULONG i = static_cast<ULONG>(InterlockedIncrement(&g_ledLogNext) - 1);
    if (i >= kLedLogSlots)
        return; // full: the command is taken, not logged
    LedLogSlot& slot = g_ledLog[i];
    slot.entry.timeMs = GetTickCount() - g_loadTick;
    std::memcpy(slot.entry.words, block, kLedBlockBytes);
    InterlockedExchange(&slot.ready, 1);
    SetEvent(g_ledLogged);
}

} // namespace

extern "C" HANDLE WINAPI Stub_CreateFileW(LPCWSTR name, DWORD access, DWORD share,
                                          LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                          DWORD flags, HANDLE templateFile) {
    if (name == nullptr || _wcsicmp(name, L"LED1:") != 0)
        return CreateFileW(name, access, share, security, disposition, flags, templateFile);
    if (!g_ledPresent) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Any waitable kernel object serves as the device handle.
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (h != nullptr && !AddLedHandle(h)) {
        CloseHandle(h);
        h = nullptr;
    }
    // Reached when the event could not be created or the table was full. The error is set after
    // CloseHandle so that call cannot replace it.
    if (h == nullptr) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

extern "C" BOOL WINAPI Stub_DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize,
                                            LPVOID out, DWORD outSize, LPDWORD returned,
                                            LPOVERLAPPED overlapped) {
    if (!IsLedHandle(device))
        return DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
    if (code != kLedControlCode || in == nullptr || inSize != kLedBlockBytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The delay this command takes is the one set when it came, whatever is set once it is
    // logged.
    const LONG delay = g_ledDelayMs;
    LogLedCommand(in);
    if (delay != 0)
        Sleep(static_cast<DWORD>(delay));
    if (returned != nullptr)
        *returned = 0;
    return TRUE;
}

extern "C" BOOL WINAPI Stub_CloseHandle(HANDLE h) {
    // Before the close: once closed, the handle value may be reused, and a slot still holding it
    // would make an unrelated handle pass for the LED device.
    RemoveLedHandle(h);
    return CloseHandle(h);
}

extern "C" BOOL WINAPI GetSystemPowerStatusEx(SYSTEM_POWER_STATUS_EX* status, BOOL) {
    stub::Guard guard(g_lock);
    if (status == nullptr || g_powerFails)
        return FALSE;
    *status = g_power;
    return TRUE;
}

extern "C" void WINAPI SystemIdleTimerReset() {
    InterlockedIncrement(&g_idleResets);
}

extern "C" BOOL WINAPI SipGetInfo(SIPINFO* info) {
    if (info == nullptr || info->cbSize != sizeof(SIPINFO))
        return FALSE;
    stub::Guard guard(g_lock);
    *info = g_sip;
    return TRUE;
}

extern "C" void WINAPI CoreStub_SetBattery(BYTE percent, BYTE flag, BYTE backupPercent,
                                           BYTE backupFlag, BOOL readFails) {
    stub::Guard guard(g_lock);
    g_power.BatteryLifePercent = percent;
    g_power.BatteryFlag = flag;
    g_power.BackupBatteryLifePercent = backupPercent;
    g_power.BackupBatteryFlag = backupFlag;
    g_powerFails = readFails != FALSE;
}

extern "C" LONG WINAPI CoreStub_IdleResetCount() {
    return g_idleResets;
}

extern "C" void WINAPI CoreStub_SetSip(DWORD flags, const RECT* visibleDesktop,
                                       const RECT* sipRect) {
    stub::Guard guard(g_lock);
    g_sip.fdwFlags = flags;
    // A null rectangle stores an empty one; it does not keep the previous one.
    g_sip.rcVisibleDesktop = visibleDesktop != nullptr ? *visibleDesktop : RECT{};
    g_sip.rcSipRect = sipRect != nullptr ? *sipRect : RECT{};
}

extern "C" void WINAPI CoreStub_SetLedPresent(BOOL present) {
    // Affects later opens only; handles already open go on taking commands.
    InterlockedExchange(&g_ledPresent, present != FALSE ? TRUE : FALSE);
}

extern "C" void WINAPI CoreStub_SetLedDelay(DWORD milliseconds) {
    // INFINITE is stored as -1 and cast back before Sleep, which then never returns: a stuck
    // driver.
    InterlockedExchange(&g_ledDelayMs, static_cast<LONG>(milliseconds));
}

extern "C" UINT WINAPI CoreStub_LedLog(CoreStubLedEntry* entries, UINT capacity) {
    ULONG n = static_cast<ULONG>(g_ledLogNext);
    if (n > kLedLogSlots)
        n = kLedLogSlots;
    // Up to the first entry still being written.
    UINT ready = 0;
    // Counts past capacity, so null entries with capacity 0 just asks for the number. With slots
    // 0, 1 and 3 ready but not 2, the result is 2.
    while (ready < static_cast<UINT>(n) && g_ledLog[ready].ready != 0) {
        if (entries != nullptr && ready < capacity)
            entries[ready] = g_ledLog[ready].entry;
        ++ready;
    }
    return ready;
}

extern "C" BOOL WINAPI CoreStub_WaitLedLog(UINT count, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (CoreStub_LedLog(nullptr, 0) < count) {
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs ||
            WaitForSingleObject(g_ledLogged, timeoutMs - spent) != WAIT_OBJECT_0)
            return CoreStub_LedLog(nullptr, 0) >= count;
    }
    return TRUE;
}

extern "C" void WINAPI CoreStub_LedClearLog() {
    const ULONG next = static_cast<ULONG>(g_ledLogNext);
    const ULONG n = next < kLedLogSlots ? next : kLedLogSlots;
    // Flags are cleared before the index goes back to 0; otherwise old entries would look ready as
    // soon as their slots were reserved again.
    for (ULONG i = 0; i < n; ++i)
        InterlockedExchange(&g_ledLog[i].ready, 0);
    InterlockedExchange(&g_ledLogNext, 0);
}

extern "C" LONG WINAPI CoreStub_LedOpenHandles() {
    LONG open = 0;
    for (HANDLE volatile& slot : g_ledHandles) {
        if (slot != nullptr)
            ++open;
    }
    return open;
}
