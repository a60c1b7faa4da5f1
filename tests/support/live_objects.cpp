/*
 * Counts the system objects that one module makes and has not released. LiveObjects replaces
 * entries of the module's import table with wrappers that call the function found there before and
 * record the handle in a global table for its kind, or take it out again. census() reads these
 * tables; it follows threads and windows by their state, since they can end without a counted
 * call. WindowWatch supplies the windows, through a hook on the thread that creates it. Tables and
 * saved functions are global, so only one LiveObjects may exist at a time.
 */
#include "live_objects.h"

#include "import_patch.h"

#include <process.h>

namespace testing_support {

namespace {

// A multiset of handles: a slot holds one handle or 0. Slots below `high` are in use.
constexpr LONG kSlots = 4096;
// Used by several threads without a lock: each slot changes through an interlocked operation on a
// LONG. The count in high only grows until the tables are cleared, so a scan up to it meets every
// stored handle.
struct HandleTable {
    volatile LONG slot[kSlots];
    volatile LONG high;
    volatile LONG overflow; // made while every slot was taken; counted live for ever
};

HandleTable g_tables[kObjectKinds];
volatile LONG g_made[kObjectKinds];
// Releases of handles that were not in the tables, such as a second release or an object made
// before counting began.
volatile LONG g_stray[kObjectKinds];
// Windows still open when their WindowWatch ended. They are kept as a number because their handles
// stop being valid once the thread is gone.
volatile LONG g_windowsLeftAtThreadEnd;

HandleTable& Table(ObjectKind kind) {
    return g_tables[static_cast<int>(kind)];
}

// Windows handles carry only 32 significant bits, even in a 64-bit process, so nothing is lost
// here. Sign extension restores the full handle later.
LONG Value(const void* handle) {
    return static_cast<LONG>(reinterpret_cast<LONG_PTR>(handle));
}

// Takes the first free slot below high, or else raises high by one and uses the new slot. The same
// handle may be stored more than once, and each copy then needs its own release.
void Insert(ObjectKind kind, const void* handle) {
    HandleTable& t = Table(kind);
    const LONG value = Value(handle);
    for (;;) {
        const LONG high = t.high;
        for (LONG i = 0; i < high; ++i) {
            // The plain read skips used slots cheaply; the exchange decides, because another
            // thread may fill the slot in between.
            if (t.slot[i] == 0 && InterlockedCompareExchange(&t.slot[i], value, 0) == 0)
                return;
        }
        if (high >= kSlots) {
            InterlockedIncrement(&t.overflow);
            return;
        }
        // Raising high makes the new slot visible before it is filled, so another thread may take
        // it first. Losing either exchange restarts the search.
        if (InterlockedCompareExchange(&t.high, high + 1, high) == high &&
            InterlockedCompareExchange(&t.slot[high], value, 0) == 0)
            return;
    }
}

// Takes out one copy only, so a handle made twice stays counted until its second release. False
// means that no copy was found.
bool Remove(ObjectKind kind, const void* handle) {
    HandleTable& t = Table(kind);
    const LONG value = Value(handle);
    const LONG high = t.high;
    for (LONG i = 0; i < high; ++i) {
        // If another thread clears this slot first, the search goes on to a further copy.
        if (t.slot[i] == value && InterlockedCompareExchange(&t.slot[i], 0, value) == value)
            return true;
    }
    return false;
}

void Made(ObjectKind kind, const void* handle) {
    // Null is how most of these functions report failure. CreateFileW does not, so its wrapper
    // checks for its own failure value.
    if (handle == nullptr)
        return;
    InterlockedIncrement(&g_made[static_cast<int>(kind)]);
    Insert(kind, handle);
}

// A release of a handle its kind's set does not hold is counted apart; a null one is nothing.
void Released(ObjectKind kind, const void* handle) {
    if (handle != nullptr && !Remove(kind, handle))
        InterlockedIncrement(&g_stray[static_cast<int>(kind)]);
}

// Clears the slots whose object has gone by the test and gives how many remain.
template <typename Gone> int Sweep(ObjectKind kind, Gone gone) {
    // The test is run on each handle and may have side effects, such as closing it when it reports
    // the object gone. Overflowed objects have no stored handle to test, so they always count as
    // live.
    HandleTable& t = Table(kind);
    int live = t.overflow;
    const LONG high = t.high;
    for (LONG i = 0; i < high; ++i) {
        const LONG value = t.slot[i];
        if (value == 0)
            continue;
        if (gone(value) && InterlockedCompareExchange(&t.slot[i], 0, value) == value)
            continue;
        ++live;
    }
    return live;
}

ObjectKind GdiKind(HGDIOBJ object) {
    // The object must still exist for this to work, so it has to be asked before the deletion.
    // Regions and handles that GDI does not recognise come out as OtherGdi.
    switch (GetObjectType(object)) {
    case OBJ_FONT:
        return ObjectKind::Font;
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return ObjectKind::Pen;
    case OBJ_BRUSH:
        return ObjectKind::Brush;
    case OBJ_BITMAP:
        return ObjectKind::Bitmap;
    default:
        return ObjectKind::OtherGdi;
    }
}

// The counter's own handles never pass through a table it may have patched.
template <typename F> F Kernel(const char* name) {
    // GetProcAddress gives the function's real address, whereas a call through an import slot
    // could end up in a counting wrapper.
    return reinterpret_cast<F>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}
BOOL OwnClose(HANDLE handle) {
    static const auto close = Kernel<decltype(&CloseHandle)>("CloseHandle");
    return close(handle);
}

// A thread made by the module is followed through a handle of our own until it ends.
void FollowThread(HANDLE thread) {
    // The duplicate is needed because the module may close its own handle while the thread still
    // runs. It carries only the right to wait, and it belongs to the table: census() closes it
    // when the thread has ended, ClearTables otherwise.
    HANDLE own = nullptr;
    static const auto duplicate = Kernel<decltype(&DuplicateHandle)>("DuplicateHandle");
    if (thread != nullptr &&
        duplicate(GetCurrentProcess(), thread, GetCurrentProcess(), &own, SYNCHRONIZE, FALSE, 0))
        Made(ObjectKind::RunningThread, own);
}

// ---------------------------------------------------------------------------------------------
// The counting wrappers, each calling the function the slot held before.

decltype(&CreateFontIndirectW) g_createFontIndirect;
decltype(&CreatePen) g_createPen;
decltype(&CreateSolidBrush) g_createSolidBrush;
decltype(&CreateCompatibleBitmap) g_createCompatibleBitmap;
decltype(&CreateCompatibleDC) g_createCompatibleDc;
decltype(&DeleteDC) g_deleteDc;
decltype(&DeleteObject) g_deleteObject;
decltype(&LoadBitmapW) g_loadBitmap;
decltype(&LoadIconW) g_loadIcon;
decltype(&DestroyIcon) g_destroyIcon;
decltype(&GetDC) g_getDc;
decltype(&GetWindowDC) g_getWindowDc;
decltype(&ReleaseDC) g_releaseDc;
decltype(&BeginPaint) g_beginPaint;
decltype(&EndPaint) g_endPaint;
using LoadDibFn = HBITMAP(WINAPI*)(LPCWSTR);
LoadDibFn g_shLoadDibBitmap;
decltype(&RegCreateKeyExW) g_regCreate;
decltype(&RegOpenKeyExW) g_regOpen;
decltype(&RegCloseKey) g_regClose;
// CreateFileW and CloseHandle can be imported from two DLLs. Each import has its own wrapper and
// saved function, so a call goes on to the DLL it was meant for.
decltype(&CreateFileW) g_createFile[2];
decltype(&CloseHandle) g_closeHandle[2];
decltype(&CreateThread) g_createThread;
decltype(&_beginthreadex) g_beginThreadEx;
decltype(&CreateEventW) g_createEventW;
decltype(&CreateEventA) g_createEventA;
decltype(&CreateSemaphoreA) g_createSemaphoreA;
decltype(&DuplicateHandle) g_duplicateHandle;

HFONT WINAPI CountCreateFontIndirect(const LOGFONTW* font) {
    // The creating wrappers share this shape: call the real function, record the result, return it
    // unchanged. The module sees the same values with or without counting.
    const HFONT made = g_createFontIndirect(font);
    Made(ObjectKind::Font, made);
    return made;
}
HPEN WINAPI CountCreatePen(int style, int width, COLORREF color) {
    const HPEN made = g_createPen(style, width, color);
    Made(ObjectKind::Pen, made);
    return made;
}
HBRUSH WINAPI CountCreateSolidBrush(COLORREF color) {
    const HBRUSH made = g_createSolidBrush(color);
    Made(ObjectKind::Brush, made);
    return made;
}
HBITMAP WINAPI CountCreateCompatibleBitmap(HDC dc, int width, int height) {
    const HBITMAP made = g_createCompatibleBitmap(dc, width, height);
    Made(ObjectKind::Bitmap, made);
    return made;
}
HDC WINAPI CountCreateCompatibleDc(HDC dc) {
    const HDC made = g_createCompatibleDc(dc);
    Made(ObjectKind::DeviceContext, made);
    return made;
}
BOOL WINAPI CountDeleteDc(HDC dc) {
    // A release is counted when it is attempted, whatever the real call returns.
    Released(ObjectKind::DeviceContext, dc);
    return g_deleteDc(dc);
}
BOOL WINAPI CountDeleteObject(HGDIOBJ object) {
    if (object != nullptr) {
        // Asked before the real deletion, while the object type can still be read.
        const ObjectKind kind = GdiKind(object);
        bool found = Remove(kind, object);
        // The reported kind may differ from the one recorded at creation, for instance OtherGdi
        // for a handle that is no longer valid. The other GDI kinds are therefore searched before
        // the release is called stray.
        for (ObjectKind other : {ObjectKind::Font, ObjectKind::Pen, ObjectKind::Brush,
                                 ObjectKind::Bitmap, ObjectKind::OtherGdi}) {
            if (!found && other != kind)
                found = Remove(other, object);
        }
        if (!found)
            InterlockedIncrement(&g_stray[static_cast<int>(kind)]);
    }
    return g_deleteObject(object);
}
HBITMAP WINAPI CountLoadBitmap(HINSTANCE instance, LPCWSTR name) {
    const HBITMAP made = g_loadBitmap(instance, name);
    Made(ObjectKind::Bitmap, made);
    return made;
}
HICON WINAPI CountLoadIcon(HINSTANCE instance, LPCWSTR name) {
    const HICON made = g_loadIcon(instance, name);
    // LoadIconW gives the same handle when the same icon is loaded again, so two loads leave two
    // entries.
    Made(ObjectKind::Icon, made);
    return made;
}
BOOL WINAPI CountDestroyIcon(HICON icon) {
    Released(ObjectKind::Icon, icon);
    return g_destroyIcon(icon);
}
HDC WINAPI CountGetDc(HWND window) {
    const HDC made = g_getDc(window);
    // Window contexts share a kind with memory contexts, so ReleaseDC and DeleteDC draw on the
    // same set.
    Made(ObjectKind::DeviceContext, made);
    return made;
}
HDC WINAPI CountGetWindowDc(HWND window) {
    const HDC made = g_getWindowDc(window);
    Made(ObjectKind::DeviceContext, made);
    return made;
}
int WINAPI CountReleaseDc(HWND window, HDC dc) {
    Released(ObjectKind::DeviceContext, dc);
    return g_releaseDc(window, dc);
}
HDC WINAPI CountBeginPaint(HWND window, LPPAINTSTRUCT paint) {
    const HDC made = g_beginPaint(window, paint);
    // Paint contexts have a kind of their own, so one that is open is not mistaken for a context
    // from GetDC.
    Made(ObjectKind::PaintSession, made);
    return made;
}
BOOL WINAPI CountEndPaint(HWND window, const PAINTSTRUCT* paint) {
    // EndPaint receives the context only inside the structure. A null structure is passed on
    // without counting anything.
    Released(ObjectKind::PaintSession, paint != nullptr ? paint->hdc : nullptr);
    return g_endPaint(window, paint);
}
HBITMAP WINAPI CountShLoadDibBitmap(LPCWSTR file) {
    const HBITMAP made = g_shLoadDibBitmap(file);
    Made(ObjectKind::Bitmap, made);
    return made;
}
LONG WINAPI CountRegCreate(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR cls, DWORD options,
                           REGSAM sam, const SECURITY_ATTRIBUTES* security, PHKEY result,
                           LPDWORD disposition) {
    const LONG status =
        g_regCreate(root, path, reserved, cls, options, sam,
                    const_cast<SECURITY_ATTRIBUTES*>(security), result, disposition);
    // The key is read only after success, as the result is not meaningful otherwise.
    if (status == ERROR_SUCCESS && result != nullptr)
        Made(ObjectKind::RegistryKey, *result);
    return status;
}
LONG WINAPI CountRegOpen(HKEY root, LPCWSTR path, DWORD options, REGSAM sam, PHKEY result) {
    const LONG status = g_regOpen(root, path, options, sam, result);
    if (status == ERROR_SUCCESS && result != nullptr)
        Made(ObjectKind::RegistryKey, *result);
    return status;
}
LONG WINAPI CountRegClose(HKEY key) {
    // Predefined roots such as HKEY_LOCAL_MACHINE are not made by these functions, so closing one
    // counts as stray.
    Released(ObjectKind::RegistryKey, key);
    return g_regClose(key);
}
template <int N>
HANDLE WINAPI CountCreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                              DWORD disposition, DWORD flags, HANDLE templateFile) {
    const HANDLE made = g_createFile[N](name, access, share, sa, disposition, flags, templateFile);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, which is not null and would otherwise
    // be recorded as a live file.
    if (made != INVALID_HANDLE_VALUE)
        Made(ObjectKind::File, made);
    return made;
}
// A handle closed is looked for among every kind that CloseHandle ends.
template <int N> BOOL WINAPI CountCloseHandle(HANDLE handle) {
    // The search stops at the first kind that holds the handle. An unknown handle has no kind to
    // be charged to, so it is counted under OtherHandle.
    if (handle != nullptr && !Remove(ObjectKind::File, handle) &&
        !Remove(ObjectKind::ThreadHandle, handle) && !Remove(ObjectKind::OtherHandle, handle))
        InterlockedIncrement(&g_stray[static_cast<int>(ObjectKind::OtherHandle)]);
    return g_closeHandle[N](handle);
}
HANDLE WINAPI CountCreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack,
                                LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                                LPDWORD id) {
    const HANDLE made = g_createThread(sa, stack, start, parameter, flags, id);
    // A thread is recorded twice: its handle lives until it is closed, the running thread until it
    // ends. Closing the handle early thus clears only the first record.
    Made(ObjectKind::ThreadHandle, made);
    FollowThread(made);
    return made;
}
uintptr_t __cdecl CountBeginThreadEx(void* security, unsigned stack,
                                     unsigned(__stdcall* start)(void*), void* parameter,
                                     unsigned flags, unsigned* id) {
    const uintptr_t made = g_beginThreadEx(security, stack, start, parameter, flags, id);
    // _beginthreadex returns 0 on failure, which becomes a null handle and is not counted.
    Made(ObjectKind::ThreadHandle, reinterpret_cast<HANDLE>(made));
    FollowThread(reinterpret_cast<HANDLE>(made));
    return made;
}
HANDLE WINAPI CountCreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL initial, LPCWSTR name) {
    // What is counted is the handle, not the event: opening an existing name again gives another
    // handle that needs its own close.
    const HANDLE made = g_createEventW(sa, manual, initial, name);
    Made(ObjectKind::OtherHandle, made);
    return made;
}
HANDLE WINAPI CountCreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL initial, LPCSTR name) {
    const HANDLE made = g_createEventA(sa, manual, initial, name);
    Made(ObjectKind::OtherHandle, made);
    return made;
}
HANDLE WINAPI CountCreateSemaphoreA(LPSECURITY_ATTRIBUTES sa, LONG initial, LONG maximum,
                                    LPCSTR name) {
    const HANDLE made = g_createSemaphoreA(sa, initial, maximum, name);
    Made(ObjectKind::OtherHandle, made);
    return made;
}
BOOL WINAPI CountDuplicateHandle(HANDLE fromProcess, HANDLE source, HANDLE toProcess,
                                 LPHANDLE target, DWORD access, BOOL inherit, DWORD options) {
    const BOOL done =
        g_duplicateHandle(fromProcess, source, toProcess, target, access, inherit, options);
    // A handle duplicated into another process belongs to that process, so it is not counted here.
    // Comparing process ids also works for the pseudo-handle that GetCurrentProcess returns.
    if (done && target != nullptr && GetProcessId(toProcess) == GetCurrentProcessId())
        Made(ObjectKind::OtherHandle, *target);
    return done;
}

// One import to replace: where it is found, the wrapper to put there and the variable that keeps
// the function found before.
struct Counted {
    const char* dll;
    const char* function;
    void* wrapper;
    void** original;
};

template <typename F> void* Wrapper(F f) {
    return reinterpret_cast<void*>(f);
}
// Lets one table address saved functions of different types. The constructor writes them as plain
// pointers and the wrappers call them through their true types.
template <typename F> void** Original(F* slot) {
    return reinterpret_cast<void**>(slot);
}

// The kernel functions are found in both the CE kernel's stand-in and the desktop's kernel.
const Counted kCounted[] = {
    {"GDI32.dll", "CreateFontIndirectW", Wrapper(&CountCreateFontIndirect),
     Original(&g_createFontIndirect)},
    {"GDI32.dll", "CreatePen", Wrapper(&CountCreatePen), Original(&g_createPen)},
    {"GDI32.dll", "CreateSolidBrush", Wrapper(&CountCreateSolidBrush),
     Original(&g_createSolidBrush)},
    {"GDI32.dll", "CreateCompatibleBitmap", Wrapper(&CountCreateCompatibleBitmap),
     Original(&g_createCompatibleBitmap)},
    {"GDI32.dll", "CreateCompatibleDC", Wrapper(&CountCreateCompatibleDc),
     Original(&g_createCompatibleDc)},
    {"GDI32.dll", "DeleteDC", Wrapper(&CountDeleteDc), Original(&g_deleteDc)},
    {"GDI32.dll", "DeleteObject", Wrapper(&CountDeleteObject), Original(&g_deleteObject)},
    {"USER32.dll", "LoadBitmapW", Wrapper(&CountLoadBitmap), Original(&g_loadBitmap)},
    {"USER32.dll", "LoadIconW", Wrapper(&CountLoadIcon), Original(&g_loadIcon)},
    {"USER32.dll", "DestroyIcon", Wrapper(&CountDestroyIcon), Original(&g_destroyIcon)},
    {"USER32.dll", "GetDC", Wrapper(&CountGetDc), Original(&g_getDc)},
    {"USER32.dll", "GetWindowDC", Wrapper(&CountGetWindowDc), Original(&g_getWindowDc)},
    {"USER32.dll", "ReleaseDC", Wrapper(&CountReleaseDc), Original(&g_releaseDc)},
    {"USER32.dll", "BeginPaint", Wrapper(&CountBeginPaint), Original(&g_beginPaint)},
    {"USER32.dll", "EndPaint", Wrapper(&CountEndPaint), Original(&g_endPaint)},
    {"aygshell.dll", "SHLoadDIBitmap", Wrapper(&CountShLoadDibBitmap),
     Original(&g_shLoadDibBitmap)},
    {"ADVAPI32.dll", "RegCreateKeyExW", Wrapper(&CountRegCreate), Original(&g_regCreate)},
    {"ADVAPI32.dll", "RegOpenKeyExW", Wrapper(&CountRegOpen), Original(&g_regOpen)},
    {"ADVAPI32.dll", "RegCloseKey", Wrapper(&CountRegClose), Original(&g_regClose)},
    {"coredll.dll", "CreateFileW", Wrapper(&CountCreateFile<0>), Original(&g_createFile[0])},
    {"KERNEL32.dll", "CreateFileW", Wrapper(&CountCreateFile<1>), Original(&g_createFile[1])},
    {"coredll.dll", "CloseHandle", Wrapper(&CountCloseHandle<0>), Original(&g_closeHandle[0])},
    {"KERNEL32.dll", "CloseHandle", Wrapper(&CountCloseHandle<1>), Original(&g_closeHandle[1])},
    {"KERNEL32.dll", "CreateThread", Wrapper(&CountCreateThread), Original(&g_createThread)},
    {"msvcrt.dll", "_beginthreadex", Wrapper(&CountBeginThreadEx), Original(&g_beginThreadEx)},
    {"KERNEL32.dll", "CreateEventW", Wrapper(&CountCreateEventW), Original(&g_createEventW)},
    {"KERNEL32.dll", "CreateEventA", Wrapper(&CountCreateEventA), Original(&g_createEventA)},
    {"KERNEL32.dll", "CreateSemaphoreA", Wrapper(&CountCreateSemaphoreA),
     Original(&g_createSemaphoreA)},
    {"KERNEL32.dll", "DuplicateHandle", Wrapper(&CountDuplicateHandle),
     Original(&g_duplicateHandle)},
};

// Forgets all counts and handles. The wrappers must not be running on other threads meanwhile,
// because the slots are cleared with plain writes.
void ClearTables() {
    for (int k = 0; k < kObjectKinds; ++k) {
        HandleTable& t = g_tables[k];
        // These slots hold the counter's own duplicates, so they must be closed and not merely
        // forgotten. The handles in the other tables belong to the module and stay untouched.
        if (static_cast<ObjectKind>(k) == ObjectKind::RunningThread) {
            for (LONG i = 0; i < t.high; ++i) {
                if (const LONG own = InterlockedExchange(&t.slot[i], 0))
                    OwnClose(reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(own)));
            }
        }
        for (LONG i = 0; i < kSlots; ++i)
            t.slot[i] = 0;
        t.high = 0;
        t.overflow = 0;
        g_made[k] = 0;
        g_stray[k] = 0;
    }
    g_windowsLeftAtThreadEnd = 0;
}

HWND WindowOf(LONG value) {
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(value));
}

// The input method window that the system gives a thread with its first window, and takes
// away with its last, is nobody's to destroy.
bool IsSystemWindow(HWND window) {
    // A longer class name is cut to 15 characters and so cannot be taken for the three-letter one.
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    return lstrcmpiW(name, L"IME") == 0;
}

LRESULT CALLBACK WatchWindows(int code, WPARAM wParam, LPARAM lParam) {
    const auto window = reinterpret_cast<HWND>(wParam);
    // The hook runs in the course of window creation, with the new window's handle in wParam.
    if (code == HCBT_CREATEWND && !IsSystemWindow(window))
        Made(ObjectKind::Window, window);
    else if (code == HCBT_DESTROYWND)
        Remove(ObjectKind::Window, window);
    // The result must be passed on, since a nonzero return from this hook would forbid the
    // creation or destruction.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int Census::totalLive() const {
    int n = 0;
    for (int v : live)
        n += v;
    return n;
}

int Census::totalStray() const {
    int n = 0;
    for (int v : strayReleases)
        n += v;
    return n;
}

LiveObjects::LiveObjects(HMODULE module) {
    // Must come before the first patch, because a wrapper can record an object as soon as it is in
    // place.
    ClearTables();
    for (const Counted& c : kCounted) {
        // A function the module does not import gives an inactive patch and is left out of
        // counted(). The saved function is set just after the slot is replaced, so the module must
        // not call these functions from other threads during construction.
        auto patch = std::make_unique<ImportPatch>(module, c.dll, c.function, c.wrapper);
        if (!patch->active())
            continue;
        *c.original = patch->original<void*>();
        patches_.push_back(std::move(patch));
        counted_.push_back(c.function);
    }
}

LiveObjects::~LiveObjects() {
    // Removing the patches one by one from the end fixes the order, which the vector's own
    // destructor does not promise.
    while (!patches_.empty())
        patches_.pop_back(); // the last installed is put back first
    // Comes after the patches are gone, so no wrapper can add entries again. It also closes the
    // thread handles still held.
    ClearTables();
}

std::vector<const char*> LiveObjects::counted() const {
    return counted_;
}

// Although const, this tidies the global tables: threads and windows found to be gone lose their
// slots.
Census LiveObjects::census() const {
    Census c;
    for (int k = 0; k < kObjectKinds; ++k) {
        const auto kind = static_cast<ObjectKind>(k);
        switch (kind) {
        case ObjectKind::RunningThread:
            c.live[k] = Sweep(kind, [](LONG own) {
                const auto handle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(own));
                // A thread handle is signalled once the thread has ended, and the zero timeout
                // makes this a check without waiting. The duplicate is closed only then, and the
                // sweep frees its slot.
                if (WaitForSingleObject(handle, 0) != WAIT_OBJECT_0)
                    return false;
                OwnClose(handle);
                return true;
            });
            break;
        case ObjectKind::Window:
            // Windows that went away without the hook seeing it are dropped here. Those left
            // behind by an ended watch are added as a number, as their handles can no longer be
            // tested.
            c.live[k] = Sweep(kind, [](LONG value) { return !IsWindow(WindowOf(value)); }) +
                        g_windowsLeftAtThreadEnd;
            break;
        default:
            // The remaining kinds leave their table only through a counted release, so nothing is
            // dropped here.
            c.live[k] = Sweep(kind, [](LONG) { return false; });
            break;
        }
        c.made[k] = g_made[k];
        c.strayReleases[k] = g_stray[k];
    }
    return c;
}

// Starts a new count while the patches stay in place. Objects made earlier are forgotten, so
// releasing one of them afterwards counts as stray.
void LiveObjects::reset() {
    // Threads and windows are followed by their state, not by releases: they stay followed.
    for (int k = 0; k < kObjectKinds; ++k) {
        const auto kind = static_cast<ObjectKind>(k);
        g_made[k] = 0;
        g_stray[k] = 0;
        if (kind == ObjectKind::RunningThread || kind == ObjectKind::Window)
            continue;
        HandleTable& t = g_tables[k];
        // The value of high is left as it is; Insert reuses the emptied slots below it.
        for (LONG i = 0; i < t.high; ++i)
            t.slot[i] = 0;
        t.overflow = 0;
    }
    g_windowsLeftAtThreadEnd = 0;
}

WindowWatch::WindowWatch()
    : hook_(SetWindowsHookExW(WH_CBT, WatchWindows, nullptr, GetCurrentThreadId())) {}

// Must run on the thread that created the watch, because the current thread id decides which
// windows are its own. Windows this thread still has open move from the table to the counter;
// otherwise they would vanish from the census when the system destroys them at the thread's end.
WindowWatch::~WindowWatch() {
    if (hook_ != nullptr)
        UnhookWindowsHookEx(hook_);
    const DWORD self = GetCurrentThreadId();
    HandleTable& t = Table(ObjectKind::Window);
    for (LONG i = 0; i < t.high; ++i) {
        const LONG value = t.slot[i];
        const HWND window = WindowOf(value);
        if (value == 0)
            continue;
        // A live window of another thread is left in the table, where census() goes on testing it.
        if (IsWindow(window) && GetWindowThreadProcessId(window, nullptr) != self)
            continue;
        // The slot is emptied in either case, but only a window that still exists counts as left
        // behind. One already destroyed is simply forgotten.
        if (InterlockedCompareExchange(&t.slot[i], 0, value) == value && IsWindow(window))
            InterlockedIncrement(&g_windowsLeftAtThreadEnd);
    }
}

} // namespace testing_support
