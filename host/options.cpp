// options [WxH] [--shots DIR] [--close]: opens the video-call options sheet on a screen of
// WxH, writes a screenshot of each page, and leaves the sheet to the user unless --close.
#include "commands.h"

#include "ringmos.h"

#include <windows.h>

#include <commctrl.h>
#include <wincodec.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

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

bool WritePng(const std::wstring& path, int width, int height, const std::vector<BYTE>& bgra) {
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))))
        return false;
    bool written = false;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
        SUCCEEDED(frame->Initialize(nullptr)) &&
        SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
        SUCCEEDED(frame->SetPixelFormat(&format)) &&
        SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                     static_cast<UINT>(bgra.size()),
                                     const_cast<BYTE*>(bgra.data()))) &&
        SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit()))
        written = true;
    if (frame != nullptr)
        frame->Release();
    if (encoder != nullptr)
        encoder->Release();
    if (stream != nullptr)
        stream->Release();
    factory->Release();
    return written;
}

// The whole screen, so that the picture shows the sheet on the handset's screen.
bool CaptureScreen(const std::wstring& path) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<BYTE> pixels(static_cast<BYTE*>(bits),
                             static_cast<BYTE*>(bits) + static_cast<size_t>(width) * height * 4);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0xFF;
    SelectObject(memory, previous);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return WritePng(path, width, height, pixels);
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

// Starts this program again on a virtual desktop of the asked size.
int RunOnDesktop(const Options& options, int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.erase(folder.find_last_of(L'\\') + 1);
    std::wstring command = L"\"" + folder + L"deskrun.exe\" " + std::to_wstring(options.width) +
                           L"x" + std::to_wstring(options.height) + L" \"" + self + L"\"";
    for (int i = 0; i < argc; ++i)
        command += std::wstring(L" \"") + argv[i] + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        std::fwprintf(stderr, L"options: cannot start deskrun.exe\n");
        return 1;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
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
        return RunOnDesktop(options, argc, argv);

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
