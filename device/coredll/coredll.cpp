// Stand-in for the handset kernel: an emulated battery, idle timer, input panel and the LED
// stream device "LED1:". Every other file and handle goes on to the desktop kernel.
#include "coredll.h"

#include "device/stub_support.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr DWORD kLedControlCode = 0x80020004;
constexpr DWORD kLedBlockBytes = 20;

SRWLOCK g_lock = SRWLOCK_INIT;
SYSTEM_POWER_STATUS_EX g_power = {1, 1, 100, 0, 0xFFFFFFFF, 0xFFFFFFFF,
                                  0, 1, 100, 0, 0xFFFFFFFF, 0xFFFFFFFF};
bool g_powerFails = false;
volatile LONG g_idleResets = 0;
SIPINFO g_sip = {sizeof(SIPINFO), 0, {}, {}, 0, nullptr};
bool g_ledPresent = true;
stub::List<HANDLE> g_ledHandles;
stub::List<CoreStubLedEntry> g_ledLog;
const DWORD g_loadTick = GetTickCount();

// The handle's place among the open LED handles, or their count when it is none of them.
UINT FindLedHandle(HANDLE h) {
    UINT i = 0;
    while (i < g_ledHandles.size() && g_ledHandles[i] != h)
        ++i;
    return i;
}

bool IsLedHandle(HANDLE h) {
    stub::Guard guard(g_lock);
    return FindLedHandle(h) != g_ledHandles.size();
}

} // namespace

extern "C" HANDLE WINAPI Stub_CreateFileW(LPCWSTR name, DWORD access, DWORD share,
                                          LPSECURITY_ATTRIBUTES security, DWORD disposition,
                                          DWORD flags, HANDLE templateFile) {
    if (name == nullptr || _wcsicmp(name, L"LED1:") != 0)
        return CreateFileW(name, access, share, security, disposition, flags, templateFile);
    stub::Guard guard(g_lock);
    if (!g_ledPresent) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Any waitable kernel object serves as the device handle.
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (h != nullptr && !g_ledHandles.push_back(h)) {
        CloseHandle(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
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
    CoreStubLedEntry entry;
    entry.timeMs = GetTickCount() - g_loadTick;
    std::memcpy(entry.words, in, kLedBlockBytes);
    stub::Guard guard(g_lock);
    g_ledLog.push_back(entry);
    if (returned != nullptr)
        *returned = 0;
    return TRUE;
}

extern "C" BOOL WINAPI Stub_CloseHandle(HANDLE h) {
    {
        stub::Guard guard(g_lock);
        const UINT i = FindLedHandle(h);
        if (i != g_ledHandles.size())
            g_ledHandles.erase(i);
    }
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
    g_sip.rcVisibleDesktop = visibleDesktop != nullptr ? *visibleDesktop : RECT{};
    g_sip.rcSipRect = sipRect != nullptr ? *sipRect : RECT{};
}

extern "C" void WINAPI CoreStub_SetLedPresent(BOOL present) {
    stub::Guard guard(g_lock);
    g_ledPresent = present != FALSE;
}

extern "C" UINT WINAPI CoreStub_LedLog(CoreStubLedEntry* entries, UINT capacity) {
    stub::Guard guard(g_lock);
    const UINT n = g_ledLog.size();
    for (UINT i = 0; entries != nullptr && i < n && i < capacity; ++i)
        entries[i] = g_ledLog[i];
    return n;
}

extern "C" void WINAPI CoreStub_LedClearLog() {
    stub::Guard guard(g_lock);
    g_ledLog.clear();
}

extern "C" LONG WINAPI CoreStub_LedOpenHandles() {
    stub::Guard guard(g_lock);
    return static_cast<LONG>(g_ledHandles.size());
}
