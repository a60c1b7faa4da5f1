// Routines shared by the pages of the options sheet: relayout from a second template, fonts,
// the sheet's title line, vertical scrolling and the large-button test.
#pragma once

#include "options_ui/dlgtemplate.h"

#include <windows.h>

// Moves the page's existing controls to the positions of another template of the same page.
BOOL RelayoutFromTemplate(HINSTANCE instance, HWND page, WORD templateId) noexcept;
// Puts the template's title (text or image) or selection back on one control.
void RefreshControlFromTemplate(HINSTANCE instance, HWND page, const dlgtemplate::Item& item,
                                const dlgtemplate::Field& windowClass,
                                const dlgtemplate::Field& title) noexcept;

// The caller owns the font. A weight is ORed into the device context font's weight.
HFONT CreateUIFont(HDC dc, const wchar_t* face, LONG height, LONG weight) noexcept;
// Deletes a font the page made, if it made one, and forgets it.
void DeleteUIFont(HFONT& font) noexcept;
// Decided once, from the user-interface language.
BYTE GetFontQuality() noexcept;
// East Asian scripts render better antialiased than with ClearType.
constexpr BYTE FontQualityForLanguage(LANGID language) noexcept {
    return language == 1028 || language == 1041 || language == 1042 || language == 2052
               ? ANTIALIASED_QUALITY
               : CLEARTYPE_QUALITY;
}

void SetSheetTitle(HWND page, UINT stringId) noexcept;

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
