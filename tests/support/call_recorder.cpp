#include "call_recorder.h"

#include "import_patch.h"
#include "platform/desktop.h"

#include "aygshell.h"
#include "coredll.h"
#include "qex3gvt.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

namespace testing_support {

struct CallRecorder::State {
    struct Entry {
        std::string line;
    };
    CRITICAL_SECTION lock;
    std::vector<Entry> entries;
    std::map<const void*, std::string> names;
    std::map<char, int> counters;
    std::map<DWORD, std::string> threads; // recorded threads other than the owner
    DWORD owner = GetCurrentThreadId();
    struct Failure {
        std::string call;
        LONG result;
        int remaining; // negative: every time
    };
    std::vector<Failure> failures;
    std::function<LONG(const std::string&)> keyRule;
    bool sheetScripted = false;
    INT_PTR sheetResult = 0;
    bool boxesScripted = false;
    std::vector<int> boxAnswers; // the next box's answer last
    bool holdWaits = false;
    HANDLE grown = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE passes = CreateSemaphoreW(nullptr, 0, 1 << 20, nullptr);
    std::vector<std::unique_ptr<ImportPatch>> patches;

    bool recording = true;

    State() { InitializeCriticalSection(&lock); }
};

namespace {

// The latest recorder's state. A state outlives its recorder: a hook that a thread is still
// inside when its recorder goes (a blink thread held in a pause) finishes on it unrecorded.
CallRecorder::State* g_state = nullptr;

class Locked {
  public:
    Locked() : state_(g_state) { EnterCriticalSection(&state_->lock); }
    ~Locked() { LeaveCriticalSection(&state_->lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    CallRecorder::State* state_;
};

std::string Format(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string Quoted(const wchar_t* text) {
    if (text == nullptr)
        return "null";
    std::string out = "\"";
    for (; *text != 0; ++text)
        out += *text < 128 ? std::string(1, static_cast<char>(*text)) : Format("\\x%04x", *text);
    return out + "\"";
}

std::string NameOf(const void* handle) {
    if (handle == HKEY_LOCAL_MACHINE)
        return "HKLM";
    if (handle == HKEY_CURRENT_USER)
        return "HKCU";
    if (handle == nullptr)
        return "null";
    if (handle == INVALID_HANDLE_VALUE)
        return "invalid";
    Locked locked;
    const auto found = g_state->names.find(handle);
    return found != g_state->names.end() ? found->second : "ptr";
}

std::string Assign(const void* handle, char prefix) {
    Locked locked;
    std::string name = prefix + std::to_string(++g_state->counters[prefix]);
    g_state->names[handle] = name;
    return name;
}

// Recorded calls in progress on this thread that may send windows messages: calls made while
// one is in progress are indented, two spaces a level.
thread_local int t_depth = 0;

class Nested {
  public:
    Nested() { ++t_depth; }
    ~Nested() { --t_depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

// The index of the call's line, or -1 when this thread's calls are not recorded.
long Begin(const std::string& call) {
    const DWORD thread = GetCurrentThreadId();
    Locked locked;
    if (!g_state->recording)
        return -1;
    std::string line;
    if (thread != g_state->owner) {
        const auto found = g_state->threads.find(thread);
        if (found == g_state->threads.end())
            return -1;
        line = found->second + ": ";
    }
    line += std::string(2 * static_cast<size_t>(t_depth), ' ');
    g_state->entries.push_back({line + call});
    SetEvent(g_state->grown);
    return static_cast<long>(g_state->entries.size() - 1);
}

void End(long index, const std::string& result) {
    Locked locked;
    if (index < 0 || !g_state->recording)
        return;
    g_state->entries[static_cast<size_t>(index)].line += " = " + result;
}

// A key call's failure by the test's rule.
bool KeyFails(const std::string& call, LONG& result) {
    std::function<LONG(const std::string&)> rule;
    {
        Locked locked;
        rule = g_state->keyRule;
    }
    if (!rule)
        return false;
    result = rule(call);
    return result != ERROR_SUCCESS;
}

bool Fails(const std::string& call, LONG& result) {
    Locked locked;
    for (auto& f : g_state->failures) {
        if (f.call == call && f.remaining != 0) {
            if (f.remaining > 0)
                --f.remaining;
            result = f.result;
            return true;
        }
    }
    return false;
}

std::string ErrorOr(LONG error, const std::string& success) {
    return error == ERROR_SUCCESS ? success : std::to_string(error);
}

// --- the registry

decltype(&RegCreateKeyExW) g_regCreate;
decltype(&RegOpenKeyExW) g_regOpen;
decltype(&RegQueryValueExW) g_regQuery;
decltype(&RegSetValueExW) g_regSet;
decltype(&RegDeleteValueW) g_regDelete;
decltype(&RegCloseKey) g_regClose;
decltype(&RegFlushKey) g_regFlush;
decltype(&RegistryGetDWORD) g_registryGetDword;

std::string AccessOf(REGSAM sam) {
    return sam == desktop::kRegistryAccess ? "" : Format(", access 0x%lx", sam);
}

LONG WINAPI RecordRegCreateKeyExW(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR cls,
                                  DWORD options, REGSAM sam, LPSECURITY_ATTRIBUTES security,
                                  PHKEY result, LPDWORD disposition) {
    std::string call = "RegCreateKeyExW(" + NameOf(root) + ", " + Quoted(path);
    if (reserved != 0)
        call += Format(", reserved %lu", reserved);
    if (cls == nullptr || cls[0] != 0)
        call += ", class " + Quoted(cls);
    if (options != 0)
        call += Format(", options %lu", options);
    call += AccessOf(sam);
    if (security != nullptr)
        call += ", security";
    if (disposition == nullptr)
        call += ", no disposition";
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error) || KeyFails(call, error);
    const long line = Begin(call);
    if (!failed)
        error = g_regCreate(root, path, reserved, cls, options, sam, security, result, disposition);
    End(line, ErrorOr(error, error == ERROR_SUCCESS ? Assign(*result, 'k') : ""));
    return error;
}

LONG WINAPI RecordRegOpenKeyExW(HKEY root, LPCWSTR path, DWORD options, REGSAM sam, PHKEY result) {
    std::string call = "RegOpenKeyExW(" + NameOf(root) + ", " + Quoted(path);
    if (options != 0)
        call += Format(", options %lu", options);
    call += AccessOf(sam) + ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error) || KeyFails(call, error);
    const long line = Begin(call);
    if (!failed)
        error = g_regOpen(root, path, options, sam, result);
    End(line, ErrorOr(error, error == ERROR_SUCCESS ? Assign(*result, 'k') : ""));
    return error;
}

LONG WINAPI RecordRegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type,
                                   LPBYTE data, LPDWORD size) {
    std::string call = "RegQueryValueExW(" + NameOf(key) + ", " + Quoted(name);
    call += data == nullptr   ? ", no buffer"
            : size == nullptr ? ", no size"
                              : Format(", %lu", *size);
    if (reserved != nullptr)
        call += ", reserved";
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    const long line = Begin(call);
    if (!failed)
        error = g_regQuery(key, name, reserved, type, data, size);
    End(line, std::to_string(error));
    return error;
}

LONG WINAPI RecordRegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type,
                                 const BYTE* data, DWORD size) {
    std::string call = "RegSetValueExW(" + NameOf(key) + ", " + Quoted(name);
    if (reserved != 0)
        call += Format(", reserved %lu", reserved);
    if (type == REG_DWORD && size == 4 && data != nullptr) {
        DWORD value;
        std::memcpy(&value, data, 4);
        call += Format(", REG_DWORD, 4, %lu)", value);
    } else if (type == REG_SZ && data != nullptr) {
        call +=
            Format(", REG_SZ, %lu, ", size) + Quoted(reinterpret_cast<const wchar_t*>(data)) + ")";
    } else {
        call += Format(", type %lu, %lu)", type, size);
    }
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    Begin(call);
    return failed ? error : g_regSet(key, name, reserved, type, data, size);
}

LONG WINAPI RecordRegDeleteValueW(HKEY key, LPCWSTR name) {
    Begin("RegDeleteValueW(" + NameOf(key) + ", " + Quoted(name) + ")");
    return g_regDelete(key, name);
}

LONG WINAPI RecordRegCloseKey(HKEY key) {
    Begin("RegCloseKey(" + NameOf(key) + ")");
    return g_regClose(key);
}

LONG WINAPI RecordRegFlushKey(HKEY key) {
    Begin("RegFlushKey(" + NameOf(key) + ")");
    return g_regFlush(key);
}

HRESULT WINAPI RecordRegistryGetDWORD(HKEY root, LPCWSTR subkey, LPCWSTR name, DWORD* value) {
    std::string call =
        "RegistryGetDWORD(" + NameOf(root) + ", " + Quoted(subkey) + ", " + Quoted(name);
    if (value == nullptr)
        call += ", no value";
    else if (*value != 0)
        call += Format(", value not cleared (%lu)", *value);
    call += ")";
    Begin(call);
    return g_registryGetDword(root, subkey, name, value);
}

// --- the LED and its blink thread

decltype(&CreateFileW) g_createFile;
decltype(&DeviceIoControl) g_deviceIoControl;
decltype(&CloseHandle) g_closeHandle;
decltype(&CreateThread) g_createThread;
decltype(&CreateEventW) g_createEvent;
decltype(&SetEvent) g_setEvent;
decltype(&WaitForSingleObject) g_waitForSingleObject;
decltype(&Sleep) g_sleep;
decltype(&GetExitCodeThread) g_getExitCodeThread;
decltype(&TerminateThread) g_terminateThread;

HANDLE WINAPI RecordCreateFileW(LPCWSTR name, DWORD access, DWORD share,
                                LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                HANDLE templateFile) {
    std::string call = "CreateFileW(" + Quoted(name);
    if (access != (GENERIC_READ | GENERIC_WRITE))
        call += Format(", access 0x%lx", access);
    if (share != (FILE_SHARE_READ | FILE_SHARE_WRITE))
        call += Format(", share %lu", share);
    if (security != nullptr)
        call += ", security";
    if (disposition != OPEN_EXISTING)
        call += Format(", disposition %lu", disposition);
    if (flags != 0)
        call += Format(", flags 0x%lx", flags);
    if (templateFile != nullptr)
        call += ", template";
    call += ")";
    const long line = Begin(call);
    const HANDLE file =
        g_createFile(name, access, share, security, disposition, flags, templateFile);
    End(line, file == INVALID_HANDLE_VALUE ? "invalid" : Assign(file, 'f'));
    return file;
}

BOOL WINAPI RecordDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                  DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped) {
    std::string call = "DeviceIoControl(" + NameOf(device);
    if (code != 0x80020004)
        call += Format(", code 0x%lx", code);
    if (in != nullptr && inSize == 20) {
        DWORD words[5];
        std::memcpy(words, in, sizeof words);
        call += Format(", 0x%08lx", words[0]);
        if (words[1] != 0 || words[2] != 0 || words[3] != 0 || words[4] != 0)
            call += Format(" %lx %lx %lx %lx", words[1], words[2], words[3], words[4]);
    } else {
        call += Format(", %lu bytes in", inSize);
    }
    if (out != nullptr || outSize != 0)
        call += ", output";
    if (overlapped != nullptr)
        call += ", overlapped";
    Begin(call + ")");
    return g_deviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
}

BOOL WINAPI RecordCloseHandle(HANDLE handle) {
    Begin("CloseHandle(" + NameOf(handle) + ")");
    return g_closeHandle(handle);
}

HANDLE WINAPI RecordCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                                 LPTHREAD_START_ROUTINE start, LPVOID argument, DWORD flags,
                                 LPDWORD id) {
    std::string call = "CreateThread(";
    if (security != nullptr)
        call += "security, ";
    if (stack != 0)
        call += Format("stack %lu, ", static_cast<unsigned long>(stack));
    if (argument != nullptr)
        call += "argument, ";
    if (flags != 0)
        call += Format("flags 0x%lx, ", flags);
    if (id == nullptr)
        call += "no id, ";
    if (call.back() == ' ')
        call.resize(call.size() - 2);
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    const long line = Begin(call);
    if (failed) {
        End(line, "null");
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    // Started suspended so that its calls are known as its own from the first.
    DWORD threadId = 0;
    const HANDLE thread =
        g_createThread(security, stack, start, argument, flags | CREATE_SUSPENDED, &threadId);
    if (id != nullptr)
        *id = threadId;
    if (thread == nullptr) {
        End(line, "null");
        return thread;
    }
    const std::string name = Assign(thread, 't');
    {
        Locked locked;
        g_state->threads[threadId] = name;
    }
    End(line, name);
    if ((flags & CREATE_SUSPENDED) == 0)
        ResumeThread(thread);
    return thread;
}

HANDLE WINAPI RecordCreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial,
                                 LPCWSTR name) {
    std::string call =
        Format("CreateEventW(%s, %s", manual ? "manual" : "auto", initial ? "set" : "unset");
    if (security != nullptr)
        call += ", security";
    if (name != nullptr)
        call += ", " + Quoted(name);
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    const long line = Begin(call);
    if (failed) {
        End(line, "null");
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    const HANDLE event = g_createEvent(security, manual, initial, name);
    End(line, event == nullptr ? "null" : Assign(event, 'e'));
    return event;
}

BOOL WINAPI RecordSetEvent(HANDLE event) {
    Begin("SetEvent(" + NameOf(event) + ")");
    return g_setEvent(event);
}

std::string WaitResult(DWORD result) {
    switch (result) {
    case WAIT_OBJECT_0:
        return "signalled";
    case WAIT_TIMEOUT:
        return "timeout";
    default:
        return Format("0x%lx", result);
    }
}

// Held timed waits end by their object, or by a pass, or after this long as a real timeout.
constexpr DWORD kHeldWaitLimitMs = 10000;

DWORD WINAPI RecordWaitForSingleObject(HANDLE object, DWORD timeout) {
    const long line =
        Begin("WaitForSingleObject(" + NameOf(object) + ", " +
              (timeout == INFINITE ? std::string("INFINITE") : std::to_string(timeout)) + ")");
    bool hold = false;
    HANDLE passes = nullptr;
    if (line >= 0 && timeout != 0 && timeout != INFINITE) {
        Locked locked;
        hold = g_state->holdWaits;
        passes = g_state->passes;
    }
    DWORD result;
    if (hold) {
        const HANDLE objects[] = {object, passes};
        result = WaitForMultipleObjects(2, objects, FALSE, kHeldWaitLimitMs);
        if (result == WAIT_OBJECT_0 + 1)
            result = WAIT_TIMEOUT;
    } else {
        result = g_waitForSingleObject(object, timeout);
    }
    End(line, WaitResult(result));
    return result;
}

void WINAPI RecordSleep(DWORD milliseconds) {
    Begin(Format("Sleep(%lu)", milliseconds));
    g_sleep(milliseconds);
}

BOOL WINAPI RecordGetExitCodeThread(HANDLE thread, LPDWORD code) {
    const long line = Begin("GetExitCodeThread(" + NameOf(thread) + ")");
    const BOOL ok = g_getExitCodeThread(thread, code);
    End(line, ok ? Format("%lu", *code) : "failed");
    return ok;
}

BOOL WINAPI RecordTerminateThread(HANDLE thread, DWORD code) {
    Begin("TerminateThread(" + NameOf(thread) + Format(", %lu)", code));
    return g_terminateThread(thread, code);
}

// --- the service module's loader

decltype(&LoadLibraryW) g_loadLibrary;
decltype(&GetProcAddress) g_getProcAddress;
decltype(&FreeLibrary) g_freeLibrary;

HMODULE WINAPI RecordLoadLibraryW(LPCWSTR name) {
    const long line = Begin("LoadLibraryW(" + Quoted(name) + ")");
    const HMODULE module = g_loadLibrary(name);
    End(line, module == nullptr ? "null" : Assign(module, 'm'));
    return module;
}

// The service module's entry points, called through what the recorded GetProcAddress handed
// out: the module's own, and recorded while a recorder records. Only the version's result is
// shown; callers look at no other.
using RequestEntry = DWORD(WINAPI*)(VTServiceRequest*);
using PlainEntry = DWORD(WINAPI*)();
RequestEntry g_serviceGetCF;
RequestEntry g_serviceSetCF;
PlainEntry g_serviceSSCancel;
PlainEntry g_serviceGetVersion;

std::string ConditionOf(const VTServiceCondition& c) {
    return Format("[%d %d ", c.bSelect, c.bActive) + Quoted(c.szNumber) + "]";
}

std::string RequestOf(const VTServiceRequest* r) {
    if (r == nullptr)
        return "null";
    return NameOf(r->hwndNotify) + Format(", %u, ", r->uNotifyMsg) + ConditionOf(r->allCalls) +
           " " + ConditionOf(r->busy) + " " + ConditionOf(r->noAnswer) +
           Format(" %lu ", r->dwNoReplyTime) + ConditionOf(r->unavailable);
}

DWORD WINAPI RecordServiceGetCF(VTServiceRequest* request) {
    Begin("QEX3GVT_GetCF(" + RequestOf(request) + ")");
    return g_serviceGetCF(request);
}

DWORD WINAPI RecordServiceSetCF(VTServiceRequest* request) {
    Begin("QEX3GVT_SetCF(" + RequestOf(request) + ")");
    return g_serviceSetCF(request);
}

DWORD WINAPI RecordServiceSSCancel() {
    Begin("QEX3GVT_SSCancel()");
    return g_serviceSSCancel();
}

DWORD WINAPI RecordServiceGetVersion() {
    const long line = Begin("QEX3GVT_GetVersion()");
    const DWORD result = g_serviceGetVersion();
    End(line, Format("0x%lx", result));
    return result;
}

// The recording stand-in for a service entry point that was found, or the address itself.
FARPROC ServiceEntry(const std::string& name, FARPROC found) {
    const auto as = [](auto f) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
    };
    const auto to = [found](auto& entry) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
            reinterpret_cast<void (*)()>(found));
    };
    if (found == nullptr)
        return found;
    if (name == "QEX3GVT_GetCF") {
        to(g_serviceGetCF);
        return as(&RecordServiceGetCF);
    }
    if (name == "QEX3GVT_SetCF") {
        to(g_serviceSetCF);
        return as(&RecordServiceSetCF);
    }
    if (name == "QEX3GVT_SSCancel") {
        to(g_serviceSSCancel);
        return as(&RecordServiceSSCancel);
    }
    if (name == "QEX3GVT_GetVersion") {
        to(g_serviceGetVersion);
        return as(&RecordServiceGetVersion);
    }
    return found;
}

FARPROC WINAPI RecordGetProcAddress(HMODULE module, LPCSTR name) {
    const bool byName = !IS_INTRESOURCE(name);
    const std::string what =
        byName ? "\"" + std::string(name) + "\""
               : Format("#%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name)));
    const long line = Begin("GetProcAddress(" + NameOf(module) + ", " + what + ")");
    const FARPROC found = g_getProcAddress(module, name);
    End(line, found == nullptr ? "null" : "found");
    return line >= 0 && byName ? ServiceEntry(name, found) : found;
}

BOOL WINAPI RecordFreeLibrary(HMODULE module) {
    Begin("FreeLibrary(" + NameOf(module) + ")");
    return g_freeLibrary(module);
}

// --- the options sheet

decltype(&GetSystemMetrics) g_getSystemMetrics;
decltype(&GetDlgItem) g_getDlgItem;
decltype(&GetWindowLongW) g_getWindowLong;
decltype(&SetWindowLongW) g_setWindowLong;
decltype(&LoadStringW) g_loadString;
decltype(&SetWindowTextW) g_setWindowText;
decltype(&PostMessageW) g_postMessage;
decltype(&CallWindowProcW) g_callWindowProc;
decltype(&SHCreateMenuBar) g_shCreateMenuBar;
decltype(&PropertySheetW) g_propertySheet;

std::string IndexOf(int index) {
    switch (index) {
    case GWL_STYLE:
        return "GWL_STYLE";
    case GWL_WNDPROC:
        return "GWL_WNDPROC";
    default:
        return std::to_string(index);
    }
}

// A window long as a name when the test named it (a procedure), else in hexadecimal.
std::string LongOf(LONG value) {
    const std::string name = NameOf(reinterpret_cast<const void*>(static_cast<LONG_PTR>(value)));
    return name != "ptr" ? name : Format("0x%lx", static_cast<unsigned long>(value));
}

int WINAPI RecordGetSystemMetrics(int index) {
    const long line = Begin(Format("GetSystemMetrics(%d)", index));
    const int value = g_getSystemMetrics(index);
    End(line, std::to_string(value));
    return value;
}

HWND WINAPI RecordGetDlgItem(HWND dialog, int id) {
    const long line = Begin("GetDlgItem(" + NameOf(dialog) + Format(", %d)", id));
    const HWND item = g_getDlgItem(dialog, id);
    End(line, NameOf(item));
    return item;
}

LONG WINAPI RecordGetWindowLongW(HWND window, int index) {
    Begin("GetWindowLongW(" + NameOf(window) + ", " + IndexOf(index) + ")");
    return g_getWindowLong(window, index);
}

LONG WINAPI RecordSetWindowLongW(HWND window, int index, LONG value) {
    const long line = Begin("SetWindowLongW(" + NameOf(window) + ", " + IndexOf(index) + ", " +
                            LongOf(value) + ")");
    const Nested nested;
    const LONG previous = g_setWindowLong(window, index, value);
    if (index == GWL_WNDPROC)
        End(line, LongOf(previous));
    return previous;
}

int WINAPI RecordLoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    Begin("LoadStringW(" + NameOf(instance) + Format(", %u, %d)", id, size));
    return g_loadString(instance, id, buffer, size);
}

BOOL WINAPI RecordSetWindowTextW(HWND window, LPCWSTR text) {
    Begin("SetWindowTextW(" + NameOf(window) + ", " + Quoted(text) + ")");
    const Nested nested;
    return g_setWindowText(window, text);
}

std::string ParamOf(LPARAM value) {
    if (value == 0)
        return "0";
    const std::string name = NameOf(reinterpret_cast<const void*>(value));
    return name != "ptr" ? name : Format("0x%lx", static_cast<unsigned long>(value));
}

BOOL WINAPI RecordPostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Begin("PostMessageW(" + NameOf(window) +
          Format(", %u, %lu, ", message, static_cast<unsigned long>(wParam)) + ParamOf(lParam) +
          ")");
    return g_postMessage(window, message, wParam, lParam);
}

LRESULT WINAPI RecordCallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    Begin("CallWindowProcW(" + NameOf(reinterpret_cast<const void*>(procedure)) + ", " +
          NameOf(window) + Format(", %u, %lu, ", message, static_cast<unsigned long>(wParam)) +
          ParamOf(lParam) + ")");
    const Nested nested;
    return g_callWindowProc(procedure, window, message, wParam, lParam);
}

BOOL WINAPI RecordSHCreateMenuBar(SHMENUBARINFO* info) {
    std::string call =
        "SHCreateMenuBar(" + Format("%lu, ", info->cbSize) + NameOf(info->hwndParent) +
        Format(", 0x%lx, %u, ", info->dwFlags, info->nToolBarId) + NameOf(info->hInstRes);
    if (info->nBmpId != 0 || info->cBmpImages != 0 || info->hwndMB != nullptr || info->clrBk != 0)
        call += ", not cleared";
    Begin(call + ")");
    const Nested nested;
    return g_shCreateMenuBar(info);
}

INT_PTR WINAPI RecordPropertySheetW(LPCPROPSHEETHEADERW header) {
    std::string call = Format("PropertySheetW(%lu, 0x%lx, ", header->dwSize, header->dwFlags) +
                       NameOf(header->hwndParent) + ", " + NameOf(header->hInstance) + ", " +
                       Quoted(header->pszCaption) +
                       Format(", %u pages from %u, ", header->nPages, header->nStartPage) +
                       NameOf(reinterpret_cast<const void*>(header->pfnCallback));
    if (header->hIcon != nullptr)
        call += ", icon";
    bool scripted;
    INT_PTR result;
    {
        Locked locked;
        scripted = g_state->sheetScripted;
        result = g_state->sheetResult;
    }
    const long line = Begin(call + ")");
    const BYTE* page = reinterpret_cast<const BYTE*>(header->ppsp);
    for (UINT i = 0; i < header->nPages; ++i) {
        const auto* p = reinterpret_cast<const PROPSHEETPAGEW*>(page);
        Begin(
            Format("  page(%lu, 0x%lx, ", p->dwSize, p->dwFlags) + NameOf(p->hInstance) +
            Format(", %u, ", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(p->pszTemplate))) +
            NameOf(reinterpret_cast<const void*>(p->pfnDlgProc)) + ", " +
            (p->lParam == 0 ? std::string("0") : NameOf(reinterpret_cast<const void*>(p->lParam))) +
            ")");
        page += p->dwSize;
    }
    if (!scripted)
        result = g_propertySheet(header);
    End(line, Format("%ld", static_cast<long>(result)));
    return result;
}

// --- what a page or dialog sends and asks

decltype(&SendMessageW) g_sendMessage;
decltype(&SendDlgItemMessageW) g_sendDlgItemMessage;
decltype(&MoveWindow) g_moveWindow;
decltype(&MessageBoxW) g_messageBox;
decltype(&EndDialog) g_endDialog;

// A message's argument as a name, a number, or, an address that differs from run to run, "ptr".
std::string ArgumentOf(LPARAM value) {
    const std::string name = ParamOf(value);
    if (name.rfind("0x", 0) != 0)
        return name;
    const auto number = static_cast<unsigned long>(value);
    return number < 0x10000 ? std::to_string(number) : "ptr";
}

std::string MessageOf(UINT message, WPARAM wParam, LPARAM lParam) {
    return Format("%u, ", message) + ArgumentOf(static_cast<LPARAM>(wParam)) + ", " +
           ArgumentOf(lParam);
}

LRESULT WINAPI RecordSendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Begin("SendMessageW(" + NameOf(window) + ", " + MessageOf(message, wParam, lParam) + ")");
    const Nested nested;
    return g_sendMessage(window, message, wParam, lParam);
}

LRESULT WINAPI RecordSendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    Begin("SendDlgItemMessageW(" + NameOf(dialog) + Format(", %d, ", id) +
          MessageOf(message, wParam, lParam) + ")");
    const Nested nested;
    return g_sendDlgItemMessage(dialog, id, message, wParam, lParam);
}

BOOL WINAPI RecordMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    Begin("MoveWindow(" + NameOf(window) +
          Format(", %d, %d, %d, %d, %s)", x, y, width, height, repaint ? "repaint" : "no repaint"));
    const Nested nested;
    return g_moveWindow(window, x, y, width, height, repaint);
}

int WINAPI RecordMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    bool scripted;
    int answer = IDCANCEL;
    {
        Locked locked;
        scripted = g_state->boxesScripted;
        if (scripted && !g_state->boxAnswers.empty()) {
            answer = g_state->boxAnswers.back();
            g_state->boxAnswers.pop_back();
        } else if (scripted) {
            ADD_FAILURE() << "a message box beyond the answers given";
        }
    }
    const long line = Begin("MessageBoxW(" + NameOf(owner) + Format(", %u)", style));
    const Nested nested;
    if (!scripted)
        answer = g_messageBox(owner, text, caption, style);
    End(line, std::to_string(answer));
    return answer;
}

BOOL WINAPI RecordEndDialog(HWND dialog, INT_PTR result) {
    Begin("EndDialog(" + NameOf(dialog) + Format(", %ld)", static_cast<long>(result)));
    return g_endDialog(dialog, result);
}

// --- painting

decltype(&GetSysColor) g_getSysColor;
decltype(&BeginPaint) g_beginPaint;
decltype(&EndPaint) g_endPaint;
decltype(&GetClientRect) g_getClientRect;
decltype(&GetParent) g_getParent;
decltype(&GetWindowTextW) g_getWindowText;
decltype(&CreateFontIndirectW) g_createFontIndirect;
decltype(&CreateSolidBrush) g_createSolidBrush;
decltype(&CreatePen) g_createPen;
decltype(&SelectObject) g_selectObject;
decltype(&DeleteObject) g_deleteObject;
decltype(&FillRect) g_fillRect;
decltype(&MoveToEx) g_moveToEx;
decltype(&LineTo) g_lineTo;
decltype(&SetBkMode) g_setBkMode;
decltype(&SetTextColor) g_setTextColor;
decltype(&DrawTextW) g_drawText;

std::string RectOf(const RECT* r) {
    return r == nullptr ? "null" : Format("%ld %ld %ld %ld", r->left, r->top, r->right, r->bottom);
}

// A handle the test did not name, named on first sight with the prefix.
std::string NamedOr(const void* handle, char prefix) {
    const std::string name = NameOf(handle);
    return name != "ptr" ? name : Assign(handle, prefix);
}

DWORD WINAPI RecordGetSysColor(int index) {
    const long line = Begin(Format("GetSysColor(%d)", index));
    const DWORD colour = g_getSysColor(index);
    End(line, Format("0x%06lx", colour));
    return colour;
}

HDC WINAPI RecordBeginPaint(HWND window, PAINTSTRUCT* paint) {
    const long line = Begin("BeginPaint(" + NameOf(window) + ")");
    const HDC dc = g_beginPaint(window, paint);
    End(line, dc == nullptr ? "null" : Assign(dc, 'd'));
    return dc;
}

BOOL WINAPI RecordEndPaint(HWND window, const PAINTSTRUCT* paint) {
    Begin("EndPaint(" + NameOf(window) + ")");
    return g_endPaint(window, paint);
}

BOOL WINAPI RecordGetClientRect(HWND window, RECT* rect) {
    const long line = Begin("GetClientRect(" + NameOf(window) + ")");
    const BOOL ok = g_getClientRect(window, rect);
    End(line, ok ? RectOf(rect) : "failed");
    return ok;
}

HWND WINAPI RecordGetParent(HWND window) {
    const long line = Begin("GetParent(" + NameOf(window) + ")");
    const HWND parent = g_getParent(window);
    End(line, NameOf(parent));
    return parent;
}

int WINAPI RecordGetWindowTextW(HWND window, LPWSTR text, int size) {
    std::string call = "GetWindowTextW(" + NameOf(window) + Format(", %d", size);
    if (text != nullptr && size > 0 && text[0] != 0)
        call += ", buffer not cleared";
    Begin(call + ")");
    return g_getWindowText(window, text, size);
}

HFONT WINAPI RecordCreateFontIndirectW(const LOGFONTW* f) {
    std::string call =
        Format("CreateFontIndirectW(height %ld, weight %ld", f->lfHeight, f->lfWeight);
    if (f->lfWidth != 0 || f->lfEscapement != 0 || f->lfOrientation != 0)
        call += Format(", width %ld, escapement %ld, orientation %ld", f->lfWidth, f->lfEscapement,
                       f->lfOrientation);
    if (f->lfItalic != 0 || f->lfUnderline != 0 || f->lfStrikeOut != 0)
        call += Format(", italic %u, underline %u, strike-out %u", f->lfItalic, f->lfUnderline,
                       f->lfStrikeOut);
    call += Format(", charset %u, out %u, clip %u, quality %u, pitch %u, ", f->lfCharSet,
                   f->lfOutPrecision, f->lfClipPrecision, f->lfQuality, f->lfPitchAndFamily) +
            Quoted(f->lfFaceName) + ")";
    const long line = Begin(call);
    const HFONT font = g_createFontIndirect(f);
    End(line, font == nullptr ? "null" : Assign(font, 'g'));
    return font;
}

HBRUSH WINAPI RecordCreateSolidBrush(COLORREF colour) {
    const long line = Begin(Format("CreateSolidBrush(0x%06lx)", colour));
    const HBRUSH brush = g_createSolidBrush(colour);
    End(line, brush == nullptr ? "null" : Assign(brush, 'g'));
    return brush;
}

HPEN WINAPI RecordCreatePen(int style, int width, COLORREF colour) {
    const long line = Begin(Format("CreatePen(%d, %d, 0x%06lx)", style, width, colour));
    const HPEN pen = g_createPen(style, width, colour);
    End(line, pen == nullptr ? "null" : Assign(pen, 'g'));
    return pen;
}

HGDIOBJ WINAPI RecordSelectObject(HDC dc, HGDIOBJ object) {
    const long line = Begin("SelectObject(" + NameOf(dc) + ", " + NameOf(object) + ")");
    const HGDIOBJ previous = g_selectObject(dc, object);
    End(line, previous == nullptr ? "null" : NamedOr(previous, 'o'));
    return previous;
}

BOOL WINAPI RecordDeleteObject(HGDIOBJ object) {
    Begin("DeleteObject(" + NameOf(object) + ")");
    return g_deleteObject(object);
}

int WINAPI RecordFillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    Begin("FillRect(" + NameOf(dc) + ", " + RectOf(rect) + ", " + NameOf(brush) + ")");
    return g_fillRect(dc, rect, brush);
}

BOOL WINAPI RecordMoveToEx(HDC dc, int x, int y, POINT* previous) {
    Begin("MoveToEx(" + NameOf(dc) + Format(", %d, %d", x, y) + (previous ? ", previous)" : ")"));
    return g_moveToEx(dc, x, y, previous);
}

BOOL WINAPI RecordLineTo(HDC dc, int x, int y) {
    Begin("LineTo(" + NameOf(dc) + Format(", %d, %d)", x, y));
    return g_lineTo(dc, x, y);
}

int WINAPI RecordSetBkMode(HDC dc, int mode) {
    const long line = Begin("SetBkMode(" + NameOf(dc) + Format(", %d)", mode));
    const int previous = g_setBkMode(dc, mode);
    End(line, std::to_string(previous));
    return previous;
}

COLORREF WINAPI RecordSetTextColor(HDC dc, COLORREF colour) {
    const long line = Begin("SetTextColor(" + NameOf(dc) + Format(", 0x%06lx)", colour));
    const COLORREF previous = g_setTextColor(dc, colour);
    End(line, Format("0x%06lx", previous));
    return previous;
}

int WINAPI RecordDrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
    Begin("DrawTextW(" + NameOf(dc) + ", " + Quoted(text) + Format(", %d, ", length) +
          RectOf(rect) + Format(", 0x%x)", format));
    return g_drawText(dc, text, length, rect, format);
}

// --- a page's layout

decltype(&FindResourceW) g_findResource;
decltype(&LoadResource) g_loadResource;
decltype(&BeginDeferWindowPos) g_beginDefer;
decltype(&DeferWindowPos) g_defer;
decltype(&EndDeferWindowPos) g_endDefer;
decltype(&MapDialogRect) g_mapDialogRect;
decltype(&GetWindowRect) g_getWindowRect;
decltype(&ScreenToClient) g_screenToClient;
decltype(&SetScrollInfo) g_setScrollInfo;
decltype(&SetWindowPos) g_setWindowPos;
decltype(&EnableWindow) g_enableWindow;
decltype(&GetDC) g_getDC;
decltype(&ReleaseDC) g_releaseDC;
decltype(&GetWindow) g_getWindow;
decltype(&GetClassNameW) g_getClassName;
decltype(&SetDlgItemTextW) g_setDlgItemText;
decltype(&SHDoneButton) g_shDoneButton;
decltype(&SHInitDialog) g_shInitDialog;

std::string ResourceOf(LPCWSTR name) {
    return IS_INTRESOURCE(name)
               ? std::to_string(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name)))
               : Quoted(name);
}

HRSRC WINAPI RecordFindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const long line = Begin("FindResourceW(" + NameOf(module) + ", " + ResourceOf(name) + ", " +
                            ResourceOf(type) + ")");
    const HRSRC found = g_findResource(module, name, type);
    End(line, found == nullptr ? "null" : "found");
    return found;
}

HGLOBAL WINAPI RecordLoadResource(HMODULE module, HRSRC resource) {
    const long line = Begin("LoadResource(" + NameOf(module) + ")");
    const HGLOBAL loaded = g_loadResource(module, resource);
    End(line, loaded == nullptr ? "null" : "loaded");
    return loaded;
}

HDWP WINAPI RecordBeginDeferWindowPos(int count) {
    const long line = Begin(Format("BeginDeferWindowPos(%d)", count));
    const HDWP block = g_beginDefer(count);
    End(line, block == nullptr ? "null" : Assign(block, 'b'));
    return block;
}

// Deferred moves keep their block's name: the platform may hand back another handle.
HDWP WINAPI RecordDeferWindowPos(HDWP block, HWND window, HWND after, int x, int y, int width,
                                 int height, UINT flags) {
    const std::string name = NameOf(block);
    const long line =
        Begin("DeferWindowPos(" + name + ", " + NameOf(window) + ", " + NameOf(after) +
              Format(", %d, %d, %d, %d, 0x%x)", x, y, width, height, flags));
    const HDWP next = g_defer(block, window, after, x, y, width, height, flags);
    if (next != nullptr && next != block) {
        Locked locked;
        g_state->names[next] = name;
    }
    End(line, next == nullptr ? "null" : name);
    return next;
}

BOOL WINAPI RecordEndDeferWindowPos(HDWP block) {
    Begin("EndDeferWindowPos(" + NameOf(block) + ")");
    const Nested nested;
    return g_endDefer(block);
}

BOOL WINAPI RecordMapDialogRect(HWND dialog, RECT* rect) {
    Begin("MapDialogRect(" + NameOf(dialog) + ", " + RectOf(rect) + ")");
    return g_mapDialogRect(dialog, rect);
}

BOOL WINAPI RecordGetWindowRect(HWND window, RECT* rect) {
    Begin("GetWindowRect(" + NameOf(window) + ")");
    return g_getWindowRect(window, rect);
}

BOOL WINAPI RecordScreenToClient(HWND window, POINT* point) {
    Begin("ScreenToClient(" + NameOf(window) + ")");
    return g_screenToClient(window, point);
}

int WINAPI RecordSetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
    std::string call = "SetScrollInfo(" + NameOf(window) + Format(", %d, ", bar);
    call += info == nullptr ? "null"
                            : Format("%u, 0x%x, %d %d, page %u, pos %d", info->cbSize, info->fMask,
                                     info->nMin, info->nMax, info->nPage, info->nPos);
    Begin(call + (redraw ? ", redraw)" : ")"));
    const Nested nested;
    return g_setScrollInfo(window, bar, info, redraw);
}

BOOL WINAPI RecordSetWindowPos(HWND window, HWND after, int x, int y, int width, int height,
                               UINT flags) {
    Begin("SetWindowPos(" + NameOf(window) + ", " + NameOf(after) +
          Format(", %d, %d, %d, %d, 0x%x)", x, y, width, height, flags));
    const Nested nested;
    return g_setWindowPos(window, after, x, y, width, height, flags);
}

BOOL WINAPI RecordEnableWindow(HWND window, BOOL enable) {
    Begin("EnableWindow(" + NameOf(window) + (enable ? ", TRUE)" : ", FALSE)"));
    const Nested nested;
    return g_enableWindow(window, enable);
}

HDC WINAPI RecordGetDC(HWND window) {
    const long line = Begin("GetDC(" + NameOf(window) + ")");
    const HDC dc = g_getDC(window);
    End(line, dc == nullptr ? "null" : Assign(dc, 'd'));
    return dc;
}

int WINAPI RecordReleaseDC(HWND window, HDC dc) {
    Begin("ReleaseDC(" + NameOf(window) + ", " + NameOf(dc) + ")");
    return g_releaseDC(window, dc);
}

HWND WINAPI RecordGetWindow(HWND window, UINT relation) {
    const long line = Begin("GetWindow(" + NameOf(window) + Format(", %u)", relation));
    const HWND found = g_getWindow(window, relation);
    End(line, NameOf(found));
    return found;
}

int WINAPI RecordGetClassNameW(HWND window, LPWSTR name, int size) {
    const long line = Begin("GetClassNameW(" + NameOf(window) + Format(", %d)", size));
    const int length = g_getClassName(window, name, size);
    End(line, length > 0 ? Quoted(name) : "0");
    return length;
}

BOOL WINAPI RecordSetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    Begin("SetDlgItemTextW(" + NameOf(dialog) + Format(", %d, ", id) + Quoted(text) + ")");
    const Nested nested;
    return g_setDlgItemText(dialog, id, text);
}

BOOL WINAPI RecordSHDoneButton(HWND window, DWORD state) {
    Begin("SHDoneButton(" + NameOf(window) + Format(", %lu)", state));
    return g_shDoneButton(window, state);
}

BOOL WINAPI RecordSHInitDialog(PSHINITDLGINFO info) {
    Begin("SHInitDialog(" + NameOf(info->hDlg) +
          Format(", mask %lu, flags 0x%lx)", info->dwMask, info->dwFlags));
    const Nested nested;
    return g_shInitDialog(info);
}

// --- windows and objects made at run time, and what is read back

decltype(&CreateWindowExW) g_createWindow;
decltype(&SHLoadDIBitmap) g_shLoadDIBitmap;
decltype(&GetCurrentObject) g_getCurrentObject;
decltype(&GetObjectW) g_getObject;
decltype(&GetModuleFileNameW) g_getModuleFileName;
decltype(&GetFileAttributesExW) g_getFileAttributesEx;
decltype(&FileTimeToLocalFileTime) g_fileTimeToLocal;
decltype(&FileTimeToSystemTime) g_fileTimeToSystem;

// A path by its file name alone: folders differ from build to build.
std::string FileNameOf(const wchar_t* path) {
    if (path == nullptr)
        return "null";
    const wchar_t* name = std::wcsrchr(path, L'\\');
    return Quoted(name != nullptr ? name + 1 : path);
}

HWND WINAPI RecordCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR text, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, LPVOID param) {
    const std::string classOf =
        IS_INTRESOURCE(className)
            ? Format("#%u", static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(className)))
            : Quoted(className);
    const long line =
        Begin(Format("CreateWindowExW(0x%lx, ", exStyle) + classOf + ", " + Quoted(text) +
              Format(", 0x%lx, %d, %d, %d, %d, ", style, x, y, width, height) + NameOf(parent) +
              Format(", %lu, ", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(menu))) +
              NameOf(instance) + (param != nullptr ? ", data)" : ", null)"));
    const Nested nested;
    const HWND window = g_createWindow(exStyle, className, text, style, x, y, width, height, parent,
                                       menu, instance, param);
    End(line, window == nullptr ? "null" : NamedOr(window, 'w'));
    return window;
}

HBITMAP WINAPI RecordSHLoadDIBitmap(LPCWSTR file) {
    const long line = Begin("SHLoadDIBitmap(" + Quoted(file) + ")");
    const HBITMAP bitmap = g_shLoadDIBitmap(file);
    End(line, bitmap == nullptr ? "null" : NamedOr(bitmap, 'g'));
    return bitmap;
}

HGDIOBJ WINAPI RecordGetCurrentObject(HDC dc, UINT type) {
    const long line = Begin("GetCurrentObject(" + NameOf(dc) + Format(", %u)", type));
    const HGDIOBJ object = g_getCurrentObject(dc, type);
    End(line, object == nullptr ? "null" : NamedOr(object, 'o'));
    return object;
}

int WINAPI RecordGetObjectW(HANDLE object, int size, LPVOID buffer) {
    const long line = Begin("GetObjectW(" + NameOf(object) + Format(", %d)", size));
    const int copied = g_getObject(object, size, buffer);
    End(line, std::to_string(copied));
    return copied;
}

DWORD WINAPI RecordGetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size) {
    const long line = Begin("GetModuleFileNameW(" + NameOf(module) +
                            Format(", %lu)", static_cast<unsigned long>(size)));
    const DWORD length = g_getModuleFileName(module, path, size);
    End(line, length == 0 ? "0" : FileNameOf(path));
    return length;
}

BOOL WINAPI RecordGetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    const long line = Begin("GetFileAttributesExW(" + FileNameOf(path) +
                            Format(", %d)", static_cast<int>(level)));
    const BOOL ok = g_getFileAttributesEx(path, level, data);
    End(line, ok ? "TRUE" : "FALSE");
    return ok;
}

// The times as what they are taken from: the creation time of the attributes last read.
BOOL WINAPI RecordFileTimeToLocalFileTime(const FILETIME* time, LPFILETIME local) {
    Begin("FileTimeToLocalFileTime()");
    return g_fileTimeToLocal(time, local);
}

BOOL WINAPI RecordFileTimeToSystemTime(const FILETIME* time, LPSYSTEMTIME system) {
    Begin("FileTimeToSystemTime()");
    return g_fileTimeToSystem(time, system);
}

// --- what a page asks of the shell and of its windows' state

decltype(&GetOpenFileNameEx) g_getOpenFileNameEx;
decltype(&SipGetInfo) g_sipGetInfo;
decltype(&GetFocus) g_getFocus;
decltype(&GetScrollInfo) g_getScrollInfo;

// The request as a caller fills it in; the chosen path, which differs from test to test, after it.
BOOL WINAPI RecordGetOpenFileNameEx(LPOPENFILENAMEEX r) {
    std::string call = "GetOpenFileNameEx(null)";
    if (r != nullptr) {
        const bool cleared = r->lpstrFile != nullptr && r->lpstrFile[0] == 0;
        call = Format("GetOpenFileNameEx(%lu, ", r->lStructSize) + NameOf(r->hwndOwner) +
               ", filter " + (r->lpstrFilter != nullptr ? "set" : "null") +
               Format(", file %lu%s, title ", r->nMaxFile, cleared ? " cleared" : "") +
               Quoted(r->lpstrTitle) + Format(", flags 0x%lx, ex 0x%lx)", r->Flags, r->ExFlags);
    }
    const long line = Begin(call);
    const Nested nested;
    const BOOL chosen = g_getOpenFileNameEx(r);
    End(line, chosen ? Quoted(r->lpstrFile) : "FALSE");
    return chosen;
}

BOOL WINAPI RecordSipGetInfo(SIPINFO* info) {
    const long line = Begin(Format("SipGetInfo(%lu)", info != nullptr ? info->cbSize : 0));
    const BOOL ok = g_sipGetInfo(info);
    End(line, ok ? Format("flags 0x%lx", info->fdwFlags) : "FALSE");
    return ok;
}

HWND WINAPI RecordGetFocus() {
    const long line = Begin("GetFocus()");
    const HWND focus = g_getFocus();
    End(line, NameOf(focus));
    return focus;
}

BOOL WINAPI RecordGetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    const long line = Begin("GetScrollInfo(" + NameOf(window) +
                            Format(", %d, %u, 0x%x)", bar, info->cbSize, info->fMask));
    const BOOL ok = g_getScrollInfo(window, bar, info);
    End(line, ok ? Format("pos %d", info->nPos) : "FALSE");
    return ok;
}

// An import the module does not make is not recorded: a table that expects its calls fails.
template <typename F>
void Patch(HMODULE module, const char* dll, const char* function, F& original, F hook) {
    auto patch =
        std::make_unique<ImportPatch>(module, dll, function, reinterpret_cast<void*>(hook));
    if (!patch->active())
        return;
    original = patch->original<F>();
    g_state->patches.push_back(std::move(patch));
}

} // namespace

CallRecorder::CallRecorder(HMODULE module, unsigned families) {
    if (g_state != nullptr && g_state->recording) {
        ADD_FAILURE() << "one call recorder at a time";
        active_ = false;
        return;
    }
    g_state = new State;
    owns_ = true;
    if (families & kRegistry) {
        Patch(module, "advapi32.dll", "RegCreateKeyExW", g_regCreate, &RecordRegCreateKeyExW);
        Patch(module, "advapi32.dll", "RegOpenKeyExW", g_regOpen, &RecordRegOpenKeyExW);
        Patch(module, "advapi32.dll", "RegQueryValueExW", g_regQuery, &RecordRegQueryValueExW);
        Patch(module, "advapi32.dll", "RegSetValueExW", g_regSet, &RecordRegSetValueExW);
        Patch(module, "advapi32.dll", "RegDeleteValueW", g_regDelete, &RecordRegDeleteValueW);
        Patch(module, "advapi32.dll", "RegCloseKey", g_regClose, &RecordRegCloseKey);
        Patch(module, "advapi32.dll", "RegFlushKey", g_regFlush, &RecordRegFlushKey);
        Patch(module, "aygshell.dll", "RegistryGetDWORD", g_registryGetDword,
              &RecordRegistryGetDWORD);
    }
    if (families & kLed) {
        Patch(module, "coredll.dll", "CreateFileW", g_createFile, &RecordCreateFileW);
        Patch(module, "coredll.dll", "DeviceIoControl", g_deviceIoControl, &RecordDeviceIoControl);
        Patch(module, "coredll.dll", "CloseHandle", g_closeHandle, &RecordCloseHandle);
        Patch(module, "kernel32.dll", "CreateThread", g_createThread, &RecordCreateThread);
        Patch(module, "kernel32.dll", "CreateEventW", g_createEvent, &RecordCreateEventW);
        Patch(module, "kernel32.dll", "SetEvent", g_setEvent, &RecordSetEvent);
        Patch(module, "kernel32.dll", "WaitForSingleObject", g_waitForSingleObject,
              &RecordWaitForSingleObject);
        Patch(module, "kernel32.dll", "Sleep", g_sleep, &RecordSleep);
        Patch(module, "kernel32.dll", "GetExitCodeThread", g_getExitCodeThread,
              &RecordGetExitCodeThread);
        Patch(module, "kernel32.dll", "TerminateThread", g_terminateThread, &RecordTerminateThread);
    }
    if (families & kLoader) {
        Patch(module, "kernel32.dll", "LoadLibraryW", g_loadLibrary, &RecordLoadLibraryW);
        Patch(module, "kernel32.dll", "GetProcAddress", g_getProcAddress, &RecordGetProcAddress);
        Patch(module, "kernel32.dll", "FreeLibrary", g_freeLibrary, &RecordFreeLibrary);
    }
    if (families & kSheet) {
        Patch(module, "user32.dll", "GetSystemMetrics", g_getSystemMetrics,
              &RecordGetSystemMetrics);
        Patch(module, "user32.dll", "GetDlgItem", g_getDlgItem, &RecordGetDlgItem);
        Patch(module, "user32.dll", "GetWindowLongW", g_getWindowLong, &RecordGetWindowLongW);
        Patch(module, "user32.dll", "SetWindowLongW", g_setWindowLong, &RecordSetWindowLongW);
        Patch(module, "user32.dll", "LoadStringW", g_loadString, &RecordLoadStringW);
        Patch(module, "user32.dll", "SetWindowTextW", g_setWindowText, &RecordSetWindowTextW);
        Patch(module, "user32.dll", "PostMessageW", g_postMessage, &RecordPostMessageW);
        Patch(module, "user32.dll", "CallWindowProcW", g_callWindowProc, &RecordCallWindowProcW);
        Patch(module, "aygshell.dll", "SHCreateMenuBar", g_shCreateMenuBar, &RecordSHCreateMenuBar);
        Patch(module, "comctl32.dll", "PropertySheetW", g_propertySheet, &RecordPropertySheetW);
    }
    if (families & kDialog) {
        Patch(module, "user32.dll", "SendMessageW", g_sendMessage, &RecordSendMessageW);
        Patch(module, "user32.dll", "SendDlgItemMessageW", g_sendDlgItemMessage,
              &RecordSendDlgItemMessageW);
        Patch(module, "user32.dll", "MoveWindow", g_moveWindow, &RecordMoveWindow);
        Patch(module, "user32.dll", "MessageBoxW", g_messageBox, &RecordMessageBoxW);
        Patch(module, "user32.dll", "EndDialog", g_endDialog, &RecordEndDialog);
    }
    if (families & kPaint) {
        Patch(module, "user32.dll", "GetSysColor", g_getSysColor, &RecordGetSysColor);
        Patch(module, "user32.dll", "BeginPaint", g_beginPaint, &RecordBeginPaint);
        Patch(module, "user32.dll", "EndPaint", g_endPaint, &RecordEndPaint);
        Patch(module, "user32.dll", "GetClientRect", g_getClientRect, &RecordGetClientRect);
        Patch(module, "user32.dll", "GetParent", g_getParent, &RecordGetParent);
        Patch(module, "user32.dll", "GetWindowTextW", g_getWindowText, &RecordGetWindowTextW);
        Patch(module, "user32.dll", "FillRect", g_fillRect, &RecordFillRect);
        Patch(module, "user32.dll", "DrawTextW", g_drawText, &RecordDrawTextW);
        Patch(module, "gdi32.dll", "CreateFontIndirectW", g_createFontIndirect,
              &RecordCreateFontIndirectW);
        Patch(module, "gdi32.dll", "CreateSolidBrush", g_createSolidBrush, &RecordCreateSolidBrush);
        Patch(module, "gdi32.dll", "CreatePen", g_createPen, &RecordCreatePen);
        Patch(module, "gdi32.dll", "SelectObject", g_selectObject, &RecordSelectObject);
        Patch(module, "gdi32.dll", "DeleteObject", g_deleteObject, &RecordDeleteObject);
        Patch(module, "gdi32.dll", "MoveToEx", g_moveToEx, &RecordMoveToEx);
        Patch(module, "gdi32.dll", "LineTo", g_lineTo, &RecordLineTo);
        Patch(module, "gdi32.dll", "SetBkMode", g_setBkMode, &RecordSetBkMode);
        Patch(module, "gdi32.dll", "SetTextColor", g_setTextColor, &RecordSetTextColor);
    }
    if (families & kLayout) {
        Patch(module, "kernel32.dll", "FindResourceW", g_findResource, &RecordFindResourceW);
        Patch(module, "kernel32.dll", "LoadResource", g_loadResource, &RecordLoadResource);
        Patch(module, "user32.dll", "BeginDeferWindowPos", g_beginDefer,
              &RecordBeginDeferWindowPos);
        Patch(module, "user32.dll", "DeferWindowPos", g_defer, &RecordDeferWindowPos);
        Patch(module, "user32.dll", "EndDeferWindowPos", g_endDefer, &RecordEndDeferWindowPos);
        Patch(module, "user32.dll", "MapDialogRect", g_mapDialogRect, &RecordMapDialogRect);
        Patch(module, "user32.dll", "GetWindowRect", g_getWindowRect, &RecordGetWindowRect);
        Patch(module, "user32.dll", "ScreenToClient", g_screenToClient, &RecordScreenToClient);
        Patch(module, "user32.dll", "SetScrollInfo", g_setScrollInfo, &RecordSetScrollInfo);
        Patch(module, "user32.dll", "SetWindowPos", g_setWindowPos, &RecordSetWindowPos);
        Patch(module, "user32.dll", "EnableWindow", g_enableWindow, &RecordEnableWindow);
        Patch(module, "user32.dll", "GetDC", g_getDC, &RecordGetDC);
        Patch(module, "user32.dll", "ReleaseDC", g_releaseDC, &RecordReleaseDC);
        Patch(module, "user32.dll", "GetWindow", g_getWindow, &RecordGetWindow);
        Patch(module, "user32.dll", "GetClassNameW", g_getClassName, &RecordGetClassNameW);
        Patch(module, "user32.dll", "SetDlgItemTextW", g_setDlgItemText, &RecordSetDlgItemTextW);
        Patch(module, "aygshell.dll", "SHDoneButton", g_shDoneButton, &RecordSHDoneButton);
        Patch(module, "aygshell.dll", "SHInitDialog", g_shInitDialog, &RecordSHInitDialog);
    }
    if (families & kMade) {
        Patch(module, "user32.dll", "CreateWindowExW", g_createWindow, &RecordCreateWindowExW);
        Patch(module, "aygshell.dll", "SHLoadDIBitmap", g_shLoadDIBitmap, &RecordSHLoadDIBitmap);
        Patch(module, "gdi32.dll", "GetCurrentObject", g_getCurrentObject, &RecordGetCurrentObject);
        Patch(module, "gdi32.dll", "GetObjectW", g_getObject, &RecordGetObjectW);
        Patch(module, "kernel32.dll", "GetModuleFileNameW", g_getModuleFileName,
              &RecordGetModuleFileNameW);
        Patch(module, "kernel32.dll", "GetFileAttributesExW", g_getFileAttributesEx,
              &RecordGetFileAttributesExW);
        Patch(module, "kernel32.dll", "FileTimeToLocalFileTime", g_fileTimeToLocal,
              &RecordFileTimeToLocalFileTime);
        Patch(module, "kernel32.dll", "FileTimeToSystemTime", g_fileTimeToSystem,
              &RecordFileTimeToSystemTime);
    }
    if (families & kShell) {
        Patch(module, "aygshell.dll", "GetOpenFileNameEx", g_getOpenFileNameEx,
              &RecordGetOpenFileNameEx);
        Patch(module, "coredll.dll", "SipGetInfo", g_sipGetInfo, &RecordSipGetInfo);
        Patch(module, "user32.dll", "GetFocus", g_getFocus, &RecordGetFocus);
        Patch(module, "user32.dll", "GetScrollInfo", g_getScrollInfo, &RecordGetScrollInfo);
    }
}

CallRecorder::~CallRecorder() {
    if (!owns_)
        return;
    g_state->patches.clear();
    Locked locked;
    g_state->recording = false;
    g_state->entries.clear();
    // Held waits go on as the timed waits they are.
    g_state->holdWaits = false;
    ReleaseSemaphore(g_state->passes, 1 << 16, nullptr);
}

std::vector<std::string> CallRecorder::calls() const {
    Locked locked;
    std::vector<std::string> out;
    for (const State::Entry& e : g_state->entries)
        out.push_back(e.line);
    return out;
}

void CallRecorder::name(const void* handle, const std::string& name) {
    Locked locked;
    g_state->names[handle] = name;
}

void CallRecorder::fail(const std::string& call, LONG result, int times) {
    Locked locked;
    g_state->failures.push_back({call, result, times});
}

void CallRecorder::failWhen(std::function<LONG(const std::string& call)> rule) {
    Locked locked;
    g_state->keyRule = std::move(rule);
}

void CallRecorder::setSheetResult(INT_PTR result) {
    Locked locked;
    g_state->sheetScripted = true;
    g_state->sheetResult = result;
}

void CallRecorder::answerBoxes(std::vector<int> answers) {
    Locked locked;
    g_state->boxesScripted = true;
    g_state->boxAnswers.assign(answers.rbegin(), answers.rend());
}

::testing::AssertionResult CallRecorder::waitForCalls(size_t n, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        size_t recorded = 0;
        {
            Locked locked;
            recorded = g_state->entries.size();
        }
        if (recorded >= n)
            return ::testing::AssertionSuccess();
        const DWORD spent = GetTickCount() - start;
        if (spent >= timeoutMs ||
            WaitForSingleObject(g_state->grown, timeoutMs - spent) == WAIT_TIMEOUT)
            return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << n
                                                 << " recorded calls, " << recorded << " came";
    }
}

void CallRecorder::holdTimedWaits() {
    Locked locked;
    g_state->holdWaits = true;
}

void CallRecorder::pass() {
    ReleaseSemaphore(g_state->passes, 1, nullptr);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<std::string> Without(const std::vector<std::string>& calls,
                                 std::initializer_list<const char*> prefixes) {
    std::vector<std::string> kept;
    for (const std::string& line : calls) {
        if (std::none_of(prefixes.begin(), prefixes.end(),
                         [&](const char* p) { return line.rfind(p, 0) == 0; }))
            kept.push_back(line);
    }
    return kept;
}

std::vector<std::string> TopLevel(const std::vector<std::string>& calls,
                                  const std::string& without) {
    std::vector<std::string> kept;
    for (const std::string& line : calls) {
        if (line.rfind(" ", 0) != 0 && (without.empty() || line.rfind(without + "(", 0) != 0))
            kept.push_back(line);
    }
    return kept;
}

std::vector<std::string> PageCalls(const std::vector<std::string>& calls) {
    std::vector<std::string> kept;
    const std::string byId = "SendDlgItemMessageW(page, ";
    for (std::string line : TopLevel(calls, "GetDlgItem")) {
        if (line.rfind(byId, 0) == 0)
            line = "SendMessageW(#" + line.substr(byId.size());
        kept.push_back(line);
    }
    return kept;
}

namespace {

WindowNames* g_windowNames = nullptr;

// The naming hook's own lookups go around the recorder.
template <typename F> F Unrecorded(const char* name) {
    return reinterpret_cast<F>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

} // namespace

WindowNames::WindowNames(CallRecorder& recorder) : recorder_(recorder) {
    g_windowNames = this;
    hook_ = SetWindowsHookExW(WH_CBT, Created, nullptr, GetCurrentThreadId());
}

WindowNames::~WindowNames() {
    UnhookWindowsHookEx(hook_);
    g_windowNames = nullptr;
}

LRESULT CALLBACK WindowNames::Created(int code, WPARAM wParam, LPARAM lParam) {
    static const auto getClassName = Unrecorded<decltype(&GetClassNameW)>("GetClassNameW");
    static const auto getWindowLong = Unrecorded<decltype(&GetWindowLongW)>("GetWindowLongW");
    const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
    if (code != HCBT_CREATEWND || g_windowNames == nullptr)
        return next;
    const HWND window = reinterpret_cast<HWND>(wParam);
    const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    wchar_t cls[64] = {};
    getClassName(window, cls, 64);
    std::string name;
    for (const wchar_t* c = cls; *c != 0; ++c)
        name += static_cast<char>(*c);
    CallRecorder& recorder = g_windowNames->recorder_;
    if (name == "#32770") {
        recorder.name(window, g_windowNames->pageNamed_ ? "dialog" : "page");
        g_windowNames->pageNamed_ = true;
    } else {
        const auto id = static_cast<unsigned>(reinterpret_cast<UINT_PTR>(create->hMenu));
        recorder.name(window, "#" + std::to_string(id));
        recorder.name(
            reinterpret_cast<void*>(static_cast<LONG_PTR>(getWindowLong(window, GWL_WNDPROC))),
            name + " proc");
    }
    return next;
}

::testing::AssertionResult SequenceIs(const std::vector<std::string>& recorded,
                                      const std::vector<std::string>& expected) {
    size_t i = 0;
    while (i < recorded.size() && i < expected.size() && recorded[i] == expected[i])
        ++i;
    if (i == recorded.size() && i == expected.size())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "first difference at call " << i << ": expected "
            << (i < expected.size() ? expected[i] : "nothing more") << ", recorded "
            << (i < recorded.size() ? recorded[i] : "nothing more") << "\nrecorded calls:\n";
    for (size_t j = 0; j < recorded.size(); ++j)
        failure << (j == i ? " -> " : "    ") << j << "  " << recorded[j] << "\n";
    return failure;
}

} // namespace testing_support
