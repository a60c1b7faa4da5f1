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

// A marked line of a table starts with its kind and group between these.
constexpr char kMarkStart = '\x1e';
constexpr char kMarkEnd = '\x1f';

enum Kind : char {
    kPinned = 'p',
    kAnyOrder = 'a',
    kOptional = 'o',
    kEarlier = 'e',
    kLater = 'l',
    kIgnoring = 'i',
    kAndMore = 'm',
};

struct Expected {
    Kind kind;
    std::string group; // lines of one mark share it
    std::string line;
};

std::vector<std::string> Marked(Kind kind, const std::vector<std::string>& lines) {
    static int groups = 0;
    const std::string mark =
        kMarkStart + std::string(1, kind) + std::to_string(++groups) + kMarkEnd;
    std::vector<std::string> marked;
    for (const std::string& line : lines)
        marked.push_back(mark + line);
    return marked;
}

Expected Parse(const std::string& line) {
    if (line.empty() || line[0] != kMarkStart)
        return {kPinned, "", line};
    const size_t end = line.find(kMarkEnd);
    return {static_cast<Kind>(line[1]), line.substr(1, end - 1), line.substr(end + 1)};
}

bool StartsWith(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

// Where lines stand one after another in recorded from from on, before end; end when nowhere.
size_t RunAt(const std::vector<std::string>& recorded, const std::vector<size_t>& at, size_t from,
             size_t end, const std::vector<std::string>& lines) {
    for (size_t i = from; i + lines.size() <= end; ++i) {
        size_t n = 0;
        while (n < lines.size() && recorded[at[i + n]] == lines[n])
            ++n;
        if (n == lines.size())
            return i;
    }
    return end;
}

std::string Listed(const char* what, const std::vector<std::string>& lines) {
    std::string out = what;
    for (const std::string& line : lines)
        out += " " + line + ";";
    return out;
}

} // namespace

std::vector<std::string> AnyOrder(const std::vector<std::string>& lines) {
    return Marked(kAnyOrder, lines);
}

std::vector<std::string> Optional(const std::vector<std::string>& lines) {
    std::vector<std::string> marked;
    for (const std::string& line : lines) {
        const std::vector<std::string> one = Marked(kOptional, {line});
        marked.push_back(one[0]);
    }
    return marked;
}

std::vector<std::string> Earlier(const std::vector<std::string>& lines) {
    return Marked(kEarlier, lines);
}

std::vector<std::string> Later(const std::vector<std::string>& lines) {
    return Marked(kLater, lines);
}

std::vector<std::string> Ignoring(std::initializer_list<const char*> prefixes) {
    return Marked(kIgnoring, std::vector<std::string>(prefixes.begin(), prefixes.end()));
}

std::vector<std::string> AndMore() {
    return Marked(kAndMore, {""});
}

::testing::AssertionResult SequenceIs(const std::vector<std::string>& recorded,
                                      const std::vector<std::string>& table) {
    std::vector<Expected> expected;
    std::vector<std::string> ignoring, earlier;
    for (const std::string& line : table) {
        expected.push_back(Parse(line));
        if (expected.back().kind == kIgnoring)
            ignoring.push_back(expected.back().line);
        if (expected.back().kind == kEarlier)
            earlier.push_back(expected.back().line);
    }
    // The recorded lines the table compares, by their places in recorded.
    std::vector<size_t> at;
    for (size_t r = 0; r < recorded.size(); ++r) {
        const std::string& line = recorded[r];
        const bool passed =
            std::any_of(ignoring.begin(), ignoring.end(),
                        [&](const std::string& prefix) { return StartsWith(line, prefix); }) ||
            std::find(earlier.begin(), earlier.end(), line) != earlier.end();
        if (!passed)
            at.push_back(r);
    }
    // Earlier runs wait for the next line's place; each run's lines are then searched in all
    // recorded lines from the end of their previous place.
    std::vector<std::vector<std::string>> waiting;
    std::map<std::vector<std::string>, size_t> searchedFrom;
    std::vector<size_t> all(recorded.size());
    for (size_t r = 0; r < all.size(); ++r)
        all[r] = r;
    std::string wanted;
    const auto placeWaiting = [&](size_t before) {
        for (const std::vector<std::string>& run : waiting) {
            const size_t from = searchedFrom[run];
            const size_t found = RunAt(recorded, all, from, before, run);
            if (found == before) {
                wanted = Listed("earlier, one after another:", run);
                return false;
            }
            searchedFrom[run] = found + run.size();
        }
        waiting.clear();
        return true;
    };
    size_t i = 0, e = 0;
    bool more = false;
    const auto place = [&](size_t k) { return k < at.size() ? at[k] : recorded.size(); };
    while (e < expected.size() && wanted.empty()) {
        const Expected& next = expected[e];
        std::vector<std::string> lines;
        size_t end = e;
        for (; end < expected.size() && expected[end].kind == next.kind &&
               expected[end].group == next.group && (next.kind != kPinned || end == e);
             ++end)
            lines.push_back(expected[end].line);
        switch (next.kind) {
        case kPinned:
            if (i >= at.size() || recorded[at[i]] != next.line) {
                wanted = next.line;
                break;
            }
            if (!placeWaiting(at[i]))
                break;
            ++i;
            break;
        case kOptional:
            if (i < at.size() && recorded[at[i]] == next.line) {
                if (!placeWaiting(at[i]))
                    break;
                ++i;
            }
            break;
        case kAnyOrder: {
            std::vector<std::string> got;
            for (size_t k = i; k < std::min(i + lines.size(), at.size()); ++k)
                got.push_back(recorded[at[k]]);
            std::vector<std::string> sorted = lines;
            std::sort(sorted.begin(), sorted.end());
            std::sort(got.begin(), got.end());
            if (got != sorted) {
                wanted = Listed("in any order:", lines);
                break;
            }
            if (!placeWaiting(place(i)))
                break;
            i += lines.size();
            break;
        }
        case kEarlier:
            waiting.push_back(lines);
            break;
        case kLater: {
            const size_t found = RunAt(recorded, at, i, at.size(), lines);
            if (found == at.size()) {
                wanted = Listed("later, one after another:", lines);
                break;
            }
            if (!placeWaiting(at[found]))
                break;
            i = found + lines.size();
            break;
        }
        case kIgnoring:
            break;
        case kAndMore:
            more = true;
            break;
        }
        if (!wanted.empty() || more)
            break;
        e = end;
    }
    if (wanted.empty() && placeWaiting(more ? place(i) : recorded.size()) &&
        (more || (e == expected.size() && i == at.size())))
        return ::testing::AssertionSuccess();
    const size_t shown = place(i);
    auto failure = ::testing::AssertionFailure();
    failure << "first difference at call " << shown << ": expected "
            << (!wanted.empty() ? wanted : "nothing more") << ", recorded "
            << (shown < recorded.size() ? recorded[shown] : "nothing more")
            << "\nrecorded calls:\n";
    for (size_t j = 0; j < recorded.size(); ++j)
        failure << (j == shown ? " -> " : "    ") << j << "  " << recorded[j] << "\n";
    return failure;
}

} // namespace testing_support
