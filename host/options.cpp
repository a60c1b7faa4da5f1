// options [WxH] [--shots DIR] [--close]: opens the video-call options sheet on a screen of
// WxH, writes a screenshot of each page, and leaves the sheet to the user unless --close.
#include "commands.h"
#include "screen_capture.h"

#include "ringmos.h"

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Options {
    int width = 0, height = 0;
    std::wstring shots = L".";
    bool close = false;
    HDESK desktop = nullptr;
};

bool ParseGeometry(const wchar_t* text, int& width, int& height) {
    return swscanf(text, L"%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

BOOL CALLBACK FindSheetWindow(HWND window, LPARAM out) {
    if (GetDlgItem(window, 12320) == nullptr || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
}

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
        std::fwprintf(stderr, L"options: the sheet did not open\n");
        CoUninitialize();
        return 1;
    }
    const HWND tabs = GetDlgItem(sheet, 12320);
    const int pages = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int page = 0; page < pages; ++page) {
        SendMessageW(sheet, PSM_SETCURSEL, page, 0);
        RedrawWindow(sheet, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Sleep(400);
        wchar_t name[64];
        swprintf(name, 64, L"\\options-%dx%d-page%d.png", GetSystemMetrics(SM_CXSCREEN),
                 GetSystemMetrics(SM_CYSCREEN), page + 1);
        const std::wstring path = options->shots + name;
        std::printf("%s %ls\n", CaptureScreen(path) ? "wrote" : "could not write", path.c_str());
    }
    SendMessageW(sheet, PSM_SETCURSEL, 0, 0);
    if (options->close)
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    CoUninitialize();
    return 0;
}

} // namespace

int RunOptions(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--close") == 0)
            options.close = true;
        else if (wcscmp(argv[i], L"--shots") == 0 && i + 1 < argc)
            options.shots = argv[++i];
        else if (!ParseGeometry(argv[i], options.width, options.height)) {
            std::fwprintf(stderr, L"options: unknown argument %ls\n", argv[i]);
            return 2;
        }
    }
    if (options.width != 0 && (options.width != GetSystemMetrics(SM_CXSCREEN) ||
                               options.height != GetSystemMetrics(SM_CYSCREEN)))
        return RunOnDesktop(options.width, options.height, argc, argv);

    // The handset's drive-relative paths (the About logos) mean C:\Windows here.
    SetCurrentDirectoryW(L"C:\\");
    options.desktop = GetThreadDesktop(GetCurrentThreadId());
    const HANDLE photographer = CreateThread(nullptr, 0, Photographer, &options, 0, nullptr);
    const int result = CreateVTOpt(nullptr);
    WaitForSingleObject(photographer, INFINITE);
    CloseHandle(photographer);
    std::printf("CreateVTOpt returned %d\n", result);
    return 0;
}
