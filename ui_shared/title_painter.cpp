#include "title_painter.h"

#include "platform/desktop.h"
#include "platform/handles.h"
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"

#include <cwchar>

PageTheme g_PageTheme(nullptr);

namespace {

constexpr int kSysColorIndexFlag = 0x40000000;

COLORREF SysColor(int index) noexcept {
    return GetSysColor(desktop::SysColorIndex(kSysColorIndexFlag | index));
}

HFONT CreateTitleFont() noexcept {
    LOGFONTW font = {};
    // A positive height is the cell height: 14 at scale 1, 28 at scale 2.
    font.lfHeight = kTitleFontHeight * g_nScreenScale;
    font.lfWeight = g_PageTheme.nTitleWeight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    font.lfQuality = GetFontQuality();
    wcscpy(font.lfFaceName, L"Tahoma");
    return CreateFontIndirectW(&font);
}

void PaintTitle(HWND window) noexcept {
    const PageTheme& theme = g_PageTheme;
    const handles::PaintSession paint(window);
    const HDC dc = paint.dc();
    if (dc == nullptr)
        return;
    RECT r = {};
    GetClientRect(window, &r);
    handles::Font font(CreateTitleFont());
    handles::SelectedObject selectedFont(dc, font.get());

    const bool ownFill = (theme.dwThemeFlags & PageTheme::kFillOwnBackground) != 0;
    handles::Brush ownBrush(ownFill ? CreateSolidBrush(theme.crBackground) : nullptr);
    handles::SelectedObject selectedBrush(dc, ownBrush.get());
    if (ownFill) {
        FillRect(dc, &r, ownBrush.get());
    } else {
        // The parent's brush stays the parent's: neither selected nor deleted here.
        const auto parentBrush = reinterpret_cast<HBRUSH>(
            SendMessageW(GetParent(window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                         reinterpret_cast<LPARAM>(window)));
        if (parentBrush != nullptr)
            FillRect(dc, &r, parentBrush);
    }

    handles::Pen pen(CreatePen(PS_SOLID, theme.nLineWidth, theme.crLine));
    handles::SelectedObject selectedPen(dc, pen.get());
    MoveToEx(dc, r.left, r.bottom - theme.nLineWidth, nullptr);
    LineTo(dc, r.right + 1, r.bottom - theme.nLineWidth);

    wchar_t text[260] = {};
    GetWindowTextW(window, text, 260);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = SetTextColor(dc, theme.crText);
    r.left += theme.nTextInset;
    r.top += theme.nTextInset;
    // The title may run to the screen's edge, past the control's own width.
    r.right = GetSystemMetrics(SM_CXSCREEN) - 3;
    DrawTextW(dc, text, -1, &r, theme.uDrawTextFormat | DT_WORD_ELLIPSIS);
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    // Given back in the order they were made: font, brush, pen.
    selectedFont.restore();
    font.reset();
    selectedBrush.restore();
    ownBrush.reset();
    selectedPen.restore();
    pen.reset();
}

} // namespace

PageTheme::PageTheme(HWND owner) noexcept
    : hwndOwner(owner), pfnSavedTitleProc(nullptr), crBackground(0), crText(0), nTitleWeight(0),
      uDrawTextFormat(0), crLine(0), nLineWidth(0), nTextInset(0), dwThemeFlags(0) {
    // InitDefaults clears one flag bit and keeps the others, so the flags must already be zero
    // here.
    InitDefaults();
}

// Reads the system colours once per call, so a later colour change needs another call. That also
// resets the weight to semibold and drops the saved procedure, so an owner still needing it must
// copy it first.
void PageTheme::InitDefaults() noexcept {
    dwThemeFlags &= ~kFillOwnBackground;
    crBackground = SysColor(COLOR_WINDOW);
    crText = SysColor(COLOR_HIGHLIGHT);
    crLine = SysColor(COLOR_WINDOWFRAME);
    nLineWidth = 1;
    nTextInset = 6;
    nTitleWeight = FW_SEMIBOLD;
    uDrawTextFormat = 0;
    pfnSavedTitleProc = nullptr;
}

void PageTheme::SetTitleBold(BOOL bold) noexcept {
    g_PageTheme.nTitleWeight = bold ? FW_SEMIBOLD : FW_NORMAL;
}

LRESULT CALLBACK TitleStaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
    case WM_PAINT:
        PaintTitle(window);
        return 1;
    case WM_ERASEBKGND:
        // WM_PAINT covers the whole control.
        return 0;
    default:
        // The saved procedure is not called, so the static class's own handling is bypassed.
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
