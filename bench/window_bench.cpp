// What ringmos.dll's windows cost: the moves of a relayout, the opening of the options sheet and
// the forwarding round trip, each timed against a bare baseline in the same run.
//
//   window_bench          the three tables, on the screen the program runs on
//   window_bench --check  the relayout counts only
//
// Exits non-zero when a relayout's counts differ from what its page needs. Times are printed
// with their aims and never decide the exit code.
#include "bitmap_file.h"
#include "import_patch.h"
#include "language.h"
#include "platform/handles.h"
#include "qexstub.h"
#include "registry_fixture.h"
#include "screen.h"
#include "ringmos.h"

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using testing_support::ImportPatch;

namespace {

// ---------------------------------------------------------------------------------------------
// The library's templates and controls, as a caller finds them

constexpr WORD kOptionsWide = 7301, kOptionsTall = 7303;
// The wide and tall ids name two templates of one page. MeasureRelayout picks between them with
// TallScreen() to learn how many items a relayout has to place.
constexpr WORD kServicesWide = 7302, kServicesTall = 7304;
constexpr WORD kAboutWide = 7308, kAboutTall = 7307;
constexpr WORD kForwardingPage = 7306, kQueryDialog = 7310;
// The tab control's id within a property sheet's frame. Finding it as a direct child is how the
// watchers tell that a page's parent is a sheet.
constexpr int kTabControl = 12320;
constexpr int kServicesList = 7206, kServicesOpen = 7205;
// Some of these ids also serve as marks: the watchers take a dialog holding kMuteList for the
// options page, and one holding kNoReplyList for the forwarding page.
constexpr int kNoReplyList = 7207, kAboutVersion = 7209, kMuteList = 1040;
// The message the bare query asks the service to answer with; BareQuery ends its dialog when it
// arrives.
constexpr UINT kServiceResult = WM_USER + 111;
// Given to the service stub as its delay and subtracted again in Finish, so both uses have to stay
// the same number.
constexpr DWORD kAnswerDelayMs = 30;
constexpr int kScrollItems = 13; // the options page's controls that scroll
constexpr int kAboutRowsAndLogo = 7;

const HKEY HKLM = HKEY_LOCAL_MACHINE;
constexpr wchar_t kLargeButtonKey[] = L"SoftWare\\QEX\\Ringmosaic\\LargeBtn";
constexpr wchar_t kLogo[] = L"C:\\windows\\QEXABOUTLOGO.BMP";
constexpr wchar_t kLargeLogo[] = L"C:\\windows\\QEXABOUTLOGO2.BMP";

// Null when the library is not in the process; main checks that before anything else relies on it.
HMODULE Library() {
    return GetModuleHandleW(L"ringmos.dll");
}
// Where the pages' templates come from: the language module bound to the library.
HMODULE Resources() {
    return testing_support::LanguageModule();
}
using testing_support::ScreenHeight;
using testing_support::ScreenWidth;
using testing_support::TallScreen;

// Returns null when the module has no such dialog. The pointer leads into the loaded module's
// resource, so nobody frees it and it holds only as long as the module stays loaded.
const DLGTEMPLATE* Template(WORD id) {
    const HRSRC found = FindResourceW(Resources(), MAKEINTRESOURCEW(id), RT_DIALOG);
    return found != nullptr
               ? static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(Resources(), found)))
               : nullptr;
}
// Reads the count from the classic DLGTEMPLATE header. An extended template lays its header out
// differently and would give a meaningless number here. A missing template gives -1.
int ItemCount(WORD id) {
    const DLGTEMPLATE* t = Template(id);
    return t != nullptr ? t->cdit : -1;
}

// Wipes before it writes, so a pass with normal buttons does not inherit the large-button values
// of an earlier one. Call it before the sheet opens and while no other sheet is up.
void PrepareRegistry(bool largeButtons) {
    testing_support::WipeLibraryKeys();
    testing_support::SetDword(HKLM, testing_support::kPhoneKey, L"SupportCF", 1);
    if (largeButtons) {
        testing_support::SetDword(HKLM, kLargeButtonKey, L"DialerMode", 5);
        testing_support::SetDword(HKLM, kLargeButtonKey, L"LargeMode", 12);
    }
}

// Seconds as a double, so callers multiply differences by 1000 for milliseconds. The frequency is
// fixed while the system runs and is therefore read once.
double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

// Takes its vector by value because it sorts it. An even count averages the middle two: {4, 1, 3,
// 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. An empty one gives 0.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// ---------------------------------------------------------------------------------------------
// Counting wrappers for ringmos.dll's imports

// What a move outside a deferred block is, told by its window and flags.
enum MoveKind {
    kScrollReturn, // the options page's scroll items back to position 0
    kLargeRows,    // the About page's large-button rows and logo at their fixed places
    kOwnRows,      // the normal look's stacked About rows, a choice of this library
    kDesktop,      // the desktop's page and sheet fitting
    kOther,
    kMoveKinds
};
// Indexed by MoveKind, as kPrescribed is; a new kind needs its entry at the same place in both.
constexpr const char* kMoveKindNames[kMoveKinds] = {"scroll items back to 0", "large-button rows",
                                                    "stacked About rows", "desktop fitting",
                                                    "other"};
// The kinds that PlanFrom hands to the baseline to repeat outside its block. The stacked rows and
// other moves are left out, so their cost falls on the library alone.
constexpr bool kPrescribed[kMoveKinds] = {true, true, false, true, false};

// The tally of one count. Counting zeroes it when it is constructed, and the array of moves
// outside a block is indexed by MoveKind.
struct Counts {
    int begin, end, deferred;
    int outside[kMoveKinds];
    int finds, loads;
    int fonts, pens, brushes, deleted;
};

struct Move {
    HWND window;
    RECT rect; // page coordinates, as asked
    UINT flags;
    bool deferred;
};

// Written by the wrappers on the windows' thread. Whoever wants the figures copies them inside the
// same job that caused them, before another Counting clears them.
Counts g_counts;
HWND g_page;      // the page whose relayout is counted
bool g_largeLook; // the About page shows its large-button look
bool g_recording; // keep the moves in g_moves
// In call order, blocks and single moves together. PlanFrom reads it after the relayout, and
// MeasureRelayout clears it before each new one.
std::vector<Move> g_moves;

// The real functions behind the wrappers, filled in by Counting's constructor. A wrapper may run
// only after its pointer here has been set.
decltype(&BeginDeferWindowPos) g_begin;
decltype(&DeferWindowPos) g_defer;
decltype(&EndDeferWindowPos) g_endDefer;
decltype(&SetWindowPos) g_setPos;
decltype(&MoveWindow) g_moveWindow;
decltype(&FindResourceW) g_find;
decltype(&LoadResource) g_load;
decltype(&CreateFontIndirectW) g_createFont;
decltype(&CreatePen) g_createPen;
decltype(&CreateSolidBrush) g_createBrush;
decltype(&DeleteObject) g_deleteObject;

// The order of the tests matters. A page's child moved with exactly SWP_NOSIZE, SWP_NOZORDER and
// SWP_NOACTIVATE would also pass the desktop test, which asks just for the last two, so the exact
// match comes first. The page itself, resized with SWP_NOZORDER and SWP_NOACTIVATE, falls through
// to kDesktop. The answer depends on g_page and g_largeLook, so both must be set before a count
// begins.
MoveKind Classify(HWND window, UINT flags) {
    const HWND parent = GetParent(window);
    if (parent == g_page && flags == (SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE))
        return kScrollReturn;
    if (parent == g_page && (flags & SWP_SHOWWINDOW))
        return g_largeLook ? kLargeRows : kOwnRows;
    if ((flags & SWP_NOZORDER) && (flags & SWP_NOACTIVATE) &&
        (window == g_page || parent == GetParent(g_page) || parent == g_page))
        return kDesktop;
    return kOther;
}

HDWP WINAPI CountBegin(int n) {
    ++g_counts.begin;
    return g_begin(n);
}
// Counts and records before it forwards, and hands back the handle of the real call, which the
// library needs for its next deferral.
HDWP WINAPI CountDefer(HDWP block, HWND window, HWND after, int x, int y, int cx, int cy,
                       UINT flags) {
    ++g_counts.deferred;
    if (g_recording)
        g_moves.push_back({window, {x, y, x + cx, y + cy}, flags, true});
    return g_defer(block, window, after, x, y, cx, cy, flags);
}
BOOL WINAPI CountEnd(HDWP block) {
    ++g_counts.end;
    return g_endDefer(block);
}
// The rectangle keeps the arguments as passed, even those the flags tell Windows to ignore. Replay
// gets the size back by subtraction: x 10 and cx 30 are stored as left 10 and right 40, and 40 -
// 10 is 30 again.
BOOL WINAPI CountSetPos(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
    ++g_counts.outside[Classify(window, flags)];
    if (g_recording)
        g_moves.push_back({window, {x, y, x + cx, y + cy}, flags, false});
    return g_setPos(window, after, x, y, cx, cy, flags);
}
// Counted as kOther whatever the window, and not recorded. Since a match needs zero moves of that
// kind, a single MoveWindow during a relayout turns the result into DIFF.
BOOL WINAPI CountMoveWindow(HWND window, int x, int y, int cx, int cy, BOOL repaint) {
    ++g_counts.outside[kOther];
    return g_moveWindow(window, x, y, cx, cy, repaint);
}
HRSRC WINAPI CountFind(HMODULE module, LPCWSTR name, LPCWSTR type) {
    ++g_counts.finds;
    return g_find(module, name, type);
}
HGLOBAL WINAPI CountLoad(HMODULE module, HRSRC resource) {
    ++g_counts.loads;
    return g_load(module, resource);
}
HFONT WINAPI CountFont(const LOGFONTW* font) {
    ++g_counts.fonts;
    return g_createFont(font);
}
HPEN WINAPI CountPen(int style, int width, COLORREF colour) {
    ++g_counts.pens;
    return g_createPen(style, width, colour);
}
HBRUSH WINAPI CountBrush(COLORREF colour) {
    ++g_counts.brushes;
    return g_createBrush(colour);
}
BOOL WINAPI CountDelete(HGDIOBJ object) {
    ++g_counts.deleted;
    return g_deleteObject(object);
}

// One import to replace, with the address of the global that receives the real function.
struct PatchSpec {
    const char* dll;
    const char* function;
    void* wrapper;
    void** original;
};

// F is deduced from the wrapper and from the global alike, so a wrapper whose signature differs
// from the real function's does not compile. The casts to void* come only after that check.
template <typename F>
PatchSpec Spec(const char* dll, const char* function, F wrapper, F& original) {
    return {dll, function, reinterpret_cast<void*>(wrapper), reinterpret_cast<void**>(&original)};
}

// The wrappers, for the time of a count; the timings run without them.
class Counting {
  public:
    // Each use constructs this in a job on the windows' thread, so the counted work cannot begin
    // between the patching of an import and the storing of its original.
    Counting() {
        const PatchSpec specs[] = {
            Spec("USER32.dll", "BeginDeferWindowPos", &CountBegin, g_begin),
            Spec("USER32.dll", "DeferWindowPos", &CountDefer, g_defer),
            Spec("USER32.dll", "EndDeferWindowPos", &CountEnd, g_endDefer),
            Spec("USER32.dll", "SetWindowPos", &CountSetPos, g_setPos),
            Spec("USER32.dll", "MoveWindow", &CountMoveWindow, g_moveWindow),
            Spec("KERNEL32.dll", "FindResourceW", &CountFind, g_find),
            Spec("KERNEL32.dll", "LoadResource", &CountLoad, g_load),
            Spec("GDI32.dll", "CreateFontIndirectW", &CountFont, g_createFont),
            Spec("GDI32.dll", "CreatePen", &CountPen, g_createPen),
            Spec("GDI32.dll", "CreateSolidBrush", &CountBrush, g_createBrush),
            Spec("GDI32.dll", "DeleteObject", &CountDelete, g_deleteObject),
        };
        for (const PatchSpec& p : specs) {
            patches_.push_back(
                std::make_unique<ImportPatch>(Library(), p.dll, p.function, p.wrapper));
            // An import the library does not have is reported and passed over. Its wrapper is then
            // not reached from there and its count stays 0.
            if (patches_.back()->active())
                *p.original = patches_.back()->original<void*>();
            else
                std::printf("  (%s!%s is not imported by ringmos.dll)\n", p.dll, p.function);
        }
        // Cleared last, so that nothing called while the patches went in is part of the count.
        g_counts = {};
    }

  private:
    // Held by pointer for the life of this object, so a scope around a Counting bounds the time
    // the wrappers are in place.
    std::vector<std::unique_ptr<ImportPatch>> patches_;
};

// ---------------------------------------------------------------------------------------------
// A thread that owns the windows, and what the bench sees of them

constexpr UINT kRunJob = WM_APP + 1;
// Carries a heap copy that the receiver deletes, whereas kRunJob carries a pointer to an object
// its blocked sender still owns. Posting a kRunJob would leave that pointer dangling.
constexpr UINT kRunLater = WM_APP + 2;

// Runs on the windows' thread: jobs sent to its helper window, and the watch on every dialog
// window it creates (page painted, initialised, gone).
struct Watch {
    std::function<void(HWND)> initialised; // after WM_INITDIALOG
    std::function<void(HWND)> painted;     // after WM_PAINT
    std::function<void(HWND)> gone;        // at WM_NCDESTROY
};
// Filled before a windows' thread starts and emptied after it has been joined, which is why the
// callbacks are read without a lock.
Watch g_watch;
HWND g_helper;

// The subclass on each dialog window of the thread: sheet frames, pages and the query alike. The
// callbacks get no hint of which it is and must tell by the controls they find.
LRESULT CALLBACK Watched(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                         DWORD_PTR) {
    // The callback runs first, while the handle still names a window that can be compared. The
    // subclass has to be removed before the window is gone.
    if (message == WM_NCDESTROY) {
        if (g_watch.gone)
            g_watch.gone(window);
        RemoveWindowSubclass(window, Watched, id);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // The window's own handling goes first, so a callback sees a page that is already initialised
    // or painted, and a time taken there includes that work.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_INITDIALOG && g_watch.initialised)
        g_watch.initialised(window);
    else if (message == WM_PAINT && g_watch.painted)
        g_watch.painted(window);
    return result;
}

// Runs before the new window gets its first messages, so the subclass is in place in time for
// WM_INITDIALOG.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const LPCWSTR cls = create->lpcs->lpszClass;
        // A class arrives either as an atom or as a name. 0x8002 is the atom of the system's
        // dialog class and #32770 its name; the atom case is split off because comparing it as a
        // string would read from a bogus address.
        const bool dialog = IS_INTRESOURCE(cls) ? LOWORD(reinterpret_cast<UINT_PTR>(cls)) == 0x8002
                                                : _wcsicmp(cls, L"#32770") == 0;
        if (dialog)
            SetWindowSubclass(reinterpret_cast<HWND>(wParam), Watched, 1, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Jobs arrive as ordinary window messages, so they also run inside the modal loop of
// PropertySheetW or a dialog box, where the thread spends nearly all its time.
LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunJob) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 0;
    }
    if (message == kRunLater) {
        // Takes over the copy made in Later and deletes it once the job has returned.
        const std::unique_ptr<std::function<void()>> job(
            reinterpret_cast<std::function<void()>*>(lParam));
        (*job)();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the work (CreateVTOpt or a baseline) on a thread of the bench's desktop.
class WindowsThread {
  public:
    // The thread is started in the body, after every member has its initial value. Started from
    // the initialiser list, it could store helper_ and then have the null initialiser overwrite
    // it. The desktop is the creating thread's, so the constructor must run on the bench's thread.
    explicit WindowsThread(std::function<void()> work)
        : work_(std::move(work)), desktop_(GetThreadDesktop(GetCurrentThreadId())),
          ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
        // Waits until the helper window exists, since run() and Later() have nowhere to send
        // before that.
        WaitForSingleObject(ready_.get(), INFINITE);
    }
    // The running thread holds this object's address, so it must be neither copied nor moved.
    WindowsThread(const WindowsThread&) = delete;
    WindowsThread& operator=(const WindowsThread&) = delete;
    ~WindowsThread() { join(); }
    // True when the thread has ended, also when it was joined before. On a timeout the handle is
    // kept and false returned, so a later call, the destructor's included, waits again.
    bool join(DWORD timeoutMs = 20000) {
        if (!thread_)
            return true;
        const bool done = WaitForSingleObject(thread_.get(), timeoutMs) == WAIT_OBJECT_0;
        if (done)
            thread_.reset();
        return done;
    }
    // Runs the job on the windows' thread, inside whatever message loop it is in.
    void run(std::function<void()> job) {
        // Returns only when the job has finished, so the job may capture the caller's locals by
        // reference and passing the address of the parameter is sound.
        SendMessageW(helper_, kRunJob, 0, reinterpret_cast<LPARAM>(&job));
    }

  private:
    static DWORD WINAPI Run(void* self) {
        auto* t = static_cast<WindowsThread*>(self);
        // Has to come before the thread makes a window or sets a hook; Windows refuses to change
        // the desktop of a thread that has either.
        SetThreadDesktop(t->desktop_);
        WNDCLASSW cls = {};
        cls.lpfnWndProc = HelperProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"window_bench_helper";
        // The result is not looked at: from the second thread on the registration fails because
        // the class exists already, and the existing class serves as well.
        RegisterClassW(&cls);
        // A message-only window: it is not shown, is not a dialog and does not turn up among the
        // windows the bench watches.
        t->helper_ = CreateWindowExW(0, cls.lpszClassName, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, cls.hInstance, nullptr);
        g_helper = t->helper_;
        const handles::ScopeExit destroyHelper([t] { DestroyWindow(t->helper_); });
        // Limited to this thread, so windows of the bench's own thread are not watched. It must be
        // set before the work starts, or the first dialogs would be missed. On leaving, the hook
        // goes first and the helper window after it.
        const HHOOK hook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
        const handles::ScopeExit unhook([hook] { UnhookWindowsHookEx(hook); });
        // Signalled only now, with the helper window and the hook both ready, because the
        // constructor returns on it.
        SetEvent(t->ready_.get());
        t->work_();
        return 0;
    }

    std::function<void()> work_;
    HDESK desktop_;
    handles::KernelHandle ready_;
    handles::KernelHandle thread_;
    HWND helper_ = nullptr;
};

// Posts a job to the windows' thread, to run once what is being handled now has returned.
void Later(std::function<void()> job) {
    // The caller's function object may be gone when the message is handled, hence the copy.
    // Whatever the job captured by reference must still live until then.
    auto* copy = new std::function<void()>(std::move(job));
    PostMessageW(g_helper, kRunLater, 0, reinterpret_cast<LPARAM>(copy));
}

// GetDlgItem looks at direct children only. That keeps the two levels apart: a page's control is
// found in the page, not in the sheet around it.
bool HasControl(HWND window, int id) {
    return GetDlgItem(window, id) != nullptr;
}

// Without RDW_INVALIDATE this paints only what is already invalid. It brings pending WM_PAINT work
// forward to this point, so that it lands inside, or before, the time being taken.
void PaintNow(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---------------------------------------------------------------------------------------------
// The options sheet held open for the relayouts and the paints

struct OpenSheet {
    // Null until the options page has been painted once. Set on the windows' thread before the
    // event is signalled, and read by the bench after waiting for it.
    HWND sheet = nullptr;
    handles::KernelHandle shown{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Declared last, so it is destroyed before the event that the callback on its thread signals.
    std::unique_ptr<WindowsThread> thread;

    OpenSheet() {
        g_watch = {};
        g_watch.painted = [this](HWND w) {
            // The first paint of the page with the mute list settles which window is the sheet;
            // later paints find it set and do nothing.
            if (sheet == nullptr && HasControl(w, kMuteList)) {
                sheet = GetParent(w);
                SetEvent(shown.get());
            }
        };
        thread = std::make_unique<WindowsThread>([] { CreateVTOpt(nullptr); });
        // After ten seconds without a paint the sheet stays null, which RelayoutTable reports as a
        // failure to open.
        WaitForSingleObject(shown.get(), 10000);
    }
    // Cancel is posted, so the sheet closes from its own message loop; CreateVTOpt then returns
    // and the thread ends. The watch is emptied only after the join because its callback points
    // into this object.
    ~OpenSheet() {
        if (sheet != nullptr)
            PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        thread->join();
        g_watch = {};
    }
    // Asked afresh each time, as a property sheet creates a page's window only when that page is
    // first shown.
    HWND page() const {
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // Turns the page and paints what that left invalid, so the measurement that follows does not
    // pay for it. The index is the page's place in the sheet: 0 options, 1 services, 2 About.
    HWND turnTo(int index) {
        SendMessageW(sheet, PSM_SETCURSEL, index, 0);
        thread->run([this] { PaintNow(sheet); });
        return page();
    }
};

// ---------------------------------------------------------------------------------------------
// 1. Relayout

struct RelayoutCase {
    const char* name;
    int pageIndex;
    bool large;
    WORD wide, tall;
    // The first two are moves expected outside the block, by kind. ownLogo is one more window
    // inside the block that the template does not list, added to its item count.
    int scrollReturns, largeRows, ownLogo; // what the page needs beyond its template
};

// The pages that lay themselves out again on a size change. The forwarding page does not: it
// only fits itself to the screen.
constexpr RelayoutCase kRelayouts[] = {
    {"options", 0, false, kOptionsWide, kOptionsTall, kScrollItems, 0, 0},
    {"services", 1, false, kServicesWide, kServicesTall, 0, 0, 0},
    {"About", 2, false, kAboutWide, kAboutTall, 0, 0, 1},
    {"About, large buttons", 2, true, kAboutWide, kAboutTall, 0, kAboutRowsAndLogo, 0},
};

// Sends the size the page already has. A client rectangle starts at 0, 0, so right and bottom are
// its width and height.
void SendSize(HWND page) {
    RECT r = {};
    GetClientRect(page, &r);
    SendMessageW(page, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
}

// Two points passed together are converted as a rectangle. With the page's client origin at 100,
// 200 on the screen, a window at 110, 220 comes out at 10, 20.
RECT PageRect(HWND page, HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Where each window the relayout moved ends, and the moves it must make outside a block.
struct Plan {
    // One entry for each window, however often it was moved, because DeferWindowPos would
    // otherwise place it twice in the baseline.
    std::vector<std::pair<HWND, RECT>> finals;
    std::vector<Move> prescribed;
};

// Call it straight after the counted relayout: the final places are read from the windows as they
// stand, not from the recorded arguments. It also classifies again, so g_page and g_largeLook must
// still be those of the count.
Plan PlanFrom(HWND page, const std::vector<Move>& moves) {
    Plan plan;
    for (const Move& m : moves) {
        // A scroll item placed in the block and then moved back is recorded twice but entered
        // once, with the place where it ended up.
        const bool known = std::any_of(plan.finals.begin(), plan.finals.end(),
                                       [&](const auto& f) { return f.first == m.window; });
        if (!known)
            plan.finals.emplace_back(m.window, PageRect(page, m.window));
        if (!m.deferred && kPrescribed[Classify(m.window, m.flags)])
            plan.prescribed.push_back(m);
    }
    return plan;
}

// The baseline: one block to the final places, then the moves the page must make outside one.
void Replay(const Plan& plan) {
    // The number is only the room reserved at first. Each deferral may return a different handle,
    // so the result replaces the old one and the last one is committed.
    HDWP block = BeginDeferWindowPos(static_cast<int>(plan.finals.size()));
    for (const auto& f : plan.finals)
        block = DeferWindowPos(block, f.first, nullptr, f.second.left, f.second.top,
                               f.second.right - f.second.left, f.second.bottom - f.second.top,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    EndDeferWindowPos(block);
    // The window to insert after was not recorded. SWP_NOZORDER is added so that the null passed
    // in its place does not raise the window to the top.
    for (const Move& m : plan.prescribed)
        SetWindowPos(m.window, nullptr, m.rect.left, m.rect.top, m.rect.right - m.rect.left,
                     m.rect.bottom - m.rect.top, m.flags | SWP_NOZORDER);
}

// Moves every planned window away, so that both sides make real moves.
void Scramble(const Plan& plan) {
    // Changes positions only; SWP_NOSIZE makes the zero sizes count for nothing, so the windows
    // keep theirs.
    HDWP block = BeginDeferWindowPos(static_cast<int>(plan.finals.size()));
    for (const auto& f : plan.finals)
        block = DeferWindowPos(block, f.first, nullptr, 1, 1, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EndDeferWindowPos(block);
}

// The two times stay 0 when only the counts were asked for.
struct RelayoutFigures {
    Counts counts;
    int expectedDeferred;
    bool countsMatch;
    double ms, baselineMs;
};

// Works in two passes: one relayout with the wrappers in place gives the counts and the plan, then
// many without them give the times. The plan of the first pass is what the baseline of the second
// replays.
RelayoutFigures MeasureRelayout(OpenSheet& open, const RelayoutCase& c, bool timed) {
    RelayoutFigures f = {};
    const HWND page = open.turnTo(c.pageIndex);
    const WORD layout = TallScreen() ? c.tall : c.wide;
    f.expectedDeferred = ItemCount(layout) + c.ownLogo;
    Plan plan;
    // Counting lives only inside this job, so the wrappers' cost does not reach the timed rounds.
    open.thread->run([&] {
        Counting counting;
        g_page = page;
        g_largeLook = c.large;
        g_moves.clear();
        g_recording = true;
        // Recording covers just this message; the moves made while turning to the page are not
        // part of the plan.
        SendSize(page);
        g_recording = false;
        f.counts = g_counts;
        // Made within the job, while the windows stand where the relayout has just put them.
        plan = PlanFrom(page, g_moves);
    });
    const Counts& n = f.counts;
    // One block, with each template item deferred exactly once in number; outside it, only the
    // moves the case lists. Desktop fitting is a permitted kind for the baseline, yet none is
    // expected from a plain size change. One find and one load mean that the template is read a
    // single time.
    f.countsMatch = n.begin == 1 && n.end == 1 && n.deferred == f.expectedDeferred &&
                    n.outside[kScrollReturn] == c.scrollReturns &&
                    n.outside[kLargeRows] == c.largeRows && n.outside[kOwnRows] == 0 &&
                    n.outside[kDesktop] == 0 && n.outside[kOther] == 0 && n.finds == 1 &&
                    n.loads == 1;
    if (!timed)
        return f;
    constexpr int kRounds = 20;
    std::vector<double> library, baseline;
    open.thread->run([&] {
        // 22 rounds with the first two dropped leave 20 samples for each side.
        for (int round = 0; round < kRounds + 2; ++round) {
            for (int side = 0; side < 2; ++side) {
                // Swaps the order every round: round 0 runs library then baseline, round 1
                // baseline then library. A drift in speed, or an advantage in going second, is
                // thus shared by both sides.
                const bool ours = (side == 0) == (round % 2 == 0);
                // Outside the timed stretch, though the repaint it causes is still pending and is
                // paid equally by both sides.
                Scramble(plan);
                const double start = Now();
                if (ours)
                    SendSize(page);
                else
                    Replay(plan);
                // Part of the time on purpose: a cheap set of moves that leaves a large area to
                // repaint should not look cheap.
                PaintNow(page);
                const double ms = (Now() - start) * 1000;
                if (round >= 2) // the first rounds warm both up
                    (ours ? library : baseline).push_back(ms);
            }
        }
        // Leaves the page laid out by the library and the whole sheet painted, ready for the next
        // page to be shown.
        SendSize(page);
        PaintNow(open.sheet);
    });
    f.ms = Median(library);
    f.baselineMs = Median(baseline);
    return f;
}

// Gathers the aims of the tables. One miss keeps it false; it changes the last line printed and
// not the exit code.
bool g_allGoalsHeld = true;

bool RelayoutTable(bool timed) {
    std::printf("Relayout on %dx%d, per relayout (a size change of the page shown)\n\n",
                ScreenWidth(), ScreenHeight());
    std::printf("%-22s %6s %8s %8s  %-32s %6s", "page", "blocks", "in block", "needed",
                "outside a block", "reads");
    if (timed)
        std::printf(" %8s %8s %6s", "ms", "baseline", "ratio");
    std::printf("\n");
    bool ok = true;
    // The registry is set before each sheet opens, and the sheet of one pass closes at the end of
    // the loop body, before the next pass wipes the keys.
    for (const bool large : {false, true}) {
        PrepareRegistry(large);
        OpenSheet open;
        if (open.sheet == nullptr) {
            std::printf("window_bench: the options sheet did not open\n");
            return false;
        }
        for (const RelayoutCase& c : kRelayouts) {
            if (c.large != large)
                continue;
            const RelayoutFigures f = MeasureRelayout(open, c, timed);
            ok = ok && f.countsMatch;
            char outside[128] = "none";
            // The offset at which the next piece is written. "13 scroll items back to 0" is 25
            // characters, so a second kind would start at 25 with ", ". At 0 the first piece
            // overwrites "none".
            int at = 0;
            for (int k = 0; k < kMoveKinds; ++k) {
                if (f.counts.outside[k] != 0)
                    at += std::snprintf(outside + at, sizeof outside - at, "%s%d %s",
                                        at ? ", " : "", f.counts.outside[k], kMoveKindNames[k]);
            }
            std::printf("%-22s %3d/%-2d %8d %8d  %-32s %2d/%-3d", c.name, f.counts.begin,
                        f.counts.end, f.counts.deferred, f.expectedDeferred, outside,
                        f.counts.finds, f.counts.loads);
            if (timed) {
                const double ratio = f.ms / f.baselineMs;
                // 3.0 ms against a baseline of 2.0 is a ratio of 1.5 and still holds.
                g_allGoalsHeld = g_allGoalsHeld && ratio <= 1.5;
                std::printf(" %8.3f %8.3f %6.2f", f.ms, f.baselineMs, ratio);
            }
            std::printf("  %s\n", f.countsMatch ? "MATCH" : "DIFF");
        }
    }
    std::printf("%-22s no relayout: its size change only fits its sheet to the screen\n",
                "forwarding");
    std::printf("\nblocks: BeginDeferWindowPos/EndDeferWindowPos; reads: FindResourceW/"
                "LoadResource; needed: the template's items (and the logo where the page "
                "stacks it).\nTimes include the repaint that follows. Baseline: one block to "
                "the same final places, then the moves a page must make outside it.\nAim: ratio "
                "<= 1.5.\n\n");
    g_allGoalsHeld = g_allGoalsHeld && ok;
    return ok;
}

// GDI objects made and deleted by one full repaint of each page.
void PaintTable() {
    std::printf(
        "GDI objects per paint of each page (fonts/pens/brushes made, objects deleted)\n\n");
    PrepareRegistry(false);
    OpenSheet open;
    const char* const names[] = {"options", "services", "About"};
    for (int i = 0; i < 3; ++i) {
        const HWND page = open.turnTo(i);
        Counts counts = {};
        // Counts only the calls ringmos.dll makes through its own imports, not the objects Windows
        // creates while drawing the controls. The redraw is synchronous, so the tally is complete
        // when it is copied.
        open.thread->run([&] {
            Counting counting;
            RedrawWindow(page, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            counts = g_counts;
        });
        std::printf("%-22s %d/%d/%d  %d\n", names[i], counts.fonts, counts.pens, counts.brushes,
                    counts.deleted);
    }
}

// ---------------------------------------------------------------------------------------------
// 2. Opening the sheet

struct OpeningTimes {
    // Milliseconds from the call. WatchOpening also reads a painted of 0 as "not painted yet".
    double painted, initialised;
};

// Page 0 is already up, so the turning starts at 1. Each turn is sent, not posted, so the clock is
// read after the last page has been created. The posted Cancel then closes the sheet, which lets
// the thread end.
void ExpectPages(HWND sheet, double start, OpeningTimes& t) {
    const int pages = TabCtrl_GetItemCount(GetDlgItem(sheet, kTabControl));
    for (int i = 1; i < pages; ++i)
        SendMessageW(sheet, PSM_SETCURSEL, i, 0);
    t.initialised = (Now() - start) * 1000;
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

// The first page's paint ends the first figure; then every other page is shown in turn.
void WatchOpening(double& start, OpeningTimes& t) {
    g_watch = {};
    g_watch.painted = [&](HWND w) {
        const HWND sheet = GetParent(w);
        // Passes over later paints, and dialogs whose parent is not a sheet with a tab control.
        if (t.painted != 0 || sheet == nullptr || !HasControl(sheet, kTabControl))
            return;
        PaintNow(sheet);
        t.painted = (Now() - start) * 1000;
        // Put off because this still runs inside the page's paint. The sheet is captured by value,
        // being a local of the callback.
        Later([&, sheet] { ExpectPages(sheet, start, t); });
    };
}

OpeningTimes OpenLibrarySheet() {
    double start = 0;
    OpeningTimes t = {};
    WatchOpening(start, t);
    // The clock starts on the windows' thread just before the call, so creating the thread, its
    // helper window and the hook is not counted.
    WindowsThread thread([&] {
        start = Now();
        CreateVTOpt(nullptr);
    });
    thread.join();
    g_watch = {};
    return t;
}

INT_PTR CALLBACK BarePage(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// What the library's desktop adaptation does to show a sheet: the frame takes the screen, the
// tab control the room the buttons leave, each page the tab's display area.
int CALLBACK BareSheetCallback(HWND sheet, UINT message, LPARAM) {
    if (message != PSCB_INITIALIZED)
        return 0;
    // The client sizes before and after give the growth: from 300x400 to 480x640, dx is 180 and dy
    // 240. The tab control grows by that much and the other children, the buttons, shift by it.
    const HWND tabs = GetDlgItem(sheet, kTabControl);
    RECT before = {};
    GetClientRect(sheet, &before);
    SetWindowPos(sheet, nullptr, 0, 0, ScreenWidth(), ScreenHeight(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT after = {};
    GetClientRect(sheet, &after);
    const int dx = after.right - before.right, dy = after.bottom - before.bottom;
    // SWP_NOZORDER matters in this loop: the walk follows the z-order, and changing it on the way
    // could skip or repeat a child.
    for (HWND child = GetWindow(sheet, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const RECT r = PageRect(sheet, child);
        if (child == tabs)
            SetWindowPos(child, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

void ShowBarePage(HWND page) {
    const HWND sheet = GetParent(page);
    const HWND tabs = GetDlgItem(sheet, kTabControl);
    if (tabs == nullptr)
        return;
    // TCM_ADJUSTRECT with FALSE turns the tab control's own rectangle into the area left for a
    // page. The rectangle is in the sheet's coordinates, which are also the page's since the sheet
    // is its parent.
    RECT area = PageRect(sheet, tabs);
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    SetWindowPos(page, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The sheet steps through its page array by each page's size.
PROPSHEETPAGEW_V1 BarePageFor(WORD templateId) {
    // Starts zeroed, so the flags and fields not named here ask for nothing. The size must belong
    // to the structure type actually used for the array.
    PROPSHEETPAGEW_V1 page = {};
    page.dwSize = PROPSHEETPAGEW_V1_SIZE;
    page.hInstance = Resources();
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = BarePage;
    return page;
}

// The options sheet made bare: its templates with pages that do nothing, shown as the library
// shows its own.
void RunBareSheet() {
    PROPSHEETPAGEW_V1 pages[] = {BarePageFor(kOptionsWide), BarePageFor(kServicesWide),
                                 BarePageFor(kAboutWide)};
    PROPSHEETHEADERW header = {};
    header.dwSize = PROPSHEETHEADERW_V1_SIZE;
    // PSH_PROPSHEETPAGE says that ppsp points at page structures rather than page handles, and
    // PSH_USECALLBACK makes the sheet call BareSheetCallback.
    header.dwFlags = PSH_PROPTITLE | PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    header.hInstance = Resources();
    header.pszCaption = L"";
    header.nPages = 3;
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(pages);
    header.pfnCallback = BareSheetCallback;
    // Modal: returns once the sheet has been closed, so the thread's work lasts as long as the
    // sheet.
    PropertySheetW(&header);
}

// Shows the pages of the bare options sheet as the library shows its own.
void WatchBarePages() {
    // Sets only this one callback, so it has to follow WatchOpening or WatchForwarding, which both
    // empty the watch first.
    g_watch.initialised = [](HWND w) {
        const HWND sheet = GetParent(w);
        // The page count keeps this to the options sheet. The one-page forwarding sheet of
        // BareForwarding has no full-screen treatment and is left at its own size.
        if (sheet != nullptr && HasControl(sheet, kTabControl) &&
            TabCtrl_GetItemCount(GetDlgItem(sheet, kTabControl)) > 1)
            ShowBarePage(w);
    };
}

// The same watch and the same clock as for the library's sheet, so the two differ only in the
// sheet that is opened.
OpeningTimes OpenBareSheet() {
    double start = 0;
    OpeningTimes t = {};
    WatchOpening(start, t);
    WatchBarePages();
    WindowsThread thread([&] {
        start = Now();
        RunBareSheet();
    });
    thread.join();
    g_watch = {};
    return t;
}

void OpeningTable() {
    std::printf("\nOpening the options sheet on %dx%d, ms from the call (median of interleaved "
                "runs)\n\n",
                ScreenWidth(), ScreenHeight());
    PrepareRegistry(false);
    constexpr int kRuns = 8;
    std::vector<double> paintedOurs, paintedBare, initOurs, initBare;
    // Nine runs, of which the first only warms up, leave eight samples a side. Which side goes
    // first alternates from run to run.
    for (int run = 0; run < kRuns + 1; ++run) {
        for (int side = 0; side < 2; ++side) {
            const bool ours = (side == 0) == (run % 2 == 0);
            const OpeningTimes t = ours ? OpenLibrarySheet() : OpenBareSheet();
            if (run == 0)
                continue;
            (ours ? paintedOurs : paintedBare).push_back(t.painted);
            (ours ? initOurs : initBare).push_back(t.initialised);
        }
    }
    std::printf("%-34s %8s %8s %6s\n", "to", "ms", "baseline", "ratio");
    const struct {
        const char* name;
        double ours, bare;
    } rows[] = {{"the first page painted", Median(paintedOurs), Median(paintedBare)},
                {"every page initialised", Median(initOurs), Median(initBare)}};
    for (const auto& r : rows) {
        const double ratio = r.ours / r.bare;
        g_allGoalsHeld = g_allGoalsHeld && ratio <= 1.25;
        std::printf("%-34s %8.1f %8.1f %6.2f\n", r.name, r.ours, r.bare, ratio);
    }
    std::printf("\nBaseline: PropertySheetW with the same three templates, page procedures "
                "that do nothing, shown full screen at the same density. Aim: ratio <= 1.25.\n");
}

// ---------------------------------------------------------------------------------------------
// 3. The forwarding round trip

struct RoundTrip {
    double open, done; // ms, the service's answer delay taken off
    Counts paint;      // GDI objects of one repaint of the forwarding page
};

// Stamps the two legs on the windows' thread: the forwarding page's first paint ends the first,
// the Done press starts the second and the sheet's end closes it.
struct Legs {
    // Seconds from Now(), with 0 for a moment that has not come yet. The callbacks use that to
    // react once only.
    double pressed = 0, painted = 0, done = 0, gone = 0;
    HWND sheet = nullptr;
    bool countPaint = false;
    Counts paint = {};
};

// The forwarding page's first paint ends the opening leg and schedules the closing one; the end of
// its sheet stops the clock and runs the given follow-up. The legs must outlive the windows'
// thread.
void WatchForwarding(Legs& legs, std::function<void()> after) {
    g_watch = {};
    g_watch.painted = [&legs](HWND w) {
        if (legs.painted != 0 || !HasControl(w, kNoReplyList))
            return;
        legs.sheet = GetParent(w);
        PaintNow(legs.sheet);
        legs.painted = Now();
        // The optional count sits between the two legs, after painted and before done are stamped,
        // so neither time contains it.
        Later([&legs, w] {
            if (legs.countPaint) {
                // Gone at the end of this block, so the closing leg runs without the wrappers.
                Counting counting;
                RedrawWindow(w, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                legs.paint = g_counts;
            }
            legs.done = Now();
            // Sent to the sheet as the command of its OK button would be, and posted so that the
            // sheet closes from its own loop.
            PostMessageW(legs.sheet, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        });
    };
    g_watch.gone = [&legs, after](HWND w) {
        // The frame is a dialog window too, so the watch reports its end. Pages and the query
        // dialog end here as well and are told apart by the handle.
        if (w == legs.sheet && legs.gone == 0) {
            legs.gone = Now();
            after();
        }
    };
}

// With pressed at 1.000 s, painted at 1.080 and a delay of 30 ms, the opening leg is 80 - 30 = 50
// ms. The closing leg has no answer to wait for, so nothing is taken off.
RoundTrip Finish(const Legs& legs) {
    return {(legs.painted - legs.pressed) * 1000 - kAnswerDelayMs, (legs.gone - legs.done) * 1000,
            legs.paint};
}

RoundTrip LibraryRoundTrip(bool countPaint) {
    Legs legs;
    legs.countPaint = countPaint;
    HWND options = nullptr;
    // When the forwarding sheet has gone, the options sheet beneath is cancelled, which ends the
    // windows' thread and lets the join return.
    WatchForwarding(legs, [&options] {
        Later([&options] { PostMessageW(options, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); });
    });
    // The forwarding watcher's callback is copied before it is replaced, and the new one passes on
    // every paint but the first of the options page.
    auto painted = g_watch.painted;
    g_watch.painted = [&, painted](HWND w) {
        if (options == nullptr && HasControl(w, kMuteList)) {
            options = GetParent(w);
            // Turns to the services page, selects the first entry and presses Open as a click
            // would. The pending paint is cleared before the stamp, and the click is posted so
            // that this job returns before the next windows open.
            Later([&] {
                SendMessageW(options, PSM_SETCURSEL, 1, 0);
                const HWND services =
                    reinterpret_cast<HWND>(SendMessageW(options, PSM_GETCURRENTPAGEHWND, 0, 0));
                SendDlgItemMessageW(services, kServicesList, LB_SETCURSEL, 0, 0);
                PaintNow(options);
                legs.pressed = Now();
                PostMessageW(services, WM_COMMAND, MAKEWPARAM(kServicesOpen, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(services, kServicesOpen)));
            });
            return;
        }
        painted(w);
    };
    WindowsThread thread([] { CreateVTOpt(nullptr); });
    thread.join();
    g_watch = {};
    return Finish(legs);
}

INT_PTR CALLBACK BareQuery(HWND dialog, UINT message, WPARAM, LPARAM) {
    // Static because the service is given its address and answers later, by a message, when the
    // call that filled it has long returned.
    static VTServiceRequest request;
    switch (message) {
    case WM_INITDIALOG:
        request = {};
        request.hwndNotify = dialog;
        request.uNotifyMsg = kServiceResult;
        request.allCalls.bSelect = request.busy.bSelect = 1;
        request.noAnswer.bSelect = request.unavailable.bSelect = 1;
        QEX3GVT_GetCF(&request);
        return TRUE;
    case kServiceResult:
        EndDialog(dialog, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

// The dialog box returns only when the answer has ended it, so the forwarding sheet opens after
// the answer and the delay falls inside the opening leg, as Finish assumes.
void BareForwarding(HWND owner) {
    const DLGTEMPLATE* query = Template(kQueryDialog);
    DialogBoxIndirectParamW(Library(), query, owner, BareQuery, 0);
    PROPSHEETPAGEW_V1 page = BarePageFor(kForwardingPage);
    PROPSHEETHEADERW header = {};
    header.dwSize = PROPSHEETHEADERW_V1_SIZE;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.hwndParent = owner;
    header.hInstance = Resources();
    header.pszCaption = L"";
    header.nPages = 1;
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(&page);
    PropertySheetW(&header);
}

// The same two windows made bare, over the bare options sheet.
RoundTrip BareRoundTrip() {
    Legs legs;
    HWND options = nullptr;
    WatchForwarding(legs, [&options] {
        Later([&options] { PostMessageW(options, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); });
    });
    // Must follow WatchForwarding, which empties the watch.
    WatchBarePages();
    auto painted = g_watch.painted;
    g_watch.painted = [&, painted](HWND w) {
        if (options == nullptr && HasControl(w, kMuteList)) {
            options = GetParent(w);
            // Stamps the press, then goes through the message queue once more, as the library's
            // posted click does, before the query opens over the options page.
            Later([&, w] {
                PaintNow(options);
                legs.pressed = Now();
                Later([w] { BareForwarding(w); });
            });
            return;
        }
        painted(w);
    };
    WindowsThread thread(RunBareSheet);
    thread.join();
    g_watch = {};
    return Finish(legs);
}

void RoundTripTable() {
    std::printf("\nThe forwarding round trip on %dx%d, ms less the service's %lu ms answer "
                "(median of interleaved runs)\n\n",
                ScreenWidth(), ScreenHeight(), kAnswerDelayMs);
    PrepareRegistry(false);
    QexStub_Reset();
    // Set for both sides alike, since BareQuery asks the same service.
    QexStub_SetDelay(kAnswerDelayMs);
    constexpr int kRuns = 8;
    std::vector<double> openOurs, openBare, doneOurs, doneBare;
    Counts paint = {};
    for (int run = 0; run < kRuns + 1; ++run) {
        for (int side = 0; side < 2; ++side) {
            const bool ours = (side == 0) == (run % 2 == 0);
            // The paint is counted only in the library's warm-up run, whose times are thrown away
            // below.
            const RoundTrip t = ours ? LibraryRoundTrip(run == 0) : BareRoundTrip();
            if (run == 0) {
                if (ours)
                    paint = t.paint;
                continue;
            }
            (ours ? openOurs : openBare).push_back(t.open);
            (ours ? doneOurs : doneBare).push_back(t.done);
        }
    }
    std::printf("%-34s %8s %8s %6s\n", "leg", "ms", "baseline", "ratio");
    const struct {
        const char* name;
        double ours, bare;
    } rows[] = {{"Open pressed to the page painted", Median(openOurs), Median(openBare)},
                {"Done pressed to the page gone", Median(doneOurs), Median(doneBare)}};
    for (const auto& r : rows) {
        const double ratio = r.ours / r.bare;
        g_allGoalsHeld = g_allGoalsHeld && ratio <= 1.3;
        std::printf("%-34s %8.1f %8.1f %6.2f\n", r.name, r.ours, r.bare, ratio);
    }
    std::printf(
        "\nBaseline: over the bare options sheet, the query template as a modal dialog "
        "that ends itself on the service's answer, then a one-page PropertySheetW of the "
        "forwarding template.\nAim: ratio <= 1.3.\nThe forwarding page's paint makes %d/%d/%d "
        "fonts/pens/brushes and deletes %d objects (its title's font and pen).\n",
        paint.fonts, paint.pens, paint.brushes, paint.deleted);
    testing_support::WipeLibraryKeys();
}

} // namespace

int main(int argc, char** argv) {
    // Binary mode keeps line ends as a bare newline, so the output is the same bytes when
    // redirected to a file.
    _setmode(_fileno(stdout), _O_BINARY);
    const bool checkOnly = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (Library() == nullptr) {
        std::printf("window_bench: ringmos.dll is not loaded\n");
        // 2 tells a missing library apart from the 1 given for counts that differ.
        return 2;
    }
    InitCommonControls();
    // The handset's \Windows is C:\windows here.
    SetCurrentDirectoryW(L"C:\\");
    // The logos are written before the first sheet opens and deleted at the end.
    testing_support::WriteBitmapFile(kLogo, 60, 20);
    testing_support::WriteBitmapFile(kLargeLogo, 109, 41);
    // In check mode this is the only table run, with no timed rounds.
    const bool ok = RelayoutTable(!checkOnly);
    if (!checkOnly) {
        PaintTable();
        OpeningTable();
        RoundTripTable();
    }
    testing_support::WipeLibraryKeys();
    DeleteFileW(kLogo);
    DeleteFileW(kLargeLogo);
    // Differing counts take precedence over everything else; the aims are mentioned only when the
    // times were taken.
    std::printf("\n%s\n", !ok ? "FAILED: a relayout's counts differ from what its page needs"
                          : checkOnly      ? "every relayout's counts match"
                          : g_allGoalsHeld ? "every goal held"
                                           : "not every goal held");
    return ok ? 0 : 1;
}
