// What the recorder's shims share: the recording itself, the lines' pieces, and the rows that
// say which function each shim stands in for. A family's shims and rows live in a file of their
// own (recorder_<family>.cpp); call_recorder.cpp installs the rows of the families asked for.
#pragma once

#include "call_recorder.h"
#include "import_patch.h"
#include "library_code.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace testing_support {

struct CallRecorder::State {
    CRITICAL_SECTION lock;
    std::vector<std::string> lines;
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
    std::unique_ptr<LibraryCode> library;

    bool recording = true;

    State() { InitializeCriticalSection(&lock); }
};

namespace recorder {

// The latest recorder's state. A state outlives its recorder: a hook that a thread is still
// inside when its recorder goes (a blink thread held in a pause) finishes on it unrecorded.
extern CallRecorder::State* g_state;

class Locked {
  public:
    Locked() : state_(g_state) { EnterCriticalSection(&state_->lock); }
    ~Locked() { LeaveCriticalSection(&state_->lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

  private:
    CallRecorder::State* state_;
};

// Recorded calls in progress on this thread that may send windows messages: calls made while
// one is in progress are indented, two spaces a level.
class Nested {
  public:
    Nested();
    ~Nested();
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Quoted(const wchar_t* text);
// A handle as the test or the recorder named it, "ptr" when neither did.
std::string NameOf(const void* handle);
// Names handle with prefix and the next number of that prefix.
std::string Assign(const void* handle, char prefix);
// A handle the test did not name, named on first sight with the prefix.
std::string NamedOr(const void* handle, char prefix);
std::string RectOf(const RECT* r);
// A message's argument as a name the test gave, 0, or in hexadecimal.
std::string ParamOf(LPARAM value);

// The index of the call's line, or -1 when this thread's calls are not recorded.
long Begin(const std::string& call);
void End(long index, const std::string& result);
// Whether the test asked this call to fail, and with what.
bool Fails(const std::string& call, LONG& result);
// A key call's failure by the test's rule.
bool KeyFails(const std::string& call, LONG& result);
std::string ErrorOr(LONG error, const std::string& success);

// What numbers stand for, by the names the headers give them; the number where none fits.
std::string IndexName(int index); // a window long's
std::string MetricName(int index);
std::string RelationName(UINT relation); // GetWindow's
std::string ObjectTypeName(UINT type);
std::string BarName(int bar);
std::string ScrollMaskName(UINT mask);
std::string PositionFlagsName(UINT flags); // SetWindowPos's and DeferWindowPos's
// A window style: the window bits by name, then the class's own bits by the names of the class
// (static, button, edit, combo box, list box), else in hexadecimal.
std::string StyleName(DWORD style, const wchar_t* className);
std::string DrawFormatName(UINT format); // DrawTextW's
std::string BackgroundModeName(int mode);
std::string ColourIndexName(int index); // GetSysColor's
std::string DoneButtonName(DWORD state);
// A message's word argument where the message gives it a meaning that has names.
std::string WordOf(UINT message, WPARAM wParam);

// Whether code at address is the library's: only its calls are recorded.
bool FromLibrary(const void* address);

// One recorded function: the module callers import it from, its family, the shim that records
// its calls, and how the shim is given the function itself.
struct RecordedApi {
    const char* dll;
    const char* function;
    unsigned family;
    void* hook;
    void (*setReal)(void* function);
};

// The function a shim stands in for.
template <auto Hook> inline decltype(Hook) Real = nullptr;

// What stands in the import table: the shim for the library's calls, the function itself for
// the test's and for code the platform runs.
template <auto Hook, typename Function = decltype(Hook)> struct Gate;
template <auto Hook, typename Result, typename... Arguments>
struct Gate<Hook, Result(WINAPI*)(Arguments...)> {
    static Result WINAPI Call(Arguments... arguments) {
        if (!FromLibrary(__builtin_return_address(0)))
            return Real<Hook>(arguments...);
        return Hook(arguments...);
    }
};

// A row whose shim is reached only through what the library was handed (gated false) records
// every call.
template <auto Hook, typename Function, bool gated = true>
RecordedApi Row(const char* dll, const char* function, unsigned family) {
    static_assert(std::is_same_v<decltype(Hook), Function>, "a shim has its function's type");
    return {dll, function, family,
            gated ? reinterpret_cast<void*>(&Gate<Hook>::Call) : reinterpret_cast<void*>(Hook),
            [](void* real) { Real<Hook> = reinterpret_cast<decltype(Hook)>(real); }};
}

// The row of function, imported from dll, whose calls Record<function> records.
#define RECORDED(dll, function, family)                                                            \
    ::testing_support::recorder::Row<&Record##function, decltype(&::function)>(                    \
        dll, #function, ::testing_support::CallRecorder::family)

// The row of an entry point the library looks up, whose address the recorded lookup hands it.
#define RECORDED_ENTRY(dll, function, family)                                                      \
    ::testing_support::recorder::Row<&Record##function, decltype(&::function), false>(             \
        dll, #function, ::testing_support::CallRecorder::family)

// Each family's rows.
const std::vector<RecordedApi>& RegistryCalls();
const std::vector<RecordedApi>& LedCalls();
const std::vector<RecordedApi>& LoaderCalls();
const std::vector<RecordedApi>& SheetCalls();
const std::vector<RecordedApi>& DialogCalls();
const std::vector<RecordedApi>& PaintCalls();
const std::vector<RecordedApi>& LayoutCalls();
const std::vector<RecordedApi>& MadeCalls();
const std::vector<RecordedApi>& ShellCalls();

} // namespace recorder
} // namespace testing_support
