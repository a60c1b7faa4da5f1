// LED, battery and idle-timer exports against the kernel stand-in's emulated devices.
#include "corestub.h"
#include "import_patch.h"
#include "process_figures.h"
#include "registry_fixture.h"
#include "ringmos.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr DWORD kOff = 0x10000000;
constexpr DWORD kFirst = 0x10000002;
constexpr DWORD kSecond = 0x10000004;

std::vector<CoreStubLedEntry> LedLog() {
    std::vector<CoreStubLedEntry> log(CoreStub_LedLog(nullptr, 0));
    log.resize(CoreStub_LedLog(log.data(), static_cast<UINT>(log.size())));
    return log;
}

// Waits until the driver has logged at least n commands.
bool WaitForCommands(UINT n, DWORD timeoutMs = 5000) {
    const DWORD start = GetTickCount();
    while (CoreStub_LedLog(nullptr, 0) < n) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(1);
    }
    return true;
}

// Counts the blink threads the library starts and ends, and keeps the thread and event
// handles it holds (all on the caller's thread: TurnOnLED makes them, TurnOffLED closes them).
LONG g_threadsCreated;
LONG g_threadsTerminated;
std::mutex g_heldLock;
std::set<HANDLE> g_heldHandles;
decltype(&CreateThread) g_realCreateThread;
decltype(&TerminateThread) g_realTerminateThread;
decltype(&CreateEventW) g_realCreateEvent;
decltype(&CloseHandle) g_realCloseHandle;

HANDLE WINAPI CountingCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack,
                                   LPTHREAD_START_ROUTINE start, LPVOID arg, DWORD flags,
                                   LPDWORD id) {
    InterlockedIncrement(&g_threadsCreated);
    const HANDLE thread = g_realCreateThread(sa, stack, start, arg, flags, id);
    std::lock_guard<std::mutex> guard(g_heldLock);
    g_heldHandles.insert(thread);
    return thread;
}

BOOL WINAPI CountingTerminateThread(HANDLE thread, DWORD code) {
    InterlockedIncrement(&g_threadsTerminated);
    return g_realTerminateThread(thread, code);
}

HANDLE WINAPI CountingCreateEvent(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL initial,
                                  LPCWSTR name) {
    const HANDLE event = g_realCreateEvent(sa, manual, initial, name);
    std::lock_guard<std::mutex> guard(g_heldLock);
    g_heldHandles.insert(event);
    return event;
}

BOOL WINAPI CountingCloseHandle(HANDLE h) {
    {
        std::lock_guard<std::mutex> guard(g_heldLock);
        g_heldHandles.erase(h);
    }
    return g_realCloseHandle(h);
}

class LedTest : public ::testing::Test {
  protected:
    LedTest()
        : create_(GetModuleHandleW(L"ringmos.dll"), "KERNEL32.dll", "CreateThread",
                  reinterpret_cast<void*>(&CountingCreateThread)),
          terminate_(GetModuleHandleW(L"ringmos.dll"), "KERNEL32.dll", "TerminateThread",
                     reinterpret_cast<void*>(&CountingTerminateThread)),
          event_(GetModuleHandleW(L"ringmos.dll"), "KERNEL32.dll", "CreateEventW",
                 reinterpret_cast<void*>(&CountingCreateEvent)),
          close_(GetModuleHandleW(L"ringmos.dll"), "coredll.dll", "CloseHandle",
                 reinterpret_cast<void*>(&CountingCloseHandle)) {
        g_realCreateThread = create_.original<decltype(&CreateThread)>();
        g_realTerminateThread = terminate_.original<decltype(&TerminateThread)>();
        g_realCreateEvent = event_.original<decltype(&CreateEventW)>();
        g_realCloseHandle = close_.original<decltype(&CloseHandle)>();
    }
    void SetUp() override {
        ASSERT_TRUE(create_.active());
        ASSERT_TRUE(terminate_.active());
        ASSERT_TRUE(event_.active());
        ASSERT_TRUE(close_.active());
        g_threadsCreated = g_threadsTerminated = 0;
        g_heldHandles.clear();
        CoreStub_SetLedPresent(TRUE);
        CoreStub_SetLedDelay(0);
        CoreStub_LedClearLog();
    }
    void TearDown() override {
        TurnOffLED();
        CoreStub_SetLedDelay(0);
    }
    ImportPatch create_;
    ImportPatch terminate_;
    ImportPatch event_;
    ImportPatch close_;
};

TEST_F(LedTest, BlinksInThreeHundredMillisecondSteps) {
    TurnOnLED();
    // Two whole cycles, and the next one begun.
    ASSERT_TRUE(WaitForCommands(9));
    TurnOffLED();
    const std::vector<CoreStubLedEntry> log = LedLog();
    ASSERT_GE(log.size(), 10u);
    // The cycle: first lit, (300 ms) off, second lit at once, (300 ms) off, first lit at once.
    const DWORD cycle[] = {kFirst, kOff, kSecond, kOff};
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        EXPECT_EQ(cycle[i % 4], log[i].words[0]) << i;
        for (int w = 1; w < 5; ++w)
            EXPECT_EQ(0u, log[i].words[w]);
    }
    EXPECT_EQ(kOff, log.back().words[0]); // TurnOffLED's own off command
    for (size_t i = 0; i + 2 < log.size(); ++i) {
        const DWORD gap = log[i + 1].timeMs - log[i].timeMs;
        if (log[i].words[0] == kOff)
            EXPECT_LE(gap, 50u) << i;
        else
            EXPECT_NEAR(300.0, gap, 120.0) << i;
    }
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
    EXPECT_EQ(0, g_threadsTerminated); // the thread ended by itself
    EXPECT_TRUE(g_heldHandles.empty());
}

TEST_F(LedTest, TurningOnTwiceEndsTheFirstBlink) {
    TurnOnLED();
    ASSERT_TRUE(WaitForCommands(1));
    TurnOnLED();
    ASSERT_TRUE(WaitForCommands(3));
    EXPECT_EQ(2, g_threadsCreated);
    EXPECT_EQ(0, g_threadsTerminated);
    EXPECT_EQ(1, CoreStub_LedOpenHandles());
    const std::vector<CoreStubLedEntry> log = LedLog();
    // First blink: lit, then the off of TurnOffLED; then the new blink lights again.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(kFirst, log[0].words[0]);
    EXPECT_EQ(kOff, log[1].words[0]);
    EXPECT_EQ(kFirst, log[2].words[0]);
    TurnOffLED();
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
    EXPECT_TRUE(g_heldHandles.empty());
}

TEST_F(LedTest, TurningOffWhileOffDoesNothing) {
    TurnOffLED();
    EXPECT_EQ(0, g_threadsTerminated);
    EXPECT_TRUE(LedLog().empty()); // the off command goes to a null handle
}

LONG g_commandsSent;
decltype(&DeviceIoControl) g_realDeviceIoControl;
BOOL WINAPI CountingDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                    DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped) {
    InterlockedIncrement(&g_commandsSent);
    return g_realDeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
}

TEST_F(LedTest, MissingDriverKeepsCyclingHarmlessly) {
    // Without a driver nothing is logged: the commands are counted as the library sends them.
    ImportPatch sent(GetModuleHandleW(L"ringmos.dll"), "coredll.dll", "DeviceIoControl",
                     reinterpret_cast<void*>(&CountingDeviceIoControl));
    ASSERT_TRUE(sent.active());
    g_realDeviceIoControl = sent.original<decltype(&DeviceIoControl)>();
    g_commandsSent = 0;
    CoreStub_SetLedPresent(FALSE);
    TurnOnLED();
    const DWORD start = GetTickCount();
    while (g_commandsSent < 3 && GetTickCount() - start < 5000)
        Sleep(1);
    EXPECT_GE(g_commandsSent, 3) << "a cycle's first pause passed";
    TurnOffLED();
    EXPECT_TRUE(LedLog().empty());
    EXPECT_EQ(0, g_threadsTerminated);
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
}

// The thread's commands are a prefix of its cycle ending in a lit state, and TurnOffLED's off
// command comes last; a blink stopped before it opened the driver leaves no command at all.
::testing::AssertionResult EndsSwitchedOff(const std::vector<CoreStubLedEntry>& log) {
    if (log.empty())
        return ::testing::AssertionSuccess();
    const DWORD cycle[] = {kFirst, kOff, kSecond, kOff};
    std::string seen;
    for (const CoreStubLedEntry& e : log)
        seen += std::to_string(e.words[0] & 0xF) + " ";
    if (log.size() % 2 != 0 || log.back().words[0] != kOff)
        return ::testing::AssertionFailure() << "commands " << seen;
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i].words[0] != cycle[i % 4])
            return ::testing::AssertionFailure() << "commands " << seen;
    }
    return ::testing::AssertionSuccess();
}

// TurnOffLED lands at every point of the cycle: before the thread runs, while it opens the
// driver, inside each driver call (made slow so that the stop lands there) and in both pauses.
// Each stop must return promptly, end the thread without force and leave nothing behind.
TEST_F(LedTest, TurningOffAtEveryMomentOfABlinkEndsItCleanly) {
    const struct Moment {
        const char* name;
        DWORD driverDelayMs; // each command's time inside the driver
        UINT afterCommands;  // stop once the driver has logged this many
        DWORD sleepMs;       // then this long, plus a spread over the rounds
        DWORD spreadMs;
        int rounds;
    } moments[] = {
        {"before the thread runs", 0, 0, 0, 0, 100},
        {"while the thread starts", 0, 0, 0, 30, 100},
        {"inside the first command", 10, 1, 0, 0, 60},
        {"in the first pause", 0, 1, 20, 270, 20},
        {"inside the off after the first pause", 10, 2, 0, 0, 8},
        {"inside the second lit command", 10, 3, 0, 0, 8},
        {"in the second pause", 0, 3, 20, 270, 6},
        {"inside the cycle's last off", 10, 4, 0, 0, 5},
        {"inside the next cycle's first command", 10, 5, 0, 0, 5},
    };
    Watchdog watchdog;
    // The first blink pays for what the process sets up once.
    TurnOnLED();
    ASSERT_TRUE(WaitForCommands(1));
    TurnOffLED();
    const int threadsBefore = LiveThreadCount();
    const SIZE_T bytesBefore = CommittedPrivateBytes();
    g_threadsCreated = g_threadsTerminated = 0;

    int blinks = 0;
    for (const Moment& m : moments) {
        CoreStub_SetLedDelay(m.driverDelayMs);
        for (int round = 0; round < m.rounds; ++round) {
            CoreStub_LedClearLog();
            TurnOnLED();
            ++blinks;
            if (m.afterCommands > 0) {
                ASSERT_TRUE(WaitForCommands(m.afterCommands)) << m.name;
            }
            const DWORD sleep = m.sleepMs + (m.spreadMs != 0 ? (round * 37) % (m.spreadMs + 1) : 0);
            if (sleep > 0)
                Sleep(sleep);
            watchdog.arm(5000, m.name);
            const DWORD start = GetTickCount();
            TurnOffLED();
            const DWORD took = GetTickCount() - start;
            watchdog.disarm();
            EXPECT_LT(took, 200u) << m.name << " round " << round;
            EXPECT_TRUE(EndsSwitchedOff(LedLog())) << m.name << " round " << round;
            ASSERT_EQ(0, CoreStub_LedOpenHandles()) << m.name << " round " << round;
            ASSERT_TRUE(g_heldHandles.empty()) << m.name << " round " << round;
        }
    }
    CoreStub_SetLedDelay(0);
    EXPECT_EQ(blinks, g_threadsCreated);
    EXPECT_EQ(0, g_threadsTerminated);
    EXPECT_EQ(threadsBefore, LiveThreadCount());
    // A thread ended by force leaves its stack of more than a megabyte behind.
    const SIZE_T bytesAfter = CommittedPrivateBytes();
    EXPECT_LT(bytesAfter, bytesBefore + 1024 * 1024)
        << blinks << " blinks: " << bytesBefore << " committed private bytes before, " << bytesAfter
        << " after";
}

// A driver call that does not come back is the one case left for a forced end: TurnOffLED
// gives up waiting, ends the thread and still switches the LED off after it.
TEST_F(LedTest, ThreadStuckInItsDriverIsEndedAfterABoundedWait) {
    Watchdog watchdog;
    CoreStub_SetLedDelay(4000);
    TurnOnLED();
    ASSERT_TRUE(WaitForCommands(1));
    CoreStub_SetLedDelay(0); // the thread stays in its call; the off command is not held up
    watchdog.arm(3500, "TurnOffLED with a stuck driver");
    const DWORD start = GetTickCount();
    TurnOffLED();
    const DWORD took = GetTickCount() - start;
    watchdog.disarm();
    EXPECT_GE(took, 900u);
    EXPECT_LT(took, 2500u);
    EXPECT_EQ(1, g_threadsTerminated);
    const std::vector<CoreStubLedEntry> log = LedLog();
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(kFirst, log[0].words[0]);
    EXPECT_EQ(kOff, log[1].words[0]);
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
    EXPECT_TRUE(g_heldHandles.empty());
}

TEST(BatteryTest, HandsOutTheMainBatteryOnly) {
    CoreStub_SetBattery(57, 8, 11, 4, FALSE);
    DWORD percent = 0, flags = 0;
    GetBattery(&percent, &flags);
    EXPECT_EQ(57u, percent);
    EXPECT_EQ(8u, flags);
    CoreStub_SetBattery(57, 8, 11, 4, TRUE);
    GetBattery(&percent, &flags);
    EXPECT_EQ(255u, percent);
    EXPECT_EQ(255u, flags);
}

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Received> g_received;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_USER)
        g_received.push_back({message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(IdleTest, TimerKeepsTheDeviceAwakeAndWarnsBelowFifteenPercent) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = L"ringmos_idle_test";
    wc.hInstance = GetModuleHandleW(nullptr);
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd);

    const struct {
        UINT message;
        BYTE percent;
        bool reset;
        bool notice;
    } cases[] = {{WM_TIMER, 15, true, false}, {WM_TIMER, 14, true, true},
                 {WM_TIMER, 0, true, true},   {WM_TIMER, 255, true, false},
                 {WM_PAINT, 3, false, false}, {WM_USER, 3, false, false}};
    for (const auto& c : cases) {
        CoreStub_SetBattery(c.percent, 0, 100, 0, FALSE);
        g_received.clear();
        const LONG before = CoreStub_IdleResetCount();
        AvoidSystemIdle(hwnd, c.message, 1, 0);
        EXPECT_EQ(c.reset ? 1 : 0, CoreStub_IdleResetCount() - before) << int(c.percent);
        ASSERT_EQ(c.notice ? 1u : 0u, g_received.size()) << int(c.percent);
        if (c.notice) {
            EXPECT_EQ(1274u, g_received[0].message);
            EXPECT_EQ(c.percent, g_received[0].wParam);
            EXPECT_EQ(0, g_received[0].lParam);
        }
    }
    DestroyWindow(hwnd);
}

} // namespace
