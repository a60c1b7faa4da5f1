// The look of the custom-drawn title control 7202 and the window procedure that paints it.
#pragma once

#include <windows.h>

class PageTheme {
  public:
    explicit PageTheme(HWND owner) noexcept;
    virtual ~PageTheme() = default;

    void InitDefaults() noexcept;
    // Every later title of every dialog takes this weight.
    static void SetTitleBold(BOOL bold) noexcept;

    static constexpr DWORD kFillOwnBackground = 0x1;

    HWND hwndOwner;
    WNDPROC pfnSavedTitleProc; // kept by the owning dialog while the painter is installed
    COLORREF crBackground;
    COLORREF crText;
    int nTitleWeight;
    UINT uDrawTextFormat;
    COLORREF crLine;
    int nLineWidth;
    int nTextInset;
    DWORD dwThemeFlags;
};

// Supplies every value the painter reads.
extern PageTheme g_PageTheme;

constexpr int kTitleControlId = 7202;
// Units of the title font's height, multiplied by the screen scale.
constexpr int kTitleFontHeight = 14;

LRESULT CALLBACK TitleStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
