// forwarding [WxH] [--delay MS] [--fail N] [--silent] [--forward CONDITION=NUMBER]...
//            [--noreply SECONDS] [--shots DIR] [--close]
// Scripts the simulated network, opens the options sheet, turns to the services page and opens
// call forwarding as a user would. CONDITION is all, busy, noanswer or unavailable; each
// --forward switches that condition on at the network. With --shots it writes pictures of the
// query dialog and of the forwarding page; with --close it then closes everything, otherwise
// the windows are left to the user.
#include "arguments.h"
#include "commands.h"
#include "output.h"

#include "screen_capture.h"

#include "platform/handles.h"
#include "qexstub.h"
#include "ringmos.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cwchar>
#include <iterator>
#include <string>

namespace {

constexpr int kTabControlId = 12320;
constexpr int kServicesList = 7206;
constexpr int kServicesOpen = 7205;
constexpr int kNoReplyList = 7207;
// Long enough to photograph the query dialog.
constexpr DWORD kShotDelayMs = 1500;

// RunForwarding fills this before it starts the walker thread and keeps it on its own stack. Walk
// only reads it through a pointer, which stays valid because RunForwarding waits for the thread to
// end before it returns.
struct Request {
    int width = 0, height = 0;
    std::wstring shots;
    bool close = false;
    HDESK desktop = nullptr;
    DWORD uiThread = 0;
};

struct ConditionName {
    const wchar_t* name;
    int slot;
};
// The slot indexes both bActive and szNumber in the stub's state. SetForward looks names up here,
// and the closing report prints the conditions in this order.
constexpr ConditionName kConditions[] = {{L"all", QEX_ALL_CALLS},
                                         {L"busy", QEX_BUSY},
                                         {L"noanswer", QEX_NO_ANSWER},
                                         {L"unavailable", QEX_UNAVAILABLE}};

// Splits the text at its first equals sign, so "busy=5551234" switches on the QEX_BUSY slot with
// the number 5551234. Condition names must match in case. On false the refusal has already been
// reported, and the caller only has to return kExitUsage.
bool SetForward(const wchar_t* usage, QexStubState& state, const wchar_t* text) {
    const wchar_t* equals = wcschr(text, L'=');
    if (equals == nullptr) {
        Refuse(usage, L"--forward \"%ls\" is not CONDITION=NUMBER", text);
        return false;
    }
    const std::wstring name(text, equals);
    for (const ConditionName& c : kConditions) {
        if (name != c.name)
            continue;
        // The wcscpy below has no bound of its own, so this test must come first. Using >= keeps
        // one element for the terminator: an array of 32 would take at most 31 characters.
        if (wcslen(equals + 1) >= std::size(state.szNumber[c.slot])) {
            Refuse(usage, L"--forward %ls: the number is longer than %u characters", c.name,
                   static_cast<unsigned>(std::size(state.szNumber[c.slot]) - 1));
            return false;
        }
        state.bActive[c.slot] = TRUE;
        wcscpy(state.szNumber[c.slot], equals + 1);
        return true;
    }
    Refuse(usage, L"--forward: no condition \"%ls\" (all, busy, noanswer or unavailable)",
           name.c_str());
    return false;
}

struct Lookup {
    int id;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first child with the id wins.
BOOL CALLBACK MatchChild(HWND child, LPARAM param) {
    auto* l = reinterpret_cast<Lookup*>(param);
    if (GetDlgCtrlID(child) != l->id)
        return TRUE;
    l->found = child;
    return FALSE;
}

// EnumChildWindows also goes through children of children, which is how a control on a property
// page is found from the sheet's own window. Gives null if no child has the id.
HWND Descendant(HWND top, int id) {
    Lookup l{id, nullptr};
    EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&l));
    return l.found;
}

struct TopSearch {
    int id; // a control the window holds, or 0 for any window but skip
    HWND skip;
    HWND found;
};

// Hidden windows are passed over, so a window that exists but is not shown yet is picked up on a
// later round of WaitForTop.
BOOL CALLBACK MatchTop(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<TopSearch*>(param);
    if (!IsWindowVisible(window) || window == s->skip)
        return TRUE;
    if (s->id != 0 && Descendant(window, s->id) == nullptr)
        return TRUE;
    s->found = window;
    return FALSE;
}

// Polls up to 200 times with 25 ms between, so it gives up with null after about five seconds.
// Each round starts a fresh search, because the window or its controls may appear between two
// rounds.
HWND WaitForTop(DWORD thread, int id, HWND skip = nullptr) {
    for (int i = 0; i < 200; ++i) {
        TopSearch s{id, skip, nullptr};
        EnumThreadWindows(thread, MatchTop, reinterpret_cast<LPARAM>(&s));
        if (s.found != nullptr)
            return s.found;
        Sleep(25);
    }
    return nullptr;
}

void Shoot(const Request& request, const wchar_t* what) {
    if (request.shots.empty())
        return;
    wchar_t name[96];
    swprintf(name, 96, L"\\forwarding-%dx%d-%ls.png", GetSystemMetrics(SM_CXSCREEN),
             GetSystemMetrics(SM_CYSCREEN), what);
    const std::wstring path = request.shots + name;
    Out(L"%ls %ls\n", CaptureScreen(path) ? L"wrote" : L"could not write", path.c_str());
}

// Walks the way a user goes, on a thread of its own while the sheet runs on the main one.
DWORD WINAPI Walk(void* parameter) {
    const auto* request = static_cast<const Request*>(parameter);
    // The thread must be on the sheet's desktop before it looks for windows there.
    // SetThreadDesktop fails once a thread owns windows or hooks, so this comes first.
    SetThreadDesktop(request->desktop);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HWND sheet = WaitForTop(request->uiThread, kTabControlId);
    if (sheet == nullptr) {
        Err(L"ringmos_host: the options sheet did not open\n");
        CoUninitialize();
        return kExitNoCall;
    }
    // Pages count from 0, so 1 is the second. A property sheet normally creates a page when it is
    // first shown, so the list can only be looked up after this call.
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    const HWND list = Descendant(sheet, kServicesList);
    if (list == nullptr) {
        Err(L"ringmos_host: the sheet has no services page (SupportCF off?)\n");
        CoUninitialize();
        return kExitNoCall;
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    // Posted, not sent: SendMessage would return only when the handler had finished, while this
    // thread has to watch for the windows that appear in the meantime.
    PostMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kServicesOpen, BN_CLICKED), 0);
    // With id 0 any visible window of the UI thread other than the sheet counts as the query
    // dialog.
    if (!request->shots.empty() && WaitForTop(request->uiThread, 0, sheet) != nullptr)
        Shoot(*request, L"query");
    const HWND forwarding = WaitForTop(request->uiThread, kNoReplyList);
    if (forwarding == nullptr) {
        Err(L"ringmos_host: no forwarding page (query cancelled or failed?)\n");
    } else {
        Shoot(*request, L"page");
        if (request->close)
            PostMessageW(forwarding, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    }
    if (request->close) {
        // Gives the page up to about five seconds to go before Cancel is pressed on the sheet
        // beneath it. When no page was found the handle is null, IsWindow is false and the loop
        // ends at once.
        for (int i = 0; i < 200 && IsWindow(forwarding); ++i)
            Sleep(25);
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    CoUninitialize();
    return kExitSuccess;
}

} // namespace

int RunForwarding(const HostCommand& command, int argc, wchar_t** argv) {
    const wchar_t* usage = command.usage;
    Request request;
    QexStubState state = {};
    state.dwNoReplyTime = 20;
    DWORD delay = kQexStubDefaultDelayMs;
    UINT failures = 0;
    bool silent = false;
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* option = argv[i];
        if (wcscmp(option, L"--close") == 0) {
            request.close = true;
        } else if (wcscmp(option, L"--silent") == 0) {
            silent = true;
        } else if (wcscmp(option, L"--shots") == 0) {
            const wchar_t* folder = OptionValue(usage, argc, argv, i);
            if (folder == nullptr)
                return kExitUsage;
            request.shots = folder;
        } else if (wcscmp(option, L"--delay") == 0) {
            const wchar_t* value = OptionValue(usage, argc, argv, i);
            if (value == nullptr || !ReadNumber(usage, L"--delay", value, delay))
                return kExitUsage;
        } else if (wcscmp(option, L"--fail") == 0) {
            const wchar_t* value = OptionValue(usage, argc, argv, i);
            if (value == nullptr || !ReadNumber(usage, L"--fail", value, failures))
                return kExitUsage;
        } else if (wcscmp(option, L"--noreply") == 0) {
            const wchar_t* value = OptionValue(usage, argc, argv, i);
            if (value == nullptr || !ReadNumber(usage, L"--noreply", value, state.dwNoReplyTime))
                return kExitUsage;
        } else if (wcscmp(option, L"--forward") == 0) {
            const wchar_t* value = OptionValue(usage, argc, argv, i);
            if (value == nullptr || !SetForward(usage, state, value))
                return kExitUsage;
        } else if (!ReadScreenArgument(usage, option, sized, request.width, request.height)) {
            return kExitUsage;
        }
    }
    // A different screen size hands the whole command line to RunOnDesktop before the stub has
    // been touched. When the size already matches, the work goes on here.
    if (sized && (request.width != GetSystemMetrics(SM_CXSCREEN) ||
                  request.height != GetSystemMetrics(SM_CYSCREEN)))
        return RunOnDesktop(request.width, request.height, argc, argv);

    QexStub_Reset();
    QexStub_SetState(&state);
    // With --shots a short delay is raised so that the query dialog stays up long enough: 200
    // becomes 1500, while 3000 is kept. Without --shots the delay is used as given.
    QexStub_SetDelay(!request.shots.empty() && delay < kShotDelayMs ? kShotDelayMs : delay);
    QexStub_SetFailNext(failures);
    QexStub_SetSilent(silent ? TRUE : FALSE);

    // Both fields must be set before CreateThread, since the walker reads them as soon as it runs.
    request.desktop = GetThreadDesktop(GetCurrentThreadId());
    request.uiThread = GetCurrentThreadId();
    const handles::KernelHandle walker(CreateThread(nullptr, 0, Walk, &request, 0, nullptr));
    CreateVTOpt(nullptr);
    // The exit code is only meaningful once the thread has ended, and the thread uses request
    // until then.
    WaitForSingleObject(walker.get(), INFINITE);
    DWORD walked = kExitNoCall;
    GetExitCodeThread(walker.get(), &walked);

    // Read back from the stub, so the report shows the network as the dialogs left it and not just
    // what the arguments asked for.
    QexStub_GetState(&state);
    for (const ConditionName& c : kConditions)
        Out(L"network %ls: %ls %ls\n", c.name, state.bActive[c.slot] ? L"on" : L"off",
            state.szNumber[c.slot]);
    Out(L"network no-answer delay: %lu s\n", state.dwNoReplyTime);
    return static_cast<int>(walked);
}
