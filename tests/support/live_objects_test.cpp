// The live-object counter on this program's own imports: what it made and did not give back is
// live, what it gave back that was never counted is stray, and windows and threads are
// followed by their state.
#include "live_objects.h"

#include <gtest/gtest.h>

namespace {

using testing_support::Census;
using testing_support::LiveObjects;
using testing_support::ObjectKind;

int Live(const Census& c, ObjectKind kind) {
    return c.live[static_cast<int>(kind)];
}
int Stray(const Census& c, ObjectKind kind) {
    return c.strayReleases[static_cast<int>(kind)];
}

// Each test gets its own counter, built before the test body and gone after it, so one test's
// objects can't show up in the next and two counters never overlap here. The null module name
// stands for the running program, whose own calls are therefore the ones counted.
class LiveObjectsTest : public ::testing::Test {
  protected:
    LiveObjects counter_{GetModuleHandleW(nullptr)};
};

TEST_F(LiveObjectsTest, GdiObjectsAreLiveUntilDeletedAndAStrayDeleteIsCountedApart) {
    const HBRUSH before = CreateSolidBrush(RGB(1, 2, 3));
    counter_.reset(); // made before: no longer followed
    const HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    const HPEN pen = CreatePen(PS_SOLID, 1, 0);
    LOGFONTW font = {};
    font.lfHeight = 12;
    const HFONT made = CreateFontIndirectW(&font);
    Census c = counter_.census();
    EXPECT_EQ(1, Live(c, ObjectKind::Brush));
    EXPECT_EQ(1, Live(c, ObjectKind::Pen));
    EXPECT_EQ(1, Live(c, ObjectKind::Font));

    DeleteObject(brush);
    DeleteObject(pen);
    DeleteObject(made);
    // The reset dropped this brush from the live set, so its delete matches nothing and becomes
    // the single stray. The three deletes above each match a creation and leave the live total at
    // 0.
    DeleteObject(before);
    c = counter_.census();
    EXPECT_EQ(0, c.totalLive());
    EXPECT_EQ(1, Stray(c, ObjectKind::Brush));
    EXPECT_EQ(1, c.totalStray());
}

TEST_F(LiveObjectsTest, DeviceContextsAndRegistryKeysAreGivenBackByTheirOwnCalls) {
    const HDC dc = GetDC(nullptr);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, &key));
    EXPECT_EQ(1, Live(counter_.census(), ObjectKind::DeviceContext));
    EXPECT_EQ(1, Live(counter_.census(), ObjectKind::RegistryKey));
    ReleaseDC(nullptr, dc);
    RegCloseKey(key);
    // The open that fails must change nothing: made stays at 1 from the first key, and with no
    // handle there is nothing to close.
    HKEY missing = nullptr;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\no such key here", 0,
                                           KEY_READ, &missing));
    const Census c = counter_.census();
    EXPECT_EQ(0, c.totalLive());
    EXPECT_EQ(0, c.totalStray());
    EXPECT_EQ(1, c.made[static_cast<int>(ObjectKind::RegistryKey)]) << "a failed open makes none";
}

DWORD WINAPI WaitFor(void* event) {
    // The wait is bounded at ten seconds so that the thread ends by itself even if the test stops
    // before it signals the event.
    WaitForSingleObject(static_cast<HANDLE>(event), 10000);
    return 0;
}

// A handle of the test's own to the thread, made past the patched table so that the counter
// does not see it: the thread's end is then waited for, not polled.
HANDLE UncountedDuplicate(HANDLE handle) {
    const auto duplicate = reinterpret_cast<decltype(&DuplicateHandle)>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "DuplicateHandle")));
    HANDLE own = nullptr;
    duplicate(GetCurrentProcess(), handle, GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0);
    return own;
}

TEST_F(LiveObjectsTest, AThreadRunsOnAfterItsHandleIsClosed) {
    const HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const HANDLE thread = CreateThread(nullptr, 0, WaitFor, go, 0, nullptr);
    ASSERT_NE(nullptr, thread);
    const HANDLE watched = UncountedDuplicate(thread);
    ASSERT_NE(nullptr, watched);
    EXPECT_EQ(1, Live(counter_.census(), ObjectKind::ThreadHandle));
    CloseHandle(thread);
    Census c = counter_.census();
    EXPECT_EQ(0, Live(c, ObjectKind::ThreadHandle));
    EXPECT_EQ(1, Live(c, ObjectKind::RunningThread));

    SetEvent(go);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(watched, 5000));
    EXPECT_EQ(0, Live(counter_.census(), ObjectKind::RunningThread));
    CloseHandle(watched);
    CloseHandle(go);
}

struct WindowRun {
    HDESK desktop;
    bool leaveOne;
};

DWORD WINAPI OpenWindows(void* parameter) {
    auto* run = static_cast<WindowRun*>(parameter);
    // This has to come before the watch and the windows, because a thread that already owns a
    // window or hook can't change its desktop.
    SetThreadDesktop(run->desktop);
    // Declared before the first window so that it sees all three, and destroyed on return while
    // the thread still runs, so windows left open are still alive when it goes.
    testing_support::WindowWatch watch;
    const HWND parent = CreateWindowExW(0, L"static", L"parent", WS_OVERLAPPED, 0, 0, 50, 50,
                                        nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, L"static", L"child", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr,
                    nullptr);
    CreateWindowExW(0, L"static", L"child", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr,
                    nullptr);
    if (!run->leaveOne)
        DestroyWindow(parent); // the children die with it, through no import
    return 0;
}

TEST_F(LiveObjectsTest, WindowsAreCountedAliveWhenTheirThreadLetsGoOfThem) {
    for (const bool leaveOne : {false, true}) {
        WindowRun run = {GetThreadDesktop(GetCurrentThreadId()), leaveOne};
        const HANDLE thread = CreateThread(nullptr, 0, OpenWindows, &run, 0, nullptr);
        // Once the thread has ended its watch is gone too, so the census below reads final
        // figures.
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 10000));
        CloseHandle(thread);
        const Census c = counter_.census();
        EXPECT_EQ(3, c.made[static_cast<int>(ObjectKind::Window)]) << leaveOne;
        // Its thread's end took the parent and children down; all three were left behind.
        EXPECT_EQ(leaveOne ? 3 : 0, Live(c, ObjectKind::Window)) << leaveOne;
        // Without this the second pass would find 6 windows made instead of 3.
        counter_.reset();
    }
}

} // namespace
