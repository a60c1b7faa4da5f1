#include "desktop.h"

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

bool IsClassName(const wchar_t* found, const wchar_t* expected) noexcept {
    return _wcsicmp(found, expected) == 0;
}

void DeliverPageActivation(HWND page, LPARAM notifyHeader) noexcept {
    const auto* header = reinterpret_cast<const NMHDR*>(notifyHeader);
    if (header == nullptr)
        return;
    if (header->code == static_cast<UINT>(PSN_SETACTIVE))
        SendMessageW(page, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    else if (header->code == static_cast<UINT>(PSN_KILLACTIVE))
        SendMessageW(page, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}

namespace {

constexpr UINT_PTR kDoneSubclassId = 0x444F;
constexpr int kSheetTabControlId = 12320;
constexpr int kSheetApplyButtonId = 0x3021;
constexpr int kSheetHelpButtonId = 9;

LRESULT CALLBACK DoneButtonSubclass(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_COMMAND:
        // From the menu: lParam names no control.
        if (LOWORD(wParam) == IDOK && lParam == 0) {
            const auto page =
                reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            if (page != nullptr)
                SendMessageW(page, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(sheet, DoneButtonSubclass, kDoneSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(sheet, message, wParam, lParam);
}

void MoveIfNeeded(HWND window, const RECT& target) {
    RECT now = {};
    GetWindowRect(window, &now);
    if (const HWND parent = GetParent(window); parent != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
    // Moving a window that is already in place would only size it again, and again.
    if (!EqualRect(&now, &target))
        SetWindowPos(window, nullptr, target.left, target.top, target.right - target.left,
                     target.bottom - target.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void EndSheetOfPage(HWND page) noexcept {
    if (const HWND sheet = GetParent(page))
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

void AddDoneButton(HWND sheet) noexcept {
    if (sheet == nullptr || GetMenu(sheet) != nullptr)
        return;
    HMENU menu = CreateMenu();
    if (menu == nullptr)
        return;
    AppendMenuW(menu, MF_STRING, IDOK, L"Done");
    if (!SetWindowSubclass(sheet, DoneButtonSubclass, kDoneSubclassId, 0)) {
        DestroyMenu(menu);
        return;
    }
    SetMenu(sheet, menu); // destroyed with the sheet
}

void FitPageToScreen(HWND page) noexcept {
    const HWND sheet = GetParent(page);
    if (sheet == nullptr)
        return;
    for (int id : {kSheetTabControlId, IDOK, IDCANCEL, kSheetApplyButtonId, kSheetHelpButtonId}) {
        if (const HWND control = GetDlgItem(sheet, id))
            ShowWindow(control, SW_HIDE);
    }
    MoveIfNeeded(sheet, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    RECT client = {};
    GetClientRect(sheet, &client);
    MoveIfNeeded(page, client);
}

} // namespace desktop
