// Drives the library's windows as a user does: the windows run on a thread of their own, the
// test finds them, presses their buttons and reads them back.
#pragma once

#include "platform/handles.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace uitest {

// What a user would see at once is given this long.
constexpr DWORD kWaitMs = 5000;
// A windows' thread and the test that drives it are given this long together. Past it the test
// program ends at once, naming the test, what the test was waiting for and the windows left:
// a window that stops answering blocks the test's own calls to it, which no wait can bound.
constexpr DWORD kLifeMs = 15000;

// Runs the work on a thread drawing on the test's desktop. Every wait on it is woken by what
// the thread does (hooks on its messages tell), never by a clock, and every wait is bounded.
class UiThread {
  public:
    explicit UiThread(std::function<void()> work);
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;
    // Ends the thread as end() does. A thread that will not end fails the test program at
    // once, with what the test reported so far, rather than hanging it.
    ~UiThread();

    DWORD id() const { return id_; }
    // TRUE when the work has returned within the time.
    bool wait(DWORD timeoutMs = kWaitMs);
    // The settle step: TRUE once the thread has handled every message posted to it before
    // this call (a marker posted behind them has come out of its queue). What a test must see
    // not happen, it checks after this step.
    bool settle(DWORD timeoutMs = kWaitMs);
    // TRUE as soon as the condition holds, looked at again each time the thread has finished
    // something it was given; the condition's last answer when the time is up or the thread
    // ends.
    bool until(const std::function<bool()>& condition, DWORD timeoutMs = kWaitMs);
    // Closes what the thread still shows, the window in front first, and waits for the work to
    // return. FALSE when it has not returned within the time.
    bool end(DWORD timeoutMs = kWaitMs);

    // The thread's first visible top-level window that matches, or null.
    HWND find(const std::function<bool(HWND)>& match) const;
    int count(const std::function<bool(HWND)>& match) const;
    // The same, waiting for it up to the time.
    HWND waitForWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs = kWaitMs);
    // The thread's top-level window that holds a control with the id.
    HWND waitForWindowWith(int controlId, DWORD timeoutMs = kWaitMs);
    HWND waitForRetryBox(DWORD timeoutMs = kWaitMs);
    HWND waitForDialog(DWORD timeoutMs = kWaitMs); // a visible window without Retry
    // Waits until the window is gone or hidden.
    bool waitGone(HWND window, DWORD timeoutMs = kWaitMs);

  private:
    static DWORD WINAPI Run(void* self);
    static LRESULT CALLBACK Retrieved(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK Handled(int code, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI Watch(void* self);
    bool settleBy(DWORD deadline);
    // Names the wait in progress for the watch; the outermost of nested waits names it.
    class Waiting;

    std::function<void()> work_;
    HDESK desktop_;
    handles::KernelHandle started_, activity_, settled_, thread_;
    std::atomic<LONG> markersPosted_{0}, markersSeen_{0};
    DWORD id_ = 0;
    std::mutex waitingLock_;
    std::string waitingFor_;
    handles::KernelHandle finished_, watch_;
};

// Message boxes are told from the dialogs by their Retry button.
bool IsRetryBox(HWND window);

// The window's descendant with the id, at any depth (a sheet's page's control).
HWND Descendant(HWND top, int id);

// Posts the click of button id, as the button itself reports it.
void Press(HWND dialog, int id);
// Controls found anywhere below a top-level window, as a user would find them on screen.
HWND Control(HWND top, int id);
bool Checked(HWND top, int id);
bool Enabled(HWND top, int id);
// A click on a check box: it toggles and tells its page.
void Click(HWND top, int id);
void Type(HWND top, int id, const wchar_t* text);
// The Done item of the sheet's menu.
void Done(HWND sheet);
std::wstring Text(HWND window);
std::wstring ResourceString(UINT id);
HMODULE RingmosModule();

} // namespace uitest
