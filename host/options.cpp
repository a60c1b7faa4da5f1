// options [WxH] [--shots DIR] [--close]: opens the video-call options sheet on a screen of
// WxH, writes a screenshot of each page, and leaves the sheet to the user unless --close.
#include "arguments.h"
#include "commands.h"
#include "output.h"
#include "screen_capture.h"

#include "platform/handles.h"
#include "ringmos.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cwchar>
#include <string>

namespace {

// Lives on RunOptions' stack and is read by the photographer thread through a pointer, so
// RunOptions must not return before that thread has ended.
struct Options {
    int width = 0, height = 0;
    std::wstring shots = L".";
    bool close = false;
    HDESK desktop = nullptr;
};

// Knows the sheet by its child 12320, the tab control that Photographer asks for its page count.
// Hidden windows are passed over; FALSE ends the enumeration at the first match.
BOOL CALLBACK FindSheetWindow(HWND window, LPARAM out) {
    if (GetDlgItem(window, 12320) == nullptr || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

// Polls up to 200 times with 50 ms between, about 10 seconds in all, then gives up with null.
HWND FindSheet() {
    for (int i = 0; i < 200; ++i) {
        HWND found = nullptr;
        EnumWindows(FindSheetWindow, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr)
            return found;
        Sleep(50);
    }
    return nullptr;
}

DWORD WINAPI Photographer(void* parameter) {
    auto* options = static_cast<Options*>(parameter);
    SetThreadDesktop(options->desktop);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const HWND sheet = FindSheet();
    if (sheet == nullptr) {
        Err(L"ringmos_host: the options sheet did not open\n");
        CoUninitialize();
        return kExitNoCall;
    }
    const HWND tabs = GetDlgItem(sheet, 12320);
    const int pages = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int page = 0; page < pages; ++page) {
        SendMessageW(sheet, PSM_SETCURSEL, page, 0);
        wchar_t name[64];
        swprintf(name, 64, L"\\options-%dx%d-page%d.png", GetSystemMetrics(SM_CXSCREEN),
                 GetSystemMetrics(SM_CYSCREEN), page + 1);
        const std::wstring path = options->shots + name;
        Out(L"%ls %ls\n", CaptureScreen(path) ? L"wrote" : L"could not write", path.c_str());
    }
    SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
    if (options->close)
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    CoUninitialize();
    return kExitSuccess;
}

} // namespace

int RunOptions(const HostCommand& command, int argc, wchar_t** argv) {
    Options options;
    bool sized = false;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--close") == 0) {
            options.close = true;
        } else if (wcscmp(argv[i], L"--shots") == 0) {
            const wchar_t* folder = OptionValue(command.usage, argc, argv, i);
            if (folder == nullptr)
                return kExitUsage;
            options.shots = folder;
        } else if (!ReadScreenArgument(command.usage, argv[i], sized, options.width,
                                       options.height)) {
            return kExitUsage;
        }
    }
    // The restarted host gets the same arguments, WxH included, and comes to this test again; it
    // goes on to open the sheet once its screen has the size asked for.
    if (sized && (options.width != GetSystemMetrics(SM_CXSCREEN) ||
                  options.height != GetSystemMetrics(SM_CYSCREEN)))
        return RunOnDesktop(options.width, options.height, argc, argv);

    // The handset's drive-relative paths (the About logos) mean C:\Windows here.
    SetCurrentDirectoryW(L"C:\\");
    // Must be filled in before the thread starts, which reads it first of all.
    options.desktop = GetThreadDesktop(GetCurrentThreadId());
    const handles::KernelHandle photographer(
        CreateThread(nullptr, 0, Photographer, &options, 0, nullptr));
    if (!photographer) {
        Err(L"ringmos_host: cannot start the photographer thread (%lu)\n", GetLastError());
        return kExitNoCall;
    }
    const int result = CreateVTOpt(nullptr);
    WaitForSingleObject(photographer.get(), INFINITE);
    // The exit code tells whether the photographer found the sheet. What CreateVTOpt returned is
    // only printed, and a picture that could not be written does not change the code either.
    DWORD photographed = kExitNoCall;
    GetExitCodeThread(photographer.get(), &photographed);
    Out(L"CreateVTOpt returned %d\n", result);
    return static_cast<int>(photographed);
}
