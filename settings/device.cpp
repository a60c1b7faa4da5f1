// LED blinking, battery, idle timer and the camera power flag.
#include "ringmos.h"
#include "store.h"

#include "coredll.h"

namespace {

constexpr DWORD kLedControlCode = 0x80020004;
constexpr DWORD kLedOff = 0x10000000;
constexpr DWORD kLedFirstLit = 0x10000002;
constexpr DWORD kLedSecondLit = 0x10000004;
constexpr DWORD kBlinkStepMs = 300;
constexpr UINT kLowBatteryMessage = WM_USER + 250; // 1274
constexpr DWORD kLowBatteryPercent = 15;
constexpr BYTE kUnknownBattery = 255;

constexpr DWORD kBlinkStopWaitMs = 1000;

// Shared with the blink thread without a lock: callers must not race TurnOnLED/TurnOffLED.
HANDLE g_hBlinkThread = nullptr;
HANDLE g_hBlinkStop = nullptr; // raised by TurnOffLED; the thread ends at its next pause
HANDLE volatile g_hLedDevice = nullptr;

void SendLedCommand(DWORD command) noexcept {
    DWORD block[5] = {command, 0, 0, 0, 0};
    DWORD returned = 0;
    DeviceIoControl(g_hLedDevice, kLedControlCode, block, sizeof block, nullptr, 0, &returned,
                    nullptr);
}

// A pause of the cycle; true once the stop signal is raised.
bool BlinkStopped(DWORD milliseconds) noexcept {
    return WaitForSingleObject(g_hBlinkStop, milliseconds) != WAIT_TIMEOUT;
}

// Ends only by returning, so that its stack and everything its driver calls hold go back.
DWORD WINAPI LedBlinkThread(LPVOID) {
    if (BlinkStopped(0))
        return 0;
    g_hLedDevice =
        CreateFileW(L"LED1:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    for (;;) {
        SendLedCommand(kLedFirstLit);
        if (BlinkStopped(kBlinkStepMs))
            return 0;
        SendLedCommand(kLedOff);
        SendLedCommand(kLedSecondLit);
        if (BlinkStopped(kBlinkStepMs))
            return 0;
        SendLedCommand(kLedOff);
    }
}

// The thread has its time to see the signal; one stuck in its driver is ended forcibly, the
// last resort, and waited for again so that no command of it follows the off command.
void StopBlinkThread() noexcept {
    if (g_hBlinkStop != nullptr)
        SetEvent(g_hBlinkStop);
    if (WaitForSingleObject(g_hBlinkThread, kBlinkStopWaitMs) == WAIT_TIMEOUT) {
        DWORD code = 0;
        if (GetExitCodeThread(g_hBlinkThread, &code))
            TerminateThread(g_hBlinkThread, code);
        WaitForSingleObject(g_hBlinkThread, kBlinkStopWaitMs);
    }
}

} // namespace

extern "C" void WINAPI TurnOffLED() noexcept {
    if (g_hBlinkThread != nullptr) {
        StopBlinkThread();
        CloseHandle(g_hBlinkThread);
    }
    if (g_hBlinkStop != nullptr)
        CloseHandle(g_hBlinkStop);
    SendLedCommand(kLedOff);
    if (g_hLedDevice != nullptr)
        CloseHandle(g_hLedDevice);
    g_hBlinkThread = nullptr;
    g_hBlinkStop = nullptr;
    g_hLedDevice = nullptr;
}

extern "C" void WINAPI TurnOnLED() noexcept {
    if (g_hBlinkThread != nullptr)
        TurnOffLED();
    // Without a way to stop it, no blink starts.
    g_hBlinkStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_hBlinkStop == nullptr)
        return;
    DWORD threadId = 0;
    g_hBlinkThread = CreateThread(nullptr, 0, LedBlinkThread, nullptr, 0, &threadId);
    if (g_hBlinkThread == nullptr) {
        CloseHandle(g_hBlinkStop);
        g_hBlinkStop = nullptr;
    }
}

extern "C" void WINAPI GetBattery(DWORD* percent, DWORD* flags) noexcept {
    SYSTEM_POWER_STATUS_EX status = {};
    if (!GetSystemPowerStatusEx(&status, TRUE)) {
        status.BatteryLifePercent = kUnknownBattery;
        status.BatteryFlag = kUnknownBattery;
    }
    if (percent != nullptr)
        *percent = status.BatteryLifePercent;
    if (flags != nullptr)
        *flags = status.BatteryFlag;
}

extern "C" void WINAPI AvoidSystemIdle(HWND hwnd, UINT message, UINT_PTR, DWORD) noexcept {
    if (message != WM_TIMER)
        return;
    SystemIdleTimerReset();
    DWORD percent = 0;
    DWORD flags = 0;
    GetBattery(&percent, &flags);
    if (percent < kLowBatteryPercent)
        SendMessageW(hwnd, kLowBatteryMessage, percent, 0);
}

extern "C" BOOL WINAPI IsPowerLow() noexcept {
    store::SettingsKey vpd;
    if (!store::CreateSettingsKey(vpd, HKEY_LOCAL_MACHINE, L"software\\drivers\\vpd"))
        return FALSE;
    DWORD value = 0;
    return store::ReadDwordSetting(vpd.get(), L"DisableCamera", value) && value == 1 ? TRUE : FALSE;
}
