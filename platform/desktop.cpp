#include "desktop.h"

#include <aygshell.h>
#include <commctrl.h>

#include <cwchar>
#include <initializer_list>

namespace desktop {

FARPROC GetProcAddressW(HMODULE module, const wchar_t* name) noexcept {
    char narrow[256];
    if (WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr) == 0)
        return nullptr;
    return GetProcAddress(module, narrow);
}

BOOL GetDeviceFont(HDC dc, LOGFONTW& font) noexcept {
    const HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    if (current == nullptr)
        return FALSE;
    if (current != GetStockObject(SYSTEM_FONT))
        return GetObjectW(current, sizeof font, &font) != 0;
    font = LOGFONTW{};
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(font.lfFaceName, L"Tahoma");
    return TRUE;
}

bool IsClassName(const wchar_t* found, const wchar_t* expected) noexcept {
    return _wcsicmp(found, expected) == 0;
}

namespace {

constexpr int kSheetTabControlId = 12320;

struct Shift {
    HWND tabs;
    int dx, dy;
};

// The tab control grows with the frame; the buttons below and beside it move with its edge.
BOOL CALLBACK ShiftSheetChild(HWND child, LPARAM parameter) {
    const auto* shift = reinterpret_cast<const Shift*>(parameter);
    if (GetParent(child) != GetParent(shift->tabs))
        return TRUE;
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    if (child == shift->tabs)
        SetWindowPos(child, nullptr, 0, 0, r.right - r.left + shift->dx,
                     r.bottom - r.top + shift->dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(child, nullptr, r.left + shift->dx, r.top + shift->dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void FitPageToSheet(HWND page) noexcept {
    const HWND sheet = GetParent(page);
    const HWND tabs = sheet != nullptr ? GetDlgItem(sheet, kSheetTabControlId) : nullptr;
    if (tabs == nullptr)
        return;
    RECT area = {};
    GetWindowRect(tabs, &area);
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&area), 2);
    SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT current = {};
    GetWindowRect(page, &current);
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&current), 2);
    if (!EqualRect(&current, &area))
        SetWindowPos(page, nullptr, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void FitSheetToScreen(HWND sheet) noexcept {
    const HWND tabs = GetDlgItem(sheet, kSheetTabControlId);
    if (tabs == nullptr)
        return;
    RECT before = {};
    GetClientRect(sheet, &before);
    SetWindowPos(sheet, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RECT after = {};
    GetClientRect(sheet, &after);
    Shift shift = {tabs, after.right - before.right, after.bottom - before.bottom};
    EnumChildWindows(sheet, ShiftSheetChild, reinterpret_cast<LPARAM>(&shift));
}

void DeliverPageActivation(HWND page, LPARAM notifyHeader) noexcept {
    const auto* header = reinterpret_cast<const NMHDR*>(notifyHeader);
    if (header == nullptr)
        return;
    if (header->code == static_cast<UINT>(PSN_SETACTIVE)) {
        FitPageToSheet(page);
        SendMessageW(page, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    } else if (header->code == static_cast<UINT>(PSN_KILLACTIVE))
        SendMessageW(page, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}

namespace {

constexpr UINT_PTR kDoneSubclassId = 0x444F;
constexpr int kSheetApplyButtonId = 0x3021;
constexpr int kSheetHelpButtonId = 9;

// The sheet's OK, from its button or from the Done item, goes to the page as the handset's
// Done button does, and leaves the sheet open for the page to end.
LRESULT CALLBACK PageDoneSubclass(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const auto page =
                reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            if (page != nullptr)
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(sheet, PageDoneSubclass, kDoneSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(sheet, message, wParam, lParam);
}

} // namespace

void EndSheetOfPage(HWND page) noexcept {
    if (const HWND sheet = GetParent(page))
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

void AddDoneButton(HWND sheet) noexcept {
    if (sheet == nullptr || !SetWindowSubclass(sheet, PageDoneSubclass, kDoneSubclassId, 0))
        return;
    // The item's menu bar grows the frame; the frame still takes the screen alone.
    SHDoneButton(sheet, SHDB_SHOW);
    FitSheetToScreen(sheet);
}

void FitPageToScreen(HWND page) noexcept {
    const HWND sheet = GetParent(page);
    if (sheet == nullptr)
        return;
    FitSheetToScreen(sheet);
    // The handset's one-page sheet is the page alone, confirmed by Done in the title bar; the
    // desktop tab and buttons would only take its room.
    for (int id : {kSheetTabControlId, IDOK, IDCANCEL, kSheetApplyButtonId, kSheetHelpButtonId}) {
        if (const HWND control = GetDlgItem(sheet, id))
            ShowWindow(control, SW_HIDE);
    }
    RECT client = {};
    GetClientRect(sheet, &client);
    RECT current = {};
    GetWindowRect(page, &current);
    MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&current), 2);
    // Moving a page that is in place would only bring another size change.
    if (!EqualRect(&current, &client))
        SetWindowPos(page, nullptr, 0, 0, client.right, client.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void ScaleToHandsetDensity(HWND dialog, int scale) noexcept {
    if (scale <= 1)
        return;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r = {};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        // A combo box's height is its dropped list's.
        if (_wcsicmp(className, WC_COMBOBOXW) == 0) {
            RECT dropped = {};
            SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
            r.bottom = r.top + (dropped.bottom - dropped.top);
        }
        SetWindowPos(child, nullptr, r.left * scale, r.top * scale, (r.right - r.left) * scale,
                     (r.bottom - r.top) * scale, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL MapTemplateRect(HWND page, RECT& rect, int scale) noexcept {
    if (!MapDialogRect(page, &rect))
        return FALSE;
    if (scale > 1) {
        rect.left *= scale;
        rect.top *= scale;
        rect.right *= scale;
        rect.bottom *= scale;
    }
    return TRUE;
}

} // namespace desktop
