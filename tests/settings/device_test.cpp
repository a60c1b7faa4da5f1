// LED, battery and idle-timer exports against the kernel stand-in's emulated devices.
#include "coredll.h"
#include "import_patch.h"
#include "registry_fixture.h"
#include "ringmos.h"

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

// Counts the blink threads the library starts and ends.
LONG g_threadsCreated;
LONG g_threadsTerminated;
decltype(&CreateThread) g_realCreateThread;
decltype(&TerminateThread) g_realTerminateThread;

HANDLE WINAPI CountingCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack,
                                   LPTHREAD_START_ROUTINE start, LPVOID arg, DWORD flags,
                                   LPDWORD id) {
    InterlockedIncrement(&g_threadsCreated);
    return g_realCreateThread(sa, stack, start, arg, flags, id);
}

BOOL WINAPI CountingTerminateThread(HANDLE thread, DWORD code) {
    InterlockedIncrement(&g_threadsTerminated);
    return g_realTerminateThread(thread, code);
}

class LedTest : public ::testing::Test {
  protected:
    LedTest()
        : create_(GetModuleHandleW(L"ringmos.dll"), "KERNEL32.dll", "CreateThread",
                  reinterpret_cast<void*>(&CountingCreateThread)),
          terminate_(GetModuleHandleW(L"ringmos.dll"), "KERNEL32.dll", "TerminateThread",
                     reinterpret_cast<void*>(&CountingTerminateThread)) {
        g_realCreateThread = create_.original<decltype(&CreateThread)>();
        g_realTerminateThread = terminate_.original<decltype(&TerminateThread)>();
    }
    void SetUp() override {
        ASSERT_TRUE(create_.active());
        ASSERT_TRUE(terminate_.active());
        g_threadsCreated = g_threadsTerminated = 0;
        CoreStub_SetLedPresent(TRUE);
        CoreStub_LedClearLog();
    }
    void TearDown() override { TurnOffLED(); }
    ImportPatch create_;
    ImportPatch terminate_;
};

TEST_F(LedTest, BlinksInThreeHundredMillisecondSteps) {
    TurnOnLED();
    Sleep(1400);
    TurnOffLED();
    const std::vector<CoreStubLedEntry> log = LedLog();
    ASSERT_GE(log.size(), 8u);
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
    EXPECT_EQ(1, g_threadsTerminated);
}

TEST_F(LedTest, TurningOnTwiceEndsTheFirstBlink) {
    TurnOnLED();
    Sleep(100);
    TurnOnLED();
    Sleep(100);
    EXPECT_EQ(2, g_threadsCreated);
    EXPECT_EQ(1, g_threadsTerminated);
    EXPECT_EQ(1, CoreStub_LedOpenHandles());
    const std::vector<CoreStubLedEntry> log = LedLog();
    // First blink: lit, then the off of TurnOffLED; then the new blink lights again.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(kFirst, log[0].words[0]);
    EXPECT_EQ(kOff, log[1].words[0]);
    EXPECT_EQ(kFirst, log[2].words[0]);
    TurnOffLED();
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
}

TEST_F(LedTest, TurningOffWhileOffDoesNothing) {
    TurnOffLED();
    EXPECT_EQ(0, g_threadsTerminated);
    EXPECT_TRUE(LedLog().empty()); // the off command goes to a null handle
}

TEST_F(LedTest, MissingDriverKeepsCyclingHarmlessly) {
    CoreStub_SetLedPresent(FALSE);
    TurnOnLED();
    Sleep(100);
    TurnOffLED();
    EXPECT_TRUE(LedLog().empty());
    EXPECT_EQ(1, g_threadsTerminated);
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
