// LED, battery and idle-timer exports against the kernel stand-in's emulated devices.
#include "call_recorder.h"
#include "corestub.h"
#include "process_figures.h"
#include "registry_fixture.h"
#include "ringmos.h"

#include <cctype>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Checks the LED blink from two sides: the system calls the library makes, listed by a
// CallRecorder, and the commands that reached the emulated driver. A typical LED test sets up the
// driver, starts the recorder, turns the LED on, waits until the blink thread has reached a known
// call, turns it off and compares. One test repeats this at many moments with looser checks,
// because the exact list then depends on timing. The battery and idle tests set emulated readings
// and check what the exports hand out, reset or send.
constexpr DWORD kOff = 0x10000000;
constexpr DWORD kFirst = 0x10000002;
constexpr DWORD kSecond = 0x10000004;

// The first call, without a buffer, gives the size to allocate; the second fills the buffer, and
// its result sets the final length.
std::vector<CoreStubLedEntry> LedLog() {
    std::vector<CoreStubLedEntry> log(CoreStub_LedLog(nullptr, 0));
    log.resize(CoreStub_LedLog(log.data(), static_cast<UINT>(log.size())));
    return log;
}

// The recorder is pointed at this module, so the library has to be loaded already.
// GetModuleHandleW takes no reference, and there is nothing to release.
HMODULE Library() {
    return GetModuleHandleW(L"ringmos.dll");
}

// Each test begins with a driver that is present, quick and has an empty log. TearDown turns the
// LED off even when an ASSERT has left the test early, so that a blink thread does not run on into
// the next test.
class LedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoreStub_SetLedPresent(TRUE);
        CoreStub_SetLedDelay(0);
        CoreStub_LedClearLog();
    }
    void TearDown() override {
        TurnOffLED();
        CoreStub_SetLedDelay(0);
    }
};

// The blink thread's pauses are held until the test lets one run out, so that each table
// holds whole steps whatever the machine's load; the pauses' lengths are their timeouts.
constexpr const char* kTwoPausesThenStopped[] = {
    "CreateEventW(manual, unset) = e1",
    "CreateThread() = t1",
    "t1: WaitForSingleObject(e1, 0) = timeout",
    R"(t1: CreateFileW("LED1:") = f1)",
    "t1: DeviceIoControl(f1, 0x10000002)",
    "t1: WaitForSingleObject(e1, 300) = timeout",
    "t1: DeviceIoControl(f1, 0x10000000)",
    "t1: DeviceIoControl(f1, 0x10000004)",
    "t1: WaitForSingleObject(e1, 300) = timeout",
    "t1: DeviceIoControl(f1, 0x10000000)",
    "t1: DeviceIoControl(f1, 0x10000002)",
    "t1: WaitForSingleObject(e1, 300) = signalled",
    // TurnOffLED: the thread sees the stop in its pause and returns.
    "SetEvent(e1)",
    "WaitForSingleObject(t1, 1000) = signalled",
    "CloseHandle(t1)",
    "CloseHandle(e1)",
    "DeviceIoControl(f1, 0x10000000)",
    "CloseHandle(f1)",
};

TEST_F(LedTest, BlinksInThreeHundredMillisecondStepsAndStopsInAPause) {
    CallRecorder recorder(Library(), CallRecorder::kLed);
    ASSERT_TRUE(recorder.active());
    recorder.holdTimedWaits();
    TurnOnLED();
    // The counts are rows of the table: six calls lead up to and include the first pause, and each
    // further step adds three (off, the next lit command, the next pause), giving 9 and 12.
    ASSERT_TRUE(recorder.waitForCalls(6)); // in the first pause
    recorder.pass();
    ASSERT_TRUE(recorder.waitForCalls(9));
    recorder.pass();
    ASSERT_TRUE(recorder.waitForCalls(12)); // in the next cycle's first pause
    TurnOffLED();
    // A wait is listed where it began, with the result it ended with. That is why the thread's
    // last pause reads "signalled" one row above the SetEvent that signalled it.
    EXPECT_TRUE(SequenceIs(recorder.calls(), kTwoPausesThenStopped));
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
}

TEST_F(LedTest, TurningOnTwiceEndsTheFirstBlink) {
    CallRecorder recorder(Library(), CallRecorder::kLed);
    ASSERT_TRUE(recorder.active());
    recorder.holdTimedWaits();
    TurnOnLED();
    ASSERT_TRUE(recorder.waitForCalls(6));
    TurnOnLED();
    // Six calls of the first blink, six that stop it and six that bring the second blink to its
    // first pause make 18. Waiting for fewer could let TurnOffLED arrive before the second thread
    // is in its pause.
    ASSERT_TRUE(recorder.waitForCalls(18));
    TurnOffLED();
    EXPECT_TRUE(SequenceIs(recorder.calls(), {
                                                 "CreateEventW(manual, unset) = e1",
                                                 "CreateThread() = t1",
                                                 "t1: WaitForSingleObject(e1, 0) = timeout",
                                                 R"(t1: CreateFileW("LED1:") = f1)",
                                                 "t1: DeviceIoControl(f1, 0x10000002)",
                                                 "t1: WaitForSingleObject(e1, 300) = signalled",
                                                 // The second TurnOnLED stops the first blink.
                                                 "SetEvent(e1)",
                                                 "WaitForSingleObject(t1, 1000) = signalled",
                                                 "CloseHandle(t1)",
                                                 "CloseHandle(e1)",
                                                 "DeviceIoControl(f1, 0x10000000)",
                                                 "CloseHandle(f1)",
                                                 "CreateEventW(manual, unset) = e2",
                                                 "CreateThread() = t2",
                                                 "t2: WaitForSingleObject(e2, 0) = timeout",
                                                 R"(t2: CreateFileW("LED1:") = f2)",
                                                 "t2: DeviceIoControl(f2, 0x10000002)",
                                                 "t2: WaitForSingleObject(e2, 300) = signalled",
                                                 "SetEvent(e2)",
                                                 "WaitForSingleObject(t2, 1000) = signalled",
                                                 "CloseHandle(t2)",
                                                 "CloseHandle(e2)",
                                                 "DeviceIoControl(f2, 0x10000000)",
                                                 "CloseHandle(f2)",
                                             }));
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
}

TEST_F(LedTest, TurningOffWhileOffSendsTheOffCommandToNoDevice) {
    CallRecorder recorder(Library(), CallRecorder::kLed);
    ASSERT_TRUE(recorder.active());
    TurnOffLED();
    // With no blink running there is no thread to stop and no handle to close, yet the off command
    // is still issued, on a null handle. The driver's log stays empty because the command reaches
    // no device.
    EXPECT_TRUE(SequenceIs(recorder.calls(), {"DeviceIoControl(null, 0x10000000)"}));
    EXPECT_TRUE(LedLog().empty());
}

TEST_F(LedTest, MissingDriverKeepsCyclingOnTheInvalidHandle) {
    // CreateFileW then fails and the thread does not look at the result: it goes on through
    // commands and pauses with the invalid handle, and the stop closes that handle like a real
    // one.
    CoreStub_SetLedPresent(FALSE);
    CallRecorder recorder(Library(), CallRecorder::kLed);
    ASSERT_TRUE(recorder.active());
    recorder.holdTimedWaits();
    TurnOnLED();
    ASSERT_TRUE(recorder.waitForCalls(6));
    recorder.pass();
    // Six calls to the first pause and three more to the second, the same count as with a driver
    // present.
    ASSERT_TRUE(recorder.waitForCalls(9));
    TurnOffLED();
    EXPECT_TRUE(SequenceIs(recorder.calls(), {
                                                 "CreateEventW(manual, unset) = e1",
                                                 "CreateThread() = t1",
                                                 "t1: WaitForSingleObject(e1, 0) = timeout",
                                                 R"(t1: CreateFileW("LED1:") = invalid)",
                                                 "t1: DeviceIoControl(invalid, 0x10000002)",
                                                 "t1: WaitForSingleObject(e1, 300) = timeout",
                                                 "t1: DeviceIoControl(invalid, 0x10000000)",
                                                 "t1: DeviceIoControl(invalid, 0x10000004)",
                                                 "t1: WaitForSingleObject(e1, 300) = signalled",
                                                 "SetEvent(e1)",
                                                 "WaitForSingleObject(t1, 1000) = signalled",
                                                 "CloseHandle(t1)",
                                                 "CloseHandle(e1)",
                                                 "DeviceIoControl(invalid, 0x10000000)",
                                                 "CloseHandle(invalid)",
                                             }));
    EXPECT_TRUE(LedLog().empty());
}

// A blink that cannot start leaves the LED off; the next TurnOnLED starts one afresh.
TEST_F(LedTest, AfterAThreadThatCouldNotStartTheNextTurnOnBlinks) {
    CallRecorder recorder(Library(), CallRecorder::kLed);
    ASSERT_TRUE(recorder.active());
    // Only the first CreateThread fails. The event made for that blink must be closed at once, and
    // no trace of it may remain, or the second TurnOnLED would begin by stopping a thread that
    // does not exist.
    recorder.fail("CreateThread()", ERROR_NOT_ENOUGH_MEMORY, 1);
    recorder.holdTimedWaits();
    TurnOnLED();
    TurnOnLED();
    // Three calls of the failed start plus six of the good one.
    ASSERT_TRUE(recorder.waitForCalls(9));
    TurnOffLED();
    EXPECT_TRUE(SequenceIs(recorder.calls(), {
                                                 "CreateEventW(manual, unset) = e1",
                                                 "CreateThread() = null",
                                                 "CloseHandle(e1)",
                                                 // The next call: no stop, a new blink.
                                                 "CreateEventW(manual, unset) = e2",
                                                 "CreateThread() = t1",
                                                 "t1: WaitForSingleObject(e2, 0) = timeout",
                                                 R"(t1: CreateFileW("LED1:") = f1)",
                                                 "t1: DeviceIoControl(f1, 0x10000002)",
                                                 "t1: WaitForSingleObject(e2, 300) = signalled",
                                                 "SetEvent(e2)",
                                                 "WaitForSingleObject(t1, 1000) = signalled",
                                                 "CloseHandle(t1)",
                                                 "CloseHandle(e2)",
                                                 "DeviceIoControl(f1, 0x10000000)",
                                                 "CloseHandle(f1)",
                                             }));
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
}

// The thread's commands are a prefix of its cycle ending in a lit state, and TurnOffLED's off
// command comes last; a blink stopped before it opened the driver leaves no command at all.
::testing::AssertionResult EndsSwitchedOff(const std::vector<CoreStubLedEntry>& log) {
    if (log.empty())
        return ::testing::AssertionSuccess();
    const DWORD cycle[] = {kFirst, kOff, kSecond, kOff};
    std::string seen;
    // The low four bits are enough to tell the commands apart in a failure message: 2 and 4 are
    // the lit ones, 0 is off.
    for (const CoreStubLedEntry& e : log)
        seen += std::to_string(e.words[0] & 0xF) + " ";
    // The thread's part ends lit and so has an odd length; TurnOffLED's final off makes the total
    // even. An odd total means a command is missing or one too many.
    if (log.size() % 2 != 0 || log.back().words[0] != kOff)
        return ::testing::AssertionFailure() << "commands " << seen;
    // The last entry is left out, as it was checked above and belongs to TurnOffLED rather than to
    // the thread's cycle.
    for (size_t i = 0; i + 1 < log.size(); ++i) {
        if (log[i].words[0] != cycle[i % 4])
            return ::testing::AssertionFailure() << "commands " << seen;
    }
    return ::testing::AssertionSuccess();
}

// The stop ended the thread without force, and every handle the blink made was closed.
::testing::AssertionResult StoppedCleanly(const std::vector<std::string>& calls) {
    bool waited = false;
    for (size_t i = 0; i < calls.size(); ++i) {
        const std::string& line = calls[i];
        if (line.rfind("TerminateThread", 0) == 0)
            return ::testing::AssertionFailure() << "call " << i << ": " << line;
        if (line == "WaitForSingleObject(t1, 1000) = signalled")
            waited = true;
        // The last " = " is taken, so that what follows it is the call's result.
        const size_t result = line.rfind(" = ");
        if (result == std::string::npos)
            continue;
        const std::string handle = line.substr(result + 3);
        // Handles are named e, t or f and a number. The digit test is needed because the result
        // "timeout" also starts with t; "signalled" and "null" already fail on their first letter.
        if (handle.size() < 2 || std::string("etf").find(handle[0]) == std::string::npos ||
            !isdigit(static_cast<unsigned char>(handle[1])))
            continue;
        bool closed = false;
        // The search starts after the line that made the handle, so an earlier close cannot count
        // for it.
        for (size_t j = i + 1; j < calls.size() && !closed; ++j)
            closed = calls[j] == "CloseHandle(" + handle + ")";
        if (!closed)
            return ::testing::AssertionFailure() << handle << " of call " << i << " not closed";
    }
    if (!waited)
        return ::testing::AssertionFailure() << "no stop waited for the thread";
    return ::testing::AssertionSuccess();
}

// TurnOffLED lands at every point of the cycle: before the thread runs, while it opens the
// driver, inside each driver call (made slow so that the stop lands there) and in both pauses.
// Each stop must end the thread without force and leave nothing behind.
TEST_F(LedTest, TurningOffAtEveryMomentOfABlinkEndsItCleanly) {
    // Each row picks a point by commands logged and pauses passed. For "inside the second lit
    // command" one pause is let out, the driver logs first, off and second, and the stop comes
    // while the third command is still in its 10 ms. Rows aimed at a pause use no delay, so that
    // the thread is soon out of the driver.
    const struct Moment {
        const char* name;
        DWORD driverDelayMs; // each command's time inside the driver
        int pauses;          // pauses let run out
        UINT afterCommands;  // stop once the driver has logged this many
        int rounds;
    } moments[] = {
        {"before or while the thread starts", 0, 0, 0, 100},
        {"inside the first command", 10, 0, 1, 30},
        {"in the first pause", 0, 0, 1, 20},
        {"inside the off after the first pause", 10, 1, 2, 10},
        {"inside the second lit command", 10, 1, 3, 10},
        {"in the second pause", 0, 1, 3, 10},
        {"inside the cycle's last off", 10, 2, 4, 10},
        {"inside the next cycle's first command", 10, 2, 5, 10},
    };
    Watchdog watchdog;
    // The first round pays for what the process sets up once; the figures are taken after it.
    int threadsBefore = 0;
    SIZE_T bytesBefore = 0;
    int blinks = 0;
    for (const Moment& m : moments) {
        CoreStub_SetLedDelay(m.driverDelayMs);
        for (int round = 0; round < m.rounds; ++round) {
            SCOPED_TRACE(::testing::Message() << m.name << " round " << round);
            CoreStub_LedClearLog();
            // A new recorder for each round starts the handle names again at e1, t1 and f1, which
            // StoppedCleanly relies on when it looks for t1.
            CallRecorder recorder(Library(), CallRecorder::kLed);
            ASSERT_TRUE(recorder.active());
            recorder.holdTimedWaits();
            TurnOnLED();
            ++blinks;
            // The passes are given right after TurnOnLED, when the thread may not have reached a
            // pause yet. The rows rely on a pass being kept until a pause uses it.
            for (int p = 0; p < m.pauses; ++p)
                recorder.pass();
            // Without a command to wait for, TurnOffLED races the thread's start. Where it lands
            // varies from round to round, hence the 100 rounds.
            if (m.afterCommands > 0) {
                ASSERT_TRUE(CoreStub_WaitLedLog(m.afterCommands, 5000));
            }
            // The watchdog covers TurnOffLED alone, the one call here that could hang waiting for
            // the thread.
            watchdog.arm(5000, m.name);
            TurnOffLED();
            watchdog.disarm();
            EXPECT_TRUE(EndsSwitchedOff(LedLog()));
            // From here on a failure ends the test, since a leaked thread or handle would also
            // spoil the rounds and the figures that follow.
            ASSERT_TRUE(StoppedCleanly(recorder.calls()));
            ASSERT_EQ(0, CoreStub_LedOpenHandles());
            if (blinks == 1) {
                threadsBefore = LiveThreadCount();
                bytesBefore = CommittedPrivateBytes();
            }
        }
    }
    CoreStub_SetLedDelay(0);
    EXPECT_EQ(threadsBefore, LiveThreadCount());
    // A thread ended by force leaves its stack of more than a megabyte behind.
    const SIZE_T bytesAfter = CommittedPrivateBytes();
    // The rows add up to 200 blinks, 199 of them after the first figures were taken. The margin of
    // 1,048,576 bytes is about 5 KB for each, so small steady growth passes while one abandoned
    // stack does not.
    EXPECT_LT(bytesAfter, bytesBefore + 1024 * 1024)
        << blinks << " blinks: " << bytesBefore << " committed private bytes before, " << bytesAfter
        << " after";
}

// A driver call that does not come back is the one case left for a forced end: TurnOffLED
// gives up waiting, ends the thread and still switches the LED off after it.
TEST_F(LedTest, ThreadStuckInItsDriverIsEndedAfterABoundedWait) {
    Watchdog watchdog;
    // Timed waits are not held in this test, because TurnOffLED's own wait of 1000 ms has to run
    // out for real.
    CoreStub_SetLedDelay(4000);
    CallRecorder recorder(Library(), CallRecorder::kLed);
    ASSERT_TRUE(recorder.active());
    TurnOnLED();
    // Once the first command is logged the thread is inside the driver, where it cannot see the
    // stop event. Stopping sooner might find it still able to return by itself.
    ASSERT_TRUE(CoreStub_WaitLedLog(1, 5000));
    CoreStub_SetLedDelay(0); // the thread stays in its call; the off command is not held up
    // The limit lies below the driver's 4000 ms, so a TurnOffLED that simply waited for the driver
    // to come back would trip it, while one wait of 1000 ms and a forced end leave ample room.
    watchdog.arm(3500, "TurnOffLED with a stuck driver");
    TurnOffLED();
    watchdog.disarm();
    // 259 is STILL_ACTIVE, the code of a thread that has not ended. After TerminateThread a second
    // wait confirms the end, and only then are the handles closed and the off command sent.
    EXPECT_TRUE(SequenceIs(recorder.calls(), {
                                                 "CreateEventW(manual, unset) = e1",
                                                 "CreateThread() = t1",
                                                 "t1: WaitForSingleObject(e1, 0) = timeout",
                                                 R"(t1: CreateFileW("LED1:") = f1)",
                                                 "t1: DeviceIoControl(f1, 0x10000002)",
                                                 "SetEvent(e1)",
                                                 "WaitForSingleObject(t1, 1000) = timeout",
                                                 "GetExitCodeThread(t1) = 259",
                                                 "TerminateThread(t1, 259)",
                                                 "WaitForSingleObject(t1, 1000) = signalled",
                                                 "CloseHandle(t1)",
                                                 "CloseHandle(e1)",
                                                 "DeviceIoControl(f1, 0x10000000)",
                                                 "CloseHandle(f1)",
                                             }));
    const std::vector<CoreStubLedEntry> log = LedLog();
    // The order of the two entries is the point: the stuck thread's lit command first, then the
    // off from TurnOffLED, so that the LED is not left lit.
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(kFirst, log[0].words[0]);
    EXPECT_EQ(kOff, log[1].words[0]);
    EXPECT_EQ(0, CoreStub_LedOpenHandles());
}

TEST(BatteryTest, HandsOutTheMainBatteryOnly) {
    // The 11 and 4 differ from the expected 57 and 8, so a mix-up of the fields would show.
    CoreStub_SetBattery(57, 8, 11, 4, FALSE);
    DWORD percent = 0, flags = 0;
    GetBattery(&percent, &flags);
    EXPECT_EQ(57u, percent);
    EXPECT_EQ(8u, flags);
    // The readings stay the same and only the last argument changes. Both outputs must turn to
    // 255, which also shows that the second call overwrites what the first one left.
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
// A window procedure has no way to reach the test's locals, so the messages are gathered here; the
// test empties the list before each case.
std::vector<Received> g_received;

// Recording from WM_USER upwards keeps out system messages, such as those sent while the window is
// created and destroyed. They still go to DefWindowProcW, without which creation would fail.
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
    // A message-only window is not shown and gets no broadcasts, so stray messages from other
    // programs are unlikely to enter the list.
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd);

    // 15 and 14 lie on either side of the limit. 255 gives no notice although the timer still
    // resets the idle count, and messages other than WM_TIMER do neither, even at 3 percent.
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
        // The count runs on across cases, so the difference is what gets checked.
        const LONG before = CoreStub_IdleResetCount();
        AvoidSystemIdle(hwnd, c.message, 1, 0);
        EXPECT_EQ(c.reset ? 1 : 0, CoreStub_IdleResetCount() - before) << int(c.percent);
        // The test runs no message loop, so the notice has to reach the window procedure before
        // AvoidSystemIdle returns. A wrong count stops the test here, before the first element is
        // read from what may be an empty list.
        ASSERT_EQ(c.notice ? 1u : 0u, g_received.size()) << int(c.percent);
        if (c.notice) {
            // 1274 is WM_USER + 250, which is above the recording limit; wParam carries the
            // percentage that led to the notice.
            EXPECT_EQ(1274u, g_received[0].message);
            EXPECT_EQ(c.percent, g_received[0].wParam);
            EXPECT_EQ(0, g_received[0].lParam);
        }
    }
    DestroyWindow(hwnd);
}

} // namespace
