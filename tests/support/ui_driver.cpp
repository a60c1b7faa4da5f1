#include "ui_driver.h"

#include "language.h"

#include <vector>

namespace uitest {

UiThread::UiThread(std::function<void()> work)
    : work_(std::move(work)), desktop_(GetThreadDesktop(GetCurrentThreadId())) {
    thread_.reset(CreateThread(nullptr, 0, Run, this, 0, &id_));
}

UiThread::~UiThread() {
    if (thread_)
        WaitForSingleObject(thread_.get(), INFINITE);
}

bool UiThread::wait(DWORD timeoutMs) {
    return WaitForSingleObject(thread_.get(), timeoutMs) == WAIT_OBJECT_0;
}

DWORD WINAPI UiThread::Run(void* self) {
    auto* t = static_cast<UiThread*>(self);
    // Wine starts threads on the process's inherited desktop, not the test's.
    SetThreadDesktop(t->desktop_);
    t->work_();
    return 0;
}

namespace {

struct Search {
    const std::function<bool(HWND)>* match;
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<Search*>(param);
    if (IsWindowVisible(window) && (*s->match)(window)) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool Eventually(const std::function<bool()>& condition, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start >= timeoutMs)
            return condition();
        Sleep(10);
    }
    return true;
}

bool Settle(HWND button, DWORD timeoutMs) {
    if (!PostMessageW(button, BM_SETSTATE, TRUE, 0))
        return false;
    const bool handled =
        Eventually([button] { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; },
                   timeoutMs);
    SendMessageW(button, BM_SETSTATE, FALSE, 0);
    return handled;
}

HWND Find(DWORD threadId, const std::function<bool(HWND)>& match) {
    Search s{&match, nullptr};
    EnumThreadWindows(threadId, Visit, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND WaitForWindow(DWORD threadId, const std::function<bool(HWND)>& match, DWORD timeoutMs) {
    HWND found = nullptr;
    Eventually([&] { return (found = Find(threadId, match)) != nullptr; }, timeoutMs);
    return found;
}

namespace {

struct Count {
    const std::function<bool(HWND)>* match;
    int n;
};

BOOL CALLBACK CountOne(HWND window, LPARAM param) {
    auto* c = reinterpret_cast<Count*>(param);
    c->n += IsWindowVisible(window) && (*c->match)(window) ? 1 : 0;
    return TRUE;
}

} // namespace

int CountWindows(DWORD threadId, const std::function<bool(HWND)>& match) {
    Count count{&match, 0};
    EnumThreadWindows(threadId, CountOne, reinterpret_cast<LPARAM>(&count));
    return count.n;
}

bool IsRetryBox(HWND window) {
    return GetDlgItem(window, IDRETRY) != nullptr;
}

HWND WaitForRetryBox(DWORD threadId, DWORD timeoutMs) {
    return WaitForWindow(threadId, IsRetryBox, timeoutMs);
}

HWND WaitForDialog(DWORD threadId, DWORD timeoutMs) {
    return WaitForWindow(
        threadId, [](HWND w) { return !IsRetryBox(w); }, timeoutMs);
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
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND Descendant(HWND top, int id) {
    Lookup l{id, nullptr};
    EnumChildWindows(top, MatchId, reinterpret_cast<LPARAM>(&l));
    return l.found;
}

HWND WaitForWindowWith(DWORD threadId, int controlId, DWORD timeoutMs) {
    return WaitForWindow(
        threadId, [controlId](HWND w) { return Descendant(w, controlId) != nullptr; }, timeoutMs);
}

bool WaitGone(HWND window, DWORD timeoutMs) {
    return Eventually([window] { return !IsWindow(window) || !IsWindowVisible(window); },
                      timeoutMs);
}

void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

HWND Control(HWND top, int id) {
    return Descendant(top, id);
}

bool Checked(HWND top, int id) {
    return SendMessageW(Control(top, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND top, int id) {
    return IsWindowEnabled(Control(top, id)) != FALSE;
}

void Click(HWND top, int id) {
    HWND box = Control(top, id);
    SendMessageW(box, BM_SETCHECK, Checked(top, id) ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(box));
}

void Type(HWND top, int id, const wchar_t* text) {
    SendMessageW(Control(top, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void Done(HWND sheet) {
    PostMessageW(sheet, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

std::wstring Text(HWND window) {
    std::vector<wchar_t> buffer(512);
    GetWindowTextW(window, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

HMODULE RingmosModule() {
    static HMODULE module = LoadLibraryW(L"ringmos.dll");
    return module;
}

std::wstring ResourceString(UINT id) {
    wchar_t buffer[512] = {};
    LoadStringW(testing_support::LanguageModule(), id, buffer, 512);
    return buffer;
}

} // namespace uitest
