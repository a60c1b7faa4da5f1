#include "screen_capture.h"

#include "arguments.h"
#include "output.h"

#include "platform/handles.h"

#include <windows.h>

#include <wincodec.h>

#include <string>
#include <vector>

namespace {

// Owns one COM reference. The address of p is handed to the creating call, and null means there is
// nothing to release.
template <typename T> struct Released {
    T* p = nullptr;
    ~Released() {
        if (p != nullptr)
            p->Release();
    }
};

// The chain stops at the first failure, so no step uses a pointer that an earlier one did not
// deliver. The frame must be committed before the encoder. The objects are released in reverse
// order of declaration, the frame first and the factory last.
bool WritePng(const std::wstring& path, int width, int height, std::vector<BYTE>& bgra) {
    Released<IWICImagingFactory> factory;
    Released<IWICStream> stream;
    Released<IWICBitmapEncoder> encoder;
    Released<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(&factory.p))) &&
           SUCCEEDED(factory.p->CreateStream(&stream.p)) &&
           SUCCEEDED(stream.p->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory.p->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p)) &&
           SUCCEEDED(encoder.p->Initialize(stream.p, WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder.p->CreateNewFrame(&frame.p, nullptr)) &&
           SUCCEEDED(frame.p->Initialize(nullptr)) &&
           SUCCEEDED(frame.p->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
           SUCCEEDED(frame.p->SetPixelFormat(&format)) &&
           SUCCEEDED(frame.p->WritePixels(static_cast<UINT>(height), static_cast<UINT>(width) * 4,
                                          static_cast<UINT>(bgra.size()), bgra.data())) &&
           SUCCEEDED(frame.p->Commit()) && SUCCEEDED(encoder.p->Commit());
}

// Returns the rows from top to bottom, 4 bytes a pixel in the order blue, green, red, alpha. Rows
// of 32-bit pixels need no padding, so 480x800 gives 480 * 800 * 4 = 1,536,000 bytes.
std::vector<BYTE> ScreenPixels(int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, the row order WritePixels expects; a positive
    // one would turn the picture upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const handles::WindowDC screen(nullptr);
    const handles::MemoryDC memory(CreateCompatibleDC(screen.get()));
    const handles::Bitmap dib(
        CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Declared last and so destroyed first, while the bitmap and the memory context still exist.
    const handles::SelectedObject selected(memory.get(), dib.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY);
    // GDI may batch its drawing; the flush makes sure the blit is done before the bits are read
    // directly.
    GdiFlush();
    std::vector<BYTE> pixels;
    if (bits != nullptr)
        pixels.assign(static_cast<BYTE*>(bits),
                      static_cast<BYTE*>(bits) + static_cast<size_t>(width) * height * 4);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 0xFF; // the screen has no alpha
    return pixels;
}

constexpr UINT kPaintWaitMs = 2000;
constexpr DWORD kSettleStepMs = 100;

// Each visible window of this desktop, once its thread has handled what it was sent, is
// repainted whole by that thread, its frame too, before this returns: a frame whose caption
// was left unpainted otherwise stays black on the screen.
BOOL CALLBACK RepaintWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window))
        return TRUE;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kPaintWaitMs, &ignored);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Back in its message loop, the thread hands what it painted on to the screen.
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kPaintWaitMs, &ignored);
    return TRUE;
}

} // namespace

bool CaptureScreen(const std::wstring& path) {
    EnumWindows(RepaintWindow, 0);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // What the windows painted reaches the screen a moment later: the picture is taken once
    // two reads a step apart agree.
    std::vector<BYTE> pixels = ScreenPixels(width, height);
    for (DWORD waited = 0; waited < kPaintWaitMs; waited += kSettleStepMs) {
        Sleep(kSettleStepMs);
        std::vector<BYTE> again = ScreenPixels(width, height);
        const bool still = again == pixels;
        pixels.swap(again);
        if (still)
            break;
    }
    return !pixels.empty() && WritePng(path, width, height, pixels);
}

// From C:\host\ringmos_host.exe it builds "C:\host\deskrun.exe" 800x480 "C:\host\ringmos_host.exe"
// "options" and so on; the folder keeps its final backslash.
int RunOnDesktop(int width, int height, int argc, wchar_t** argv) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.erase(folder.find_last_of(L'\\') + 1);
    std::wstring command = L"\"" + folder + L"deskrun.exe\" " + std::to_wstring(width) + L"x" +
                           std::to_wstring(height) + L" \"" + self + L"\"";
    // Starts at 0 because wmain has already dropped the program name: argv[0] is the command.
    for (int i = 0; i < argc; ++i)
        command += std::wstring(L" \"") + argv[i] + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        Err(L"ringmos_host: cannot start deskrun.exe (%lu)\n", GetLastError());
        return kExitNoCall;
    }
    const handles::KernelHandle process(pi.hProcess);
    const handles::KernelHandle thread(pi.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}
