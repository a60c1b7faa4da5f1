// The title painter's fixture: a title control 7202 on a window of the test's own, painted and
// read back from the screen.
#pragma once

#include "library_state.h"
#include "platform/handles.h"
#include "ui_shared/title_painter.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

namespace title_test {

constexpr COLORREF kParentColour = RGB(20, 160, 40);
constexpr int kTitleHeight = 48;

inline HBRUSH ParentBrush() {
    static const HBRUSH brush = CreateSolidBrush(kParentColour);
    return brush;
}

inline LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CTLCOLORSTATIC)
        return reinterpret_cast<LRESULT>(ParentBrush());
    return DefWindowProcW(window, message, wParam, lParam);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A window of the test's own holding a title control 7202 with the painter installed, its
// parent answering WM_CTLCOLORSTATIC with a brush of its own; the library's values as a fresh
// library has them.
class TitleTest : public ::testing::Test {
  protected:
    // The title takes the screen's width, or a part of it: the text may still run to the edge.
    explicit TitleTest(int widthParts = 1) : widthParts_(widthParts) {}

    void SetUp() override {
        testing_support::ResetLibraryState();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TitleHost";
        RegisterClassW(&wc);
        width_ = GetSystemMetrics(SM_CXSCREEN);
        host_ = CreateWindowExW(WS_EX_TOPMOST, L"TitleHost", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                width_, 100, nullptr, nullptr, wc.hInstance, nullptr);
        title_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                 width_ / widthParts_, kTitleHeight, host_,
                                 reinterpret_cast<HMENU>(kTitleControlId), wc.hInstance, nullptr);
        saved_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(title_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TitleStaticProc)));
        ParentBrush();
        UpdateWindow(host_);
    }
    void TearDown() override {
        SetWindowLongPtrW(title_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved_));
        DestroyWindow(host_);
    }

    Picture Paint(const wchar_t* text) {
        SetWindowTextW(title_, text);
        RedrawWindow(title_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        GdiFlush();
        return Capture();
    }

    // The window's pixels as the screen shows them; the title's unless told.
    Picture Capture(HWND window = nullptr) {
        const HWND shown = window != nullptr ? window : title_;
        Picture p;
        p.width = width_;
        p.height = kTitleHeight;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = p.width;
        info.bmiHeader.biHeight = -p.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        const handles::WindowDC screen(shown);
        const handles::MemoryDC memory(CreateCompatibleDC(screen.get()));
        const handles::Bitmap dib(
            CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        const handles::SelectedObject selected(memory.get(), dib.get());
        BitBlt(memory.get(), 0, 0, p.width, p.height, screen.get(), 0, 0, SRCCOPY);
        GdiFlush();
        const auto* raw = static_cast<const DWORD*>(bits);
        for (int i = 0; i < p.width * p.height; ++i)
            p.pixels.push_back(RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF));
        return p;
    }

    // Rows and columns holding anything but the background, above the rule.
    static RECT Ink(const Picture& p, COLORREF background) {
        RECT r = {p.width, p.height, -1, -1};
        for (int y = 0; y < p.height - 1; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.at(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }

    const int widthParts_;
    int width_ = 0;
    HWND host_ = nullptr, title_ = nullptr;
    WNDPROC saved_ = nullptr;
};

} // namespace title_test
