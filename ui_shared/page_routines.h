// Routines shared by the pages of the options sheet: relayout from a second template, fonts,
// the sheet's title line, vertical scrolling and the large-button test.
#pragma once

#include "ui_shared/dlgtemplate.h"

#include <windows.h>

#include <cstddef>

// A page's own arrangement over the places a relayout's template gives, applied in the
// relayout's one block: it sees every item's place first, then may give each item another
// place, and may add windows that the template does not list.
class RelayoutArrangement {
  public:
    // Every item's place, in the page's pixels, before any move is queued.
    virtual void Observe(WORD id, const RECT& place) noexcept = 0;
    // The item's place instead of the template's; false keeps the template's.
    virtual bool Arrange(WORD id, RECT& place) noexcept = 0;
    // The index-th window the template does not list, and its place; false past the last.
    virtual bool Extra(int index, HWND& window, RECT& place) noexcept = 0;

  protected:
    ~RelayoutArrangement() = default;
};

// Moves the page's existing controls to the positions of another template of the same page,
// or of the page's arrangement over them, all in one deferred block.
BOOL RelayoutFromTemplate(HINSTANCE instance, HWND page, WORD templateId,
                          RelayoutArrangement* arrangement = nullptr) noexcept;
// Puts the template's title (text or image) or selection back on one control.
void RefreshControlFromTemplate(HINSTANCE instance, HWND page, const dlgtemplate::Item& item,
                                const dlgtemplate::Field& windowClass,
                                const dlgtemplate::Field& title) noexcept;

// Holds a shown page's drawing while a size change rearranges it and has the page drawn once
// when it ends: otherwise every text a relayout puts back and every move draws on its own.
class HeldDrawing {
  public:
    explicit HeldDrawing(HWND page) noexcept;
    HeldDrawing(const HeldDrawing&) = delete;
    HeldDrawing& operator=(const HeldDrawing&) = delete;
    ~HeldDrawing();

  private:
    HWND page_; // null when the page was not shown
};

// Frees the images the relayouts put on the page's controls; the page calls it as it is
// destroyed, while its controls still hold them.
void ReleaseTemplateImages(HWND page) noexcept;

// The caller owns the font. A weight is ORed into the device context font's weight.
HFONT CreateUIFont(HDC dc, const wchar_t* face, LONG height, LONG weight) noexcept;
// A page's label font, made from the page's device context with no face name, the height
// times the screen scale and the weight, and set on the labels in their order. Null, and the
// labels left with the template's font, when the page has no device context.
HFONT SetPageLabelFont(HWND page, LONG height, LONG weight, const WORD* labels,
                       size_t count) noexcept;
template <size_t N>
HFONT SetPageLabelFont(HWND page, LONG height, LONG weight, const WORD (&labels)[N]) noexcept {
    return SetPageLabelFont(page, height, weight, labels, N);
}
// Decided once, from the user-interface language.
BYTE GetFontQuality() noexcept;
// East Asian scripts render better antialiased than with ClearType.
constexpr BYTE FontQualityForLanguage(LANGID language) noexcept {
    return language == 1028 || language == 1041 || language == 1042 || language == 2052
               ? ANTIALIASED_QUALITY
               : CLEARTYPE_QUALITY;
}

void SetSheetTitle(HWND page, UINT stringId) noexcept;

// Taller than wide; a square screen counts as wide.
bool IsTallScreen() noexcept;

int GetPageScrollPos(HWND page) noexcept;
void SetPageScrollPos(HWND page, int position) noexcept;

// The handset's large-button dialer: DialerMode 5 with LargeMode 12.
constexpr DWORD kLargeDialerMode = 5;
constexpr DWORD kLargeLargeMode = 12;
BOOL IsLargeButtonMode(DWORD dialerMode, DWORD largeMode) noexcept;
inline BOOL IsLargeButtonMode() noexcept {
    return IsLargeButtonMode(kLargeDialerMode, kLargeLargeMode);
}

// Scroll step of a line on the pages that scroll.
constexpr int kScrollLine = 10;
// A scroll request the page makes of itself, carrying its base in the high word. It names the
// page in lParam, which no scroll bar does: a window's own bar sends null, a control itself.
void PostPageScroll(HWND page, WORD code, int base) noexcept;
// New position for a WM_VSCROLL request; false when the code moves nothing. The page's own
// requests and the thumb carry their base in the high word; a scroll bar's line and page
// requests leave 0 there, so they move from where the page stands.
bool ScrollTarget(HWND page, WPARAM wParam, LPARAM lParam, int pageStep, int& position) noexcept;
// A scrolling page's WM_VSCROLL: sets the position asked for, reads it back as the scroll bar
// has kept it, and moves the page's items from there.
void ScrollPage(HWND page, WPARAM wParam, LPARAM lParam, int pageStep,
                void (*moveItems)(int position) noexcept) noexcept;
