// forwarding [WxH] [--delay MS] [--fail N] [--silent] [--forward CONDITION=NUMBER]...
//            [--noreply SECONDS] [--shots DIR] [--close]
// Scripts the simulated network, opens the options sheet, turns to the services page and opens
// call forwarding as a user would. CONDITION is all, busy, noanswer or unavailable; each
// --forward switches that condition on at the network. With --shots it writes pictures of the
// query dialog and of the forwarding page; with --close it then closes everything, otherwise
// the windows are left to the user.
#include "commands.h"

#include "screen_capture.h"

#include "qex3gvt.h"
#include "ringmos.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kTabControlId = 12320;
constexpr int kServicesList = 7206;
constexpr int kServicesOpen = 7205;
constexpr int kNoReplyList = 7207;
// Long enough to photograph the query dialog.
constexpr DWORD kShotDelayMs = 1500;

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
constexpr ConditionName kConditions[] = {{L"all", QEX_ALL_CALLS},
                                         {L"busy", QEX_BUSY},
                                         {L"noanswer", QEX_NO_ANSWER},
                                         {L"unavailable", QEX_UNAVAILABLE}};

bool SetForward(QexStubState& state, const wchar_t* text) {
    const wchar_t* equals = wcschr(text, L'=');
    if (equals == nullptr)
        return false;
    const std::wstring name(text, equals);
    for (const ConditionName& c : kConditions) {
        if (name == c.name) {
            state.bActive[c.slot] = TRUE;
            wcsncpy(state.szNumber[c.slot], equals + 1, 255);
            state.szNumber[c.slot][255] = L'\0';
            return true;
        }
    }
    return false;
}

struct Lookup {
    int id;
    HWND found;
};

BOOL CALLBACK MatchChild(HWND child, LPARAM param) {
    auto* l = reinterpret_cast<Lookup*>(param);
    if (GetDlgCtrlID(child) != l->id)
        return TRUE;
    l->found = child;
    return FALSE;
}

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

BOOL CALLBACK MatchTop(HWND window, LPARAM param) {
    auto* s = reinterpret_cast<TopSearch*>(param);
    if (!IsWindowVisible(window) || window == s->skip)
        return TRUE;
    if (s->id != 0 && Descendant(window, s->id) == nullptr)
        return TRUE;
    s->found = window;
    return FALSE;
}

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
    Sleep(300); // let the window paint
    wchar_t name[96];
    swprintf(name, 96, L"\\forwarding-%dx%d-%ls.png", GetSystemMetrics(SM_CXSCREEN),
             GetSystemMetrics(SM_CYSCREEN), what);
    const std::wstring path = request.shots + name;
    std::printf("%s %ls\n", CaptureScreen(path) ? "wrote" : "could not write", path.c_str());
}

// Walks the way a user goes, on a thread of its own while the sheet runs on the main one.
DWORD WINAPI Walk(void* parameter) {
    const auto* request = static_cast<const Request*>(parameter);
    SetThreadDesktop(request->desktop);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HWND sheet = WaitForTop(request->uiThread, kTabControlId);
    if (sheet == nullptr) {
        std::fwprintf(stderr, L"forwarding: the options sheet did not open\n");
        CoUninitialize();
        return 1;
    }
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    const HWND list = Descendant(sheet, kServicesList);
    if (list == nullptr) {
        std::fwprintf(stderr, L"forwarding: the sheet has no services page (SupportCF off?)\n");
        CoUninitialize();
        return 1;
    }
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    PostMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(kServicesOpen, BN_CLICKED), 0);
    if (!request->shots.empty() && WaitForTop(request->uiThread, 0, sheet) != nullptr)
        Shoot(*request, L"query");
    const HWND forwarding = WaitForTop(request->uiThread, kNoReplyList);
    if (forwarding == nullptr) {
        std::fwprintf(stderr, L"forwarding: no forwarding page (query cancelled or failed?)\n");
    } else {
        Shoot(*request, L"page");
        if (request->close)
            PostMessageW(forwarding, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    }
    if (request->close) {
        for (int i = 0; i < 200 && IsWindow(forwarding); ++i)
            Sleep(25);
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    CoUninitialize();
    return 0;
}

} // namespace

int RunForwarding(int argc, wchar_t** argv) {
    Request request;
    QexStubState state = {};
    state.dwNoReplyTime = 20;
    DWORD delay = kQexStubDefaultDelayMs;
    UINT failures = 0;
    bool silent = false;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (wcscmp(argv[i], L"--close") == 0)
            request.close = true;
        else if (wcscmp(argv[i], L"--silent") == 0)
            silent = true;
        else if (wcscmp(argv[i], L"--shots") == 0 && hasValue)
            request.shots = argv[++i];
        else if (wcscmp(argv[i], L"--delay") == 0 && hasValue)
            delay = wcstoul(argv[++i], nullptr, 10);
        else if (wcscmp(argv[i], L"--fail") == 0 && hasValue)
            failures = wcstoul(argv[++i], nullptr, 10);
        else if (wcscmp(argv[i], L"--noreply") == 0 && hasValue)
            state.dwNoReplyTime = wcstoul(argv[++i], nullptr, 10);
        else if (wcscmp(argv[i], L"--forward") == 0 && hasValue && SetForward(state, argv[i + 1]))
            ++i;
        else if (swscanf(argv[i], L"%dx%d", &request.width, &request.height) != 2) {
            std::fwprintf(stderr, L"forwarding: unknown argument %ls\n", argv[i]);
            return 2;
        }
    }
    if (request.width != 0 && (request.width != GetSystemMetrics(SM_CXSCREEN) ||
                               request.height != GetSystemMetrics(SM_CYSCREEN)))
        return RunOnDesktop(request.width, request.height, argc, argv);

    QexStub_Reset();
    QexStub_SetState(&state);
    QexStub_SetDelay(!request.shots.empty() && delay < kShotDelayMs ? kShotDelayMs : delay);
    QexStub_SetFailNext(failures);
    QexStub_SetSilent(silent ? TRUE : FALSE);

    request.desktop = GetThreadDesktop(GetCurrentThreadId());
    request.uiThread = GetCurrentThreadId();
    const HANDLE walker = CreateThread(nullptr, 0, Walk, &request, 0, nullptr);
    CreateVTOpt(nullptr);
    WaitForSingleObject(walker, INFINITE);
    DWORD walked = 1;
    GetExitCodeThread(walker, &walked);
    CloseHandle(walker);

    QexStub_GetState(&state);
    for (const ConditionName& c : kConditions)
        std::printf("network %ls: %s %ls\n", c.name, state.bActive[c.slot] ? "on" : "off",
                    state.szNumber[c.slot]);
    std::printf("network no-answer delay: %lu s\n", state.dwNoReplyTime);
    return static_cast<int>(walked);
}
