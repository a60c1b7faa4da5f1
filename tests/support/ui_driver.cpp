/*
 * Runs a piece of window work on a second thread while the test thread finds, presses and reads
 * its windows from outside. Two message hooks on the work's thread turn what it does into events:
 * each message taken or handled signals activity_, and numbered markers signal settled_. The test
 * thread sleeps on those events and on the thread's handle, so until() looks at its condition
 * again only after something happened, and settleBy() first lets the queue drain. A further thread
 * ends the process when the whole takes longer than kLifeMs, using the name the current Waiting
 * left. Calls that could block on a stuck window go through Send, which has a time limit.
 */
#include "ui_driver.h"

#include "language.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace uitest {

namespace {

void Unhook(HHOOK hook) noexcept {
    UnhookWindowsHookEx(hook);
}
using Hook = handles::Owner<HHOOK, Unhook>;

// The settle step's marker: a thread message, which no window receives.
UINT Marker() {
    // Registered once and shared by both threads, so the number posted is the number the hook
    // compares with.
    static const UINT marker = RegisterWindowMessageW(L"uitest.settle");
    return marker;
}

// A hook procedure gets no pointer of its own, so Run leaves its object here before it installs
// the hooks. Being per thread, it keeps several UiThreads apart.
thread_local UiThread* t_self = nullptr;

// The signed difference survives the tick count's wrap: a deadline of 0x10 seen at 0xFFFFFFF0
// leaves 32 ms. A deadline already past gives 0, never a huge unsigned wait.
DWORD Remaining(DWORD deadline) {
    const LONG left = static_cast<LONG>(deadline - GetTickCount());
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

// The index of the handle that came first, or -1 when the time ran out. Messages sent to the
// waiting thread meanwhile are handled, so a window that asks it something is not blocked.
int WaitAny(const HANDLE* handles, DWORD count, DWORD deadline) {
    for (;;) {
        const DWORD r =
            MsgWaitForMultipleObjects(count, handles, FALSE, Remaining(deadline), QS_SENDMESSAGE);
        // With two handles, 0 and 1 are the handles, 2 means a sent message is waiting, and a
        // time-out or failure lies above that. When several handles are signalled the lowest index
        // wins, so callers choose the order of their arrays.
        if (r < WAIT_OBJECT_0 + count)
            return static_cast<int>(r - WAIT_OBJECT_0);
        if (r != WAIT_OBJECT_0 + count)
            return -1;
        MSG msg;
        // The peek takes nothing from the queue; calling it is what lets the system deliver the
        // pending sent messages. The loop then waits again for the time that is left.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

// What one walk over the thread's windows carries: the caller's predicate, borrowed for the walk,
// the first match and the number of matches.
struct Search {
    const std::function<bool(HWND)>* match;
    HWND found;
    int count;
};

BOOL CALLBACK Visit(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    // Hidden windows are dropped before the predicate is asked, so a predicate need not test for
    // visibility.
    if (!IsWindowVisible(window) || !(*s->match)(window))
        return TRUE;
    if (s->found == nullptr)
        s->found = window;
    ++s->count;
    // The walk goes on after the first match, because count() needs them all.
    return TRUE;
}

// Asks the thread's windows that take input to close: a box in front of a dialog in front of
// a sheet leaves only the box enabled, so they close in turn from the front.
BOOL CALLBACK CloseFront(HWND window, LPARAM param) {
    if (IsWindowVisible(window) && IsWindowEnabled(window)) {
        // Posted, not sent: the caller must not block on a window that puts up a question before
        // it closes.
        PostMessageW(window, WM_CLOSE, 0, 0);
        // The count tells end() whether anything was there to be closed.
        ++*reinterpret_cast<int*>(param);
    }
    return TRUE;
}

// A window's class, text and state, read without sending it anything: its thread may not
// answer.
BOOL CALLBACK Describe(HWND window, LPARAM param) {
    wchar_t cls[64] = {}, text[64] = {};
    GetClassNameW(window, cls, 64);
    InternalGetWindowText(window, text, 64);
    // With single-byte characters the longest line is 148: two names of 63, both state words and
    // the punctuation. Anything longer is cut by snprintf.
    char line[200];
    std::snprintf(line, sizeof line, " [%ls \"%ls\"%s%s]", cls, text,
                  IsWindowVisible(window) ? "" : " hidden",
                  IsWindowEnabled(window) ? "" : " disabled");
    *reinterpret_cast<std::string*>(param) += line;
    return TRUE;
}

std::string WindowName(HWND window) {
    std::string name;
    Describe(window, reinterpret_cast<LPARAM>(&name));
    return name;
}

// A message to a window of the windows' thread, as the test's own calls send them: one that
// is not answered in time fails the test, naming the message and the window.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // A zero return also comes from a window that is gone or was never found; IsWindow keeps those
    // from being reported as unanswered. The result then stays 0, so a caller such as Checked
    // reads false.
    if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kWaitMs, &result) == 0 &&
        IsWindow(window))
        ADD_FAILURE() << "message " << message << " to" << WindowName(window) << " not answered in "
                      << kWaitMs << " ms";
    return static_cast<LRESULT>(result);
}

} // namespace

// Lives as long as one wait. The lock is needed because the watch thread may read the name at any
// moment.
class UiThread::Waiting {
  public:
    Waiting(UiThread& thread, std::string what) : thread_(thread) {
        const std::lock_guard<std::mutex> lock(thread_.waitingLock_);
        // waitForWindowWith(7) runs through waitForWindow and until, which each make a Waiting of
        // their own. They find the name taken, so the report still says "a window with control 7".
        if (thread_.waitingFor_.empty()) {
            thread_.waitingFor_ = std::move(what);
            named_ = true;
        }
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;
    ~Waiting() {
        // An inner wait that ends must not clear the name its outer wait still needs.
        if (!named_)
            return;
        const std::lock_guard<std::mutex> lock(thread_.waitingLock_);
        thread_.waitingFor_.clear();
    }

  private:
    UiThread& thread_;
    bool named_ = false;
};

// started_ and finished_ are manual-reset and stay signalled once set. activity_ and settled_
// reset themselves, so each signal wakes one wait and a signal given between two waits is kept for
// the next.
UiThread::UiThread(std::function<void()> work)
    : work_(std::move(work)), desktop_(GetThreadDesktop(GetCurrentThreadId())),
      started_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      activity_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      settled_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      finished_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // Started in the body, not in the initialiser list, because Run uses the other members at
    // once.
    thread_.reset(CreateThread(nullptr, 0, Run, this, 0, &id_));
    if (!thread_)
        return;
    watch_.reset(CreateThread(nullptr, 0, Watch, this, 0, nullptr));
    // Markers can be posted once the thread has its queue.
    const HANDLE ready[] = {started_.get(), thread_.get()};
    // The thread's own handle is waited for too, so a thread that ends early does not cost the
    // full time.
    WaitAny(ready, 2, GetTickCount() + kWaitMs);
}

// The watch thread holds a pointer to this object, so it is released through finished_ and waited
// for before the members go. If the work does not return, the process is ended instead of the
// destructor returning.
UiThread::~UiThread() {
    if (!thread_ || end()) {
        SetEvent(finished_.get());
        if (watch_)
            WaitForSingleObject(watch_.get(), INFINITE);
        return;
    }
    std::string windows;
    EnumThreadWindows(id_, Describe, reinterpret_cast<LPARAM>(&windows));
    if (testing::UnitTest::GetInstance()->current_test_info() != nullptr)
        ADD_FAILURE() << "the windows' thread did not end; it still has" << windows;
    else
        std::fprintf(stderr, "the windows' thread did not end; it still has%s\n", windows.c_str());
    // Its work still refers to this object and to the test's: nothing can go on safely.
    std::fflush(stdout);
    // TerminateProcess does not flush the C streams, so what was reported would be lost without
    // this.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 1);
}

DWORD WINAPI UiThread::Watch(void* self) {
    auto* t = static_cast<UiThread*>(self);
    // The time runs from the thread's start and covers the whole test, not a single wait.
    // finished_ ends it early.
    if (WaitForSingleObject(t->finished_.get(), kLifeMs) != WAIT_TIMEOUT)
        return 0;
    // The windows are listed on the desktop they were made on.
    SetThreadDesktop(t->desktop_);
    std::string waiting;
    {
        const std::lock_guard<std::mutex> lock(t->waitingLock_);
        waiting = t->waitingFor_;
    }
    // No name means no Waiting exists, so the test thread is not inside one of this class's waits.
    if (waiting.empty())
        waiting = "the test's own call to a window of the thread, which does not answer";
    std::string windows;
    EnumThreadWindows(t->id_, Describe, reinterpret_cast<LPARAM>(&windows));
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "the test";
    std::fprintf(stdout,
                 "\n%s: not done within %lu ms, waiting for %s; the windows' thread has%s\n",
                 name.c_str(), kLifeMs, waiting.c_str(), windows.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 1);
    return 1;
}

// The order matters: a thread that already has hooks or windows cannot change its desktop, the
// hooks need t_self, and started_ may be signalled only once the queue exists.
DWORD WINAPI UiThread::Run(void* self) {
    auto* t = static_cast<UiThread*>(self);
    // Wine starts threads on the process's inherited desktop, not the test's.
    SetThreadDesktop(t->desktop_);
    t_self = t;
    // Both hooks are bound to this thread alone and are removed when work_ has returned and the
    // function leaves. The first sees messages taken from the queue, the second those sent
    // straight to a window.
    const Hook retrieved(
        SetWindowsHookExW(WH_GETMESSAGE, Retrieved, nullptr, GetCurrentThreadId()));
    const Hook handled(
        SetWindowsHookExW(WH_CALLWNDPROCRET, Handled, nullptr, GetCurrentThreadId()));
    MSG msg;
    // Peeking makes the system create the message queue; PostThreadMessageW fails for a thread
    // without one.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(t->started_.get());
    t->work_();
    return 0;
}

// Every message the thread's loops take out of its queue.
LRESULT CALLBACK UiThread::Retrieved(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    // A peek that leaves the message in the queue is ignored, since the same message will be seen
    // again when it is removed.
    if (code == HC_ACTION && (wParam & PM_REMOVE) != 0) {
        if (msg->hwnd == nullptr && msg->message == Marker()) {
            // The number is stored before the event is set, so the woken thread reads the new
            // value. A marker does not signal activity_; otherwise every settling inside until()
            // would wake until() once more.
            t_self->markersSeen_ = static_cast<LONG>(msg->lParam);
            msg->message = WM_NULL;
            SetEvent(t_self->settled_.get());
        } else {
            // This is signalled when the message is taken, before it is dispatched. That is why
            // until() posts a marker before it looks again.
            SetEvent(t_self->activity_.get());
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Every message sent to one of the thread's windows, once its window has handled it.
LRESULT CALLBACK UiThread::Handled(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION)
        SetEvent(t_self->activity_.get());
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool UiThread::wait(DWORD timeoutMs) {
    const Waiting waiting(*this, "the windows' work to return");
    const HANDLE thread[] = {thread_.get()};
    return WaitAny(thread, 1, GetTickCount() + timeoutMs) == 0;
}

// Markers are numbered because an earlier call may have given up on its own. If marker 1 timed out
// and this call posts 2, the event for 1 wakes it, 1 < 2 sends it back to wait, and 2 ends it.
// Posting fails once the thread has ended, which gives false.
bool UiThread::settleBy(DWORD deadline) {
    const LONG mine = ++markersPosted_;
    if (!PostThreadMessageW(id_, Marker(), 0, mine))
        return false;
    const HANDLE events[] = {settled_.get(), thread_.get()};
    while (markersSeen_ < mine) {
        // On time-out or the thread's end the number is read once more, as the marker may have
        // come out at the last moment.
        if (WaitAny(events, 2, deadline) != 0)
            return markersSeen_ >= mine;
    }
    return true;
}

bool UiThread::settle(DWORD timeoutMs) {
    const Waiting waiting(*this, "the windows to handle what they were sent");
    return settleBy(GetTickCount() + timeoutMs);
}

// The condition runs on the test's thread and is asked before any waiting. Activity between that
// look and the wait is not lost, because the event stays signalled until a wait takes it.
bool UiThread::until(const std::function<bool()>& condition, DWORD timeoutMs) {
    const Waiting waiting(*this, "the test's condition to hold");
    const DWORD deadline = GetTickCount() + timeoutMs;
    const HANDLE events[] = {activity_.get(), thread_.get()};
    while (!condition()) {
        // A thread that never rests keeps its activity signalled past the deadline.
        if (Remaining(deadline) == 0 || WaitAny(events, 2, deadline) != 0)
            return condition();
        // What woke this thread is done once a marker posted now comes out.
        settleBy(deadline);
    }
    return true;
}

bool UiThread::end(DWORD timeoutMs) {
    const Waiting waiting(*this, "the windows to close and the work to return");
    const DWORD deadline = GetTickCount() + timeoutMs;
    const HANDLE events[] = {thread_.get(), activity_.get()};
    // Each round closes the windows that are enabled now; closing one may enable its owner, which
    // the next round finds. With nothing to close, it waits for activity or for the thread's end.
    while (WaitForSingleObject(thread_.get(), 0) == WAIT_TIMEOUT) {
        int asked = 0;
        EnumThreadWindows(id_, CloseFront, reinterpret_cast<LPARAM>(&asked));
        if (asked > 0)
            settleBy(deadline);
        else if (WaitAny(events, 2, deadline) < 0)
            return false;
        // Needed because settleBy's answer is ignored and constant activity would keep the loop
        // going past the deadline.
        if (Remaining(deadline) == 0)
            return WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0;
    }
    return true;
}

HWND UiThread::find(const std::function<bool(HWND)>& match) const {
    Search s{&match, nullptr, 0};
    EnumThreadWindows(id_, Visit, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

int UiThread::count(const std::function<bool(HWND)>& match) const {
    Search s{&match, nullptr, 0};
    EnumThreadWindows(id_, Visit, reinterpret_cast<LPARAM>(&s));
    return s.count;
}

HWND UiThread::waitForWindow(const std::function<bool(HWND)>& match, DWORD timeoutMs) {
    const Waiting waiting(*this, "a window the test looks for");
    HWND found = nullptr;
    // The lambda leaves each look's answer in found, so after a time-out it holds the last look's,
    // normally null.
    until([&] { return (found = find(match)) != nullptr; }, timeoutMs);
    return found;
}

HWND UiThread::waitForWindowWith(int controlId, DWORD timeoutMs) {
    const Waiting waiting(*this, "a window with control " + std::to_string(controlId));
    return waitForWindow([controlId](HWND w) { return Descendant(w, controlId) != nullptr; },
                         timeoutMs);
}

HWND UiThread::waitForRetryBox(DWORD timeoutMs) {
    const Waiting waiting(*this, "a message box with Retry");
    return waitForWindow(IsRetryBox, timeoutMs);
}

HWND UiThread::waitForDialog(DWORD timeoutMs) {
    const Waiting waiting(*this, "a window without Retry");
    return waitForWindow([](HWND w) { return !IsRetryBox(w); }, timeoutMs);
}

// The name is taken before the wait, while the window can still be described, and without sending
// it anything.
bool UiThread::waitGone(HWND window, DWORD timeoutMs) {
    const Waiting waiting(*this, "the window" + WindowName(window) + " to go");
    return until([window] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

bool IsRetryBox(HWND window) {
    // GetDlgItem looks at direct children only, unlike Descendant, so a Retry button deeper down
    // does not make a window a box.
    return GetDlgItem(window, IDRETRY) != nullptr;
}

namespace {

struct Lookup {
    int id;
    HWND found;
};

BOOL CALLBACK MatchId(HWND child, LPARAM param) {
    auto* l = reinterpret_cast<Lookup*>(param);
    if (GetDlgCtrlID(child) == l->id) {
        l->found = child;
        // Returning FALSE ends the walk: with repeated ids the first one enumerated is taken.
        return FALSE;
    }
    return TRUE;
}

} // namespace

// EnumChildWindows reaches children of children, which GetDlgItem does not. top must be a real
// window: given null, the walk would cover top-level windows instead.
HWND Descendant(HWND top, int id) {
    Lookup l{id, nullptr};
    EnumChildWindows(top, MatchId, reinterpret_cast<LPARAM>(&l));
    return l.found;
}

// Posted, so a click that opens a modal box does not hold the test; call settle() or a wait before
// checking its effect. BN_CLICKED is 0, so for button 7 wParam is just 7.
void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

HWND Control(HWND top, int id) {
    return Descendant(top, id);
}

bool Checked(HWND top, int id) {
    // The indeterminate state counts as not checked.
    return Send(Control(top, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND top, int id) {
    return IsWindowEnabled(Control(top, id)) != FALSE;
}

void Click(HWND top, int id) {
    HWND box = Control(top, id);
    // BM_SETCHECK changes the mark but tells no one, so the notification follows by hand. The
    // state comes first because the handler may read it.
    Send(box, BM_SETCHECK, Checked(top, id) ? BST_UNCHECKED : BST_CHECKED, 0);
    // It goes to the control's direct parent, which on a sheet is the page and not top. Being
    // sent, it returns after the page has handled it, unless the time runs out.
    Send(GetParent(box), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(box));
}

void Type(HWND top, int id, const wchar_t* text) {
    Send(Control(top, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void Done(HWND sheet) {
    // A high word and lParam of 0 are the form a menu command has, not a button's.
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

// Cuts the text at 511 characters. Within one process GetWindowTextW sends WM_GETTEXT, so this
// call has no time limit of its own and relies on the watch.
std::wstring Text(HWND window) {
    std::vector<wchar_t> buffer(512);
    GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

HMODULE RingmosModule() {
    // Loaded at the first call and kept for the life of the process; the result of that first
    // call, null included, is what later calls return.
    static HMODULE module = LoadLibraryW(L"ringmos.dll");
    return module;
}

std::wstring ResourceString(UINT id) {
    // Zeroed so that a missing string comes back empty.
    wchar_t buffer[512] = {};
    LoadStringW(testing_support::LanguageModule(), id, buffer, 512);
    return buffer;
}

} // namespace uitest
