/*
 * Shows the options as a property sheet of two or three pages and stores the settings only when
 * the sheet returns 1. CreateVTOpt reads the settings into a local, lends its address to the first
 * page and waits for the sheet to close. As the sheet starts, its callback puts a new procedure on
 * the frame, which from then on cancels the sheet when the user goes elsewhere. To tell that from
 * a turn of the screen, the procedure relies on an orientation kept in file-wide state, noted at
 * activation and compared on a setting change.
 */
#include "sheet.h"

#include "forwarding/record.h"
#include "forwarding/services_page.h"
#include "options_ui/about_page.h"
#include "options_ui/options_page.h"
#include "platform/desktop.h"
#include "platform/language.h"
#include "platform/sheet_controls.h"
#include "settings/library.h"

#include "aygshell.h"
#include "ringmos.h"

#include <commctrl.h>

#include <cstddef>
#include <cwchar>

namespace {

constexpr UINT SETTINGCHANGE_RESET = 0x3002;
// The handset's header and pages are 40 bytes, as the version-1 structures are here.
constexpr UINT kSheetHeaderSize = 40;
constexpr UINT kSheetPageSize = 40;
// Ten fields of four bytes end at pfnCallback, which makes 40; this holds only where pointers are
// 32 bits wide.
static_assert(offsetof(PROPSHEETHEADERW, pfnCallback) + sizeof(PFNPROPSHEETCALLBACK) ==
                  kSheetHeaderSize,
              "sheet header");
// The sheet steps through the page array by each page's dwSize.
static_assert(sizeof(PROPSHEETPAGEW_V1) == kSheetPageSize, "sheet page");

struct ScreenSize {
    int width, height;
};
// VGA and WVGA screens, either way up.
constexpr ScreenSize kScaledScreens[] = {{640, 480}, {480, 640}, {800, 480}, {480, 800}};

// The sign a turn is measured against: taken at activation and again at each SETTINGCHANGE_RESET.
int g_nSheetOrientation = 0;
// Outcome of the latest SETTINGCHANGE_RESET; while TRUE, a position change does not cancel the
// sheet.
BOOL g_bOrientationChanged = FALSE;
WNDPROC g_pfnSheetFrameProc = nullptr;

// A screen of 480 by 640 gives 1, 640 by 480 gives -1 and a square one 0. As only the sign is
// compared, a new size with the same longer side does not count as a turn.
int OrientationSign() noexcept {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    return height > width ? 1 : height < width ? -1 : 0;
}

// Posted rather than sent, so that the frame finishes the message it is handling before the sheet
// begins to close.
void CancelSheet(HWND sheet) noexcept {
    PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
}

// Without a tab control nothing is done: the frame keeps its own procedure and gets neither menu
// bar nor title.
void DressSheet(HWND sheet) noexcept {
    const HWND tabs = GetDlgItem(sheet, kSheetTabControlId);
    if (tabs == nullptr)
        return;
    SetWindowLongW(tabs, GWL_STYLE, GetWindowLongW(tabs, GWL_STYLE) | TCS_BOTTOM);
    // The old procedure must be kept, since VTOptSheetFrameProc passes on to it what it does not
    // consume. The casts through LONG need 32-bit pointers.
    g_pfnSheetFrameProc = reinterpret_cast<WNDPROC>(SetWindowLongW(
        sheet, GWL_WNDPROC, static_cast<LONG>(reinterpret_cast<LONG_PTR>(VTOptSheetFrameProc))));

    SHMENUBARINFO menuBar = {};
    menuBar.cbSize = sizeof menuBar;
    menuBar.hwndParent = sheet;
    menuBar.dwFlags = SHCMBF_HMENU;
    menuBar.nToolBarId = IDR_SHEET_MENU;
    menuBar.hInstRes = g_hResInstance;
    desktop::SHCreateMenuBar(&menuBar);

    wchar_t title[IDS_SHEET_TITLE_CHARS];
    desktop::LoadText(g_hResInstance, IDS_SHEET_TITLE, title);
    SetWindowTextW(sheet, title);
    // Comes after the menu bar, which alters the frame whose edges are measured here.
    desktop::FitSheetToScreen(sheet);
}

// Only exact sizes match: 480 by 800 does, 600 by 800 does not and leaves g_nScreenScale as it
// was.
bool IsScaledScreen(int width, int height) noexcept {
    for (const ScreenSize& s : kScaledScreens) {
        if (s.width == width && s.height == height)
            return true;
    }
    return false;
}

// dwFlags stays 0, so pszTemplate is read as a resource of hInstance and the tab takes its caption
// from the template.
PROPSHEETPAGEW_V1 Page(WORD templateId, DLGPROC procedure, LPARAM lParam) noexcept {
    PROPSHEETPAGEW_V1 page = {};
    page.dwSize = kSheetPageSize;
    page.hInstance = g_hResInstance;
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pfnDlgProc = procedure;
    page.lParam = lParam;
    return page;
}

} // namespace

extern "C" int WINAPI CreateVTOpt(HWND parent) noexcept {
    // Width first: as arguments of one call the two reads would come in no fixed order.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (IsScaledScreen(width, height))
        g_nScreenScale = 2;
    // The first page gets the address of this local, so it may use it no longer than the
    // PropertySheetW call lasts.
    VTOptSetting setting = {};
    GetVTOptSetting(&setting);
    VideoCFSettings forwarding = {};
    GetVideoCFSettings(&forwarding);
    ReadDBMUIFlag();

    PROPSHEETPAGEW_V1 pages[3] = {};
    UINT count = 0;
    pages[count++] = Page(IDD_OPTIONS_WIDE, VTOptPageProc, reinterpret_cast<LPARAM>(&setting));
    if (forwarding.SupportCF)
        pages[count++] = Page(IDD_SERVICES_WIDE, VideoServicesPageProc, 0);
    pages[count++] = Page(IDD_ABOUT_WIDE, AboutPageProc, 0);

    PROPSHEETHEADERW header = {};
    header.dwSize = kSheetHeaderSize;
    header.dwFlags = desktop::SheetFlags(kOptionsSheetFlags);
    header.hwndParent = parent;
    header.hInstance = g_hResInstance;
    header.pszCaption = L"";
    header.nPages = count;
    header.nStartPage = 0;
    header.ppsp = reinterpret_cast<LPCPROPSHEETPAGEW>(pages);
    header.pfnCallback = VTOptSheetCallback;
    // Cancelling gives 0 and a sheet that could not be opened gives -1; either way the edited copy
    // is dropped. The caller gets 1 in all cases.
    if (desktop::PropertySheetW(&header) == 1)
        SetVTOptSetting(&setting);
    return 1;
}

int CALLBACK VTOptSheetCallback(HWND sheet, UINT message, LPARAM lParam) noexcept {
    switch (message) {
    case PSCB_INITIALIZED:
        DressSheet(sheet);
        return 0;
    case kPscbGetVersion:
        return kSheetCallbackVersion;
    case kPscbGetTitle: {
        wchar_t title[IDS_SHEET_TITLE_CHARS];
        desktop::LoadText(g_hResInstance, IDS_SHEET_TITLE, title);
        if (lParam != 0)
            wcscpy(reinterpret_cast<wchar_t*>(lParam), title);
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT CALLBACK VTOptSheetFrameProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept {
    switch (message) {
    // lParam names the other window when it is known to this thread, so a message box opened from
    // a page does not cancel the sheet.
    case WM_ACTIVATE:
        // Leaving the sheet for no window of ours means the user went elsewhere.
        if (LOWORD(wParam) == WA_INACTIVE && lParam == 0)
            CancelSheet(window);
        else
            g_nSheetOrientation = OrientationSign();
        break;
    case WM_SETTINGCHANGE:
        if (wParam == SETTINGCHANGE_RESET) {
            // With 1 stored from a 480 by 640 screen, a turn to 640 by 480 gives -1: the flag
            // becomes TRUE and -1 is the new base.
            const int sign = OrientationSign();
            g_bOrientationChanged = sign != g_nSheetOrientation ? TRUE : FALSE;
            g_nSheetOrientation = sign;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        // The flag excuses a single position change: it is cleared here, and the next one is
        // judged as usual.
        if (g_bModalPending) {
            g_bModalPending = FALSE;
            break;
        }
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (position != nullptr && (position->flags & SWP_NOOWNERZORDER)) {
            // Another window came over the sheet; a turn of the screen does that too.
            if (!g_bOrientationChanged)
                CancelSheet(window);
            // The old procedure does not see this change, so no WM_SIZE or WM_MOVE follows from
            // it.
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return CallWindowProcW(g_pfnSheetFrameProc, window, message, wParam, lParam);
}
