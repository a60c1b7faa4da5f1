#include "call_recorder.h"

#include "recorder_shims.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace testing_support {
namespace recorder {

CallRecorder::State* g_state = nullptr;

namespace {

thread_local int t_depth = 0;

} // namespace

Nested::Nested() {
    ++t_depth;
}

Nested::~Nested() {
    --t_depth;
}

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
    g_state->lines.push_back(line + call);
    SetEvent(g_state->grown);
    return static_cast<long>(g_state->lines.size() - 1);
}

void End(long index, const std::string& result) {
    Locked locked;
    if (index < 0 || !g_state->recording)
        return;
    g_state->lines[static_cast<size_t>(index)] += " = " + result;
}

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

std::string NamedOr(const void* handle, char prefix) {
    const std::string name = NameOf(handle);
    return name != "ptr" ? name : Assign(handle, prefix);
}

std::string RectOf(const RECT* r) {
    return r == nullptr ? "null" : Format("%ld %ld %ld %ld", r->left, r->top, r->right, r->bottom);
}

std::string ParamOf(LPARAM value) {
    if (value == 0)
        return "0";
    const std::string name = NameOf(reinterpret_cast<const void*>(value));
    return name != "ptr" ? name : Format("0x%lx", static_cast<unsigned long>(value));
}

bool FromLibrary(const void* address) {
    const CallRecorder::State* state = g_state;
    return state != nullptr && state->library != nullptr && state->library->contains(address);
}

namespace {

// The families' rows, all of them.
std::vector<RecordedApi> AllCalls() {
    std::vector<RecordedApi> all;
    for (const auto family : {RegistryCalls, LedCalls, LoaderCalls, SheetCalls, DialogCalls,
                              PaintCalls, LayoutCalls, MadeCalls, ShellCalls}) {
        const std::vector<RecordedApi>& rows = family();
        all.insert(all.end(), rows.begin(), rows.end());
    }
    return all;
}

// An import the module does not make is not recorded: a table that expects its calls fails.
void Install(HMODULE module, const RecordedApi& api) {
    auto patch = std::make_unique<ImportPatch>(module, api.dll, api.function, api.hook);
    if (!patch->active())
        return;
    api.setReal(patch->original<void*>());
    g_state->patches.push_back(std::move(patch));
}

} // namespace
} // namespace recorder

using namespace recorder;

CallRecorder::CallRecorder(HMODULE module, unsigned families) {
    if (g_state != nullptr && g_state->recording) {
        ADD_FAILURE() << "one call recorder at a time";
        active_ = false;
        return;
    }
    g_state = new State;
    owns_ = true;
    g_state->library = std::make_unique<LibraryCode>(module);
    for (const RecordedApi& api : AllCalls()) {
        if ((families & api.family) != 0)
            Install(module, api);
    }
}

CallRecorder::~CallRecorder() {
    if (!owns_)
        return;
    g_state->patches.clear();
    Locked locked;
    g_state->recording = false;
    g_state->lines.clear();
    // Held waits go on as the timed waits they are.
    g_state->holdWaits = false;
    ReleaseSemaphore(g_state->passes, 1 << 16, nullptr);
}

std::vector<std::string> CallRecorder::calls() const {
    Locked locked;
    return g_state->lines;
}

CallRecorder::Mark CallRecorder::mark() const {
    Locked locked;
    return {g_state->lines.size()};
}

std::vector<std::string> CallRecorder::since(Mark mark) const {
    Locked locked;
    const auto& lines = g_state->lines;
    return {lines.begin() + static_cast<long>(std::min(mark.at, lines.size())), lines.end()};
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
            recorded = g_state->lines.size();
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

namespace {

// A line of an AnyOrder group starts with the group's number between these.
constexpr char kGroupStart = '\x1e';
constexpr char kGroupEnd = '\x1f';

// The group a table's line belongs to, "" for a line of its own; line loses the mark.
std::string GroupOf(std::string& line) {
    if (line.empty() || line[0] != kGroupStart)
        return "";
    const size_t end = line.find(kGroupEnd);
    std::string group = line.substr(1, end - 1);
    line.erase(0, end + 1);
    return group;
}

} // namespace

std::vector<std::string> AnyOrder(const std::vector<std::string>& lines) {
    static int groups = 0;
    const std::string mark = kGroupStart + std::to_string(++groups) + kGroupEnd;
    std::vector<std::string> marked;
    for (const std::string& line : lines)
        marked.push_back(mark + line);
    return marked;
}

::testing::AssertionResult SequenceIs(const std::vector<std::string>& recorded,
                                      const std::vector<std::string>& expected) {
    size_t i = 0, e = 0;
    std::string wanted;
    while (e < expected.size()) {
        std::string line = expected[e];
        const std::string group = GroupOf(line);
        if (group.empty()) {
            if (i >= recorded.size() || recorded[i] != line) {
                wanted = line;
                break;
            }
            ++i, ++e;
            continue;
        }
        std::vector<std::string> lines;
        for (; e < expected.size(); ++e) {
            std::string member = expected[e];
            if (GroupOf(member) != group)
                break;
            lines.push_back(member);
        }
        std::vector<std::string> got(
            recorded.begin() + static_cast<long>(i),
            recorded.begin() + static_cast<long>(std::min(i + lines.size(), recorded.size())));
        std::sort(lines.begin(), lines.end());
        std::sort(got.begin(), got.end());
        if (got != lines) {
            wanted = "in any order:";
            for (const std::string& member : lines)
                wanted += " " + member + ";";
            break;
        }
        i += lines.size();
    }
    if (e == expected.size() && i == recorded.size())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "first difference at call " << i << ": expected "
            << (e < expected.size() ? wanted : "nothing more") << ", recorded "
            << (i < recorded.size() ? recorded[i] : "nothing more") << "\nrecorded calls:\n";
    for (size_t j = 0; j < recorded.size(); ++j)
        failure << (j == i ? " -> " : "    ") << j << "  " << recorded[j] << "\n";
    return failure;
}

} // namespace testing_support
