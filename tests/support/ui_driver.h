// Drives the library's windows as a user does: the windows run on a thread of their own, the
// test finds them, presses their buttons and reads them back.
#pragma once

#include "platform/handles.h"

#include <windows.h>

#include <functional>
#include <string>

namespace uitest {

// Runs the work on a thread drawing on the test's desktop; joined by wait() or the destructor.
class UiThread {
  public:
    explicit UiThread(std::function<void()> work);
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;
    ~UiThread();

    DWORD id() const { return id_; }
    // TRUE when the work has returned within the time.
    bool wait(DWORD timeoutMs = 10000);

  private:
    static DWORD WINAPI Run(void* self);
    std::function<void()> work_;
    HDESK desktop_;
    handles::KernelHandle thread_;
    DWORD id_ = 0;
};

// Polls the condition every 10 ms until it holds or the time is up.
bool Eventually(const std::function<bool()>& condition, DWORD timeoutMs = 2000);

// Posts a harmless marker to the button, its pushed look, which a button reports to no one, and
// waits until the button's thread has handled it: by then that thread has handled everything
// posted to it before. FALSE when the button is gone or its thread did not get there in time.
// What a test must see not happen, it checks after this step.
bool Settle(HWND button, DWORD timeoutMs = 5000);

// The thread's first visible top-level window that matches, or null.
HWND Find(DWORD threadId, const std::function<bool(HWND)>& match);
// The first visible top-level window of the thread that matches, waiting up to the time.
HWND WaitForWindow(DWORD threadId, const std::function<bool(HWND)>& match, DWORD timeoutMs = 5000);
// Message boxes are told from the dialogs by their Retry button.
bool IsRetryBox(HWND window);
HWND WaitForRetryBox(DWORD threadId, DWORD timeoutMs = 5000);
HWND WaitForDialog(DWORD threadId, DWORD timeoutMs = 5000); // a visible window without Retry
int CountWindows(DWORD threadId, const std::function<bool(HWND)>& match);

// The window's descendant with the id, at any depth (a sheet's page's control).
HWND Descendant(HWND top, int id);
// The thread's top-level window that holds a control with the id.
HWND WaitForWindowWith(DWORD threadId, int controlId, DWORD timeoutMs = 5000);
// Waits until the window has gone.
bool WaitGone(HWND window, DWORD timeoutMs = 5000);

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
