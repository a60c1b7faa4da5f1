// Where desktop Win32 differs from the handset, and only here.
#pragma once

#include <windows.h>

namespace desktop {

// The handset ignores a registry access mask of 0; desktop Win32 hands out a handle with no
// rights for it, so every key is opened for reading and writing.
constexpr REGSAM kRegistryAccess = KEY_READ | KEY_WRITE;

// The handset looks entry points up by wide name; desktop Win32 only by narrow name.
FARPROC GetProcAddressW(HMODULE module, const wchar_t* name) noexcept;

// Property-sheet header bits 0x200, 0x1000 and 0x2000 are handset-only; desktop comctl32
// reads them as help and wizard flags and would show a wizard.
constexpr DWORD kHandsetOnlySheetFlags = 0x200 | 0x1000 | 0x2000;
constexpr DWORD SheetFlags(DWORD handsetFlags) noexcept {
    return handsetFlags & ~kHandsetOnlySheetFlags;
}

// The handset's GetSysColor takes the index with its flag bit 0x40000000; desktop Win32
// answers 0 for that and takes the index bare.
constexpr int SysColorIndex(int handsetIndex) noexcept {
    return handsetIndex & ~0x40000000;
}

// The About logo is created with a parent but without WS_CHILD. Desktop Win32 makes such a
// window a top-level one with a caption and a frame; as a child it shows the bitmap alone,
// at the same numbers, counted from the page.
constexpr DWORD LogoWindowStyle(DWORD handsetStyle) noexcept {
    return handsetStyle | WS_CHILD;
}

// The font a page's device context holds, as the handset's pages find it: there a fresh
// device context holds the system's user interface font, Tahoma at normal weight; on desktop
// it holds the stock "System" font, bold and of a fixed width, which fonts built from it would
// inherit. Reads the context's current font; FALSE when it has none that can be read.
BOOL GetDeviceFont(HDC dc, LOGFONTW& font) noexcept;

// Class names as the handset compares them: its static class reports "static", desktop
// Win32's reports "Static".
bool IsClassName(const wchar_t* found, const wchar_t* expected) noexcept;

// The handset's sheet fills the screen from edge to edge, its pages above a row of tabs at the
// bottom, with no buttons: the user confirms and cancels with Done and the menu bar. Desktop
// comctl32 sizes the sheet to its pages, insets them in the tab control's frame and adds OK,
// Cancel, Apply and Help. Called once the sheet's frame is dressed: the frame's client area
// takes the screen's width and reaches its bottom (the frame's sides and bottom edge lie past
// the screen's edges), the buttons are hidden (a page's PSM_PRESSBUTTON still reaches the
// sheet), the tab control keeps its row of tabs, and each page takes the rest of the client
// area, from its left edge, when it is shown.
void FitSheetToScreen(HWND sheet) noexcept;

// Desktop property sheets send their pages no WM_ACTIVATE; the handset's pages act on it.
// Called from a page's WM_NOTIFY, this delivers it from PSN_SETACTIVE and PSN_KILLACTIVE, and
// fits the page shown to its sheet.
void DeliverPageActivation(HWND page, LPARAM notifyHeader) noexcept;

// A handset page that ends its sheet with EndDialog ends the sheet; on desktop comctl32 the
// page is only hidden, so the sheet is closed for it (as cancelled: its result is not used).
void EndSheetOfPage(HWND page) noexcept;

// The handset's Done button, which SHInitDialog puts in the title bar of a page's sheet, sends
// IDOK to the page; a desktop sheet applies and closes on its OK instead. Routes the sheet's OK
// and the shell's Done item to the page.
void AddDoneButton(HWND sheet) noexcept;

// A handset page asks the shell to fit it to the screen on a size change: here the page's
// sheet fills the screen and the page the whole sheet, in place of the tab.
void FitPageToScreen(HWND page) noexcept;

// The handset's message boxes take the screen's width, their buttons fitted into it; desktop
// Win32 sizes a box to its text and makes each button twice as wide as its longest caption in
// the platform's language, which runs past a narrow screen's edges. Shows the box as the
// platform's MessageBoxW does, moved and sized as the handset would show it.
int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) noexcept;

} // namespace desktop
