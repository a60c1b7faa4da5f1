#include "desktop.h"
#include "sheet_controls.h"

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

constexpr int kSheetApplyButtonId = 0x3021;
constexpr int kSheetHelpButtonId = 9;

RECT RectInParent(HWND window) noexcept {
    RECT r = {};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Moving a window that is in place would only bring another size change.
void PlaceInParent(HWND window, const RECT& wanted) noexcept {
    const RECT current = RectInParent(window);
    if (!EqualRect(&current, &wanted))
        SetWindowPos(window, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                     wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The frame's client area spans the screen's width and reaches its bottom: the frame's sides
// and bottom edge lie past the screen's edges, its title and menu stay on it.
void FrameToScreen(HWND sheet) noexcept {
    RECT window = {};
    GetWindowRect(sheet, &window);
    RECT client = {};
    GetClientRect(sheet, &client);
    MapWindowPoints(sheet, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const int left = client.left - window.left;
    const int right = window.right - client.right;
    const int bottom = window.bottom - client.bottom;
    const RECT wanted = {-left, 0, GetSystemMetrics(SM_CXSCREEN) + right,
                         GetSystemMetrics(SM_CYSCREEN) + bottom};
    // Every size change of a one-page sheet's page comes here: a frame in place would only be
    // moved onto itself, with each of its children.
    if (!EqualRect(&window, &wanted))
        SetWindowPos(sheet, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                     wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Height of the tab control with its row of tabs and no display area.
int TabRowHeight(HWND tabs) noexcept {
    RECT r = {0, 0, 0, 0};
    SendMessageW(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r.bottom - r.top;
}

// The page takes the sheet's client area above the row of tabs, or all of it without tabs.
void FitPageToSheet(HWND page) noexcept {
    const HWND sheet = GetParent(page);
    if (sheet == nullptr)
        return;
    RECT area = {};
    GetClientRect(sheet, &area);
    const HWND tabs = GetDlgItem(sheet, kSheetTabControlId);
    if (tabs != nullptr && IsWindowVisible(tabs))
        area.bottom = RectInParent(tabs).top;
    PlaceInParent(page, area);
}

} // namespace

void FitSheetToScreen(HWND sheet) noexcept {
    const HWND tabs = GetDlgItem(sheet, kSheetTabControlId);
    if (tabs == nullptr)
        return;
    FrameToScreen(sheet);
    for (int id : {IDOK, IDCANCEL, kSheetApplyButtonId, kSheetHelpButtonId}) {
        if (const HWND button = GetDlgItem(sheet, id))
            ShowWindow(button, SW_HIDE);
    }
    RECT client = {};
    GetClientRect(sheet, &client);
    PlaceInParent(tabs, {0, client.bottom - TabRowHeight(tabs), client.right, client.bottom});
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

// The sheet's OK, from the Enter key or from the Done item, goes to the page as the handset's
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
    const HWND sheet = GetParent(page);
    if (sheet == nullptr)
        return;
    // The sheet goes next: what the hidden page uncovers would only be drawn for nothing.
    SendMessageW(sheet, WM_SETREDRAW, FALSE, 0);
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
    // The handset's one-page sheet is the page alone, confirmed by Done in the title bar: the
    // desktop's row of one tab would only take its room.
    if (const HWND tabs = GetDlgItem(sheet, kSheetTabControlId))
        ShowWindow(tabs, SW_HIDE);
    FitPageToSheet(page);
}

namespace {

constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconId = 0x0440;
constexpr int kFirstBoxButton = IDOK, kLastBoxButton = IDCONTINUE;

// The hook that fits the box being shown, once the platform has laid it out.
HHOOK g_boxHook = nullptr;

// The box is laid out before it is shown: what it shows has the visible style so far.
bool HasVisibleStyle(HWND window) noexcept {
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

int TextHeight(HWND text, int width) noexcept {
    wchar_t lines[1024] = {};
    GetWindowTextW(text, lines, 1024);
    const HDC dc = GetDC(text);
    if (dc == nullptr)
        return 0;
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    RECT need = {0, 0, width, 0};
    DrawTextW(dc, lines, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    if (old != nullptr)
        SelectObject(dc, old);
    ReleaseDC(text, dc);
    return need.bottom;
}

// The box takes the screen's width: its text the width beside the icon, its buttons one row
// at the bottom, each as wide as the platform made it where the row fits, narrower where not.
void FitBoxToScreen(HWND box) noexcept {
    const HWND text = GetDlgItem(box, kBoxTextId);
    if (text == nullptr)
        return;
    RECT window = {}, client = {};
    GetWindowRect(box, &window);
    GetClientRect(box, &client);
    const int frameWidth = (window.right - window.left) - client.right;
    const int frameHeight = (window.bottom - window.top) - client.bottom;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int width = screenWidth - frameWidth;

    const RECT textPlace = RectInParent(text);
    const int margin = textPlace.top;
    const int textWidth = width - textPlace.left - margin;
    int bottom = textPlace.top + TextHeight(text, textWidth);
    SetWindowPos(text, nullptr, textPlace.left, textPlace.top, textWidth, bottom - textPlace.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (const HWND icon = GetDlgItem(box, kBoxIconId)) {
        if (HasVisibleStyle(icon)) {
            const RECT iconPlace = RectInParent(icon);
            if (iconPlace.bottom > bottom)
                bottom = iconPlace.bottom;
        }
    }

    HWND buttons[kLastBoxButton - kFirstBoxButton + 1] = {};
    int count = 0, buttonWidth = 0, buttonHeight = 0;
    for (int id = kFirstBoxButton; id <= kLastBoxButton; ++id) {
        const HWND button = GetDlgItem(box, id);
        if (button == nullptr || !HasVisibleStyle(button))
            continue;
        const RECT r = RectInParent(button);
        buttonWidth = r.right - r.left;
        buttonHeight = r.bottom - r.top;
        buttons[count++] = button;
    }
    // Buttons in the order the platform set them out.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && RectInParent(buttons[j]).left < RectInParent(buttons[j - 1]).left;
             --j) {
            const HWND swap = buttons[j];
            buttons[j] = buttons[j - 1];
            buttons[j - 1] = swap;
        }
    }
    int gap = buttonWidth / 3;
    if (count > 0 && count * buttonWidth + (count + 1) * gap > width) {
        gap = margin;
        buttonWidth = (width - (count + 1) * gap) / count;
    }
    const int rowTop = bottom + margin;
    int left = (width - count * buttonWidth - (count - 1) * gap) / 2;
    for (int i = 0; i < count; ++i, left += buttonWidth + gap)
        SetWindowPos(buttons[i], nullptr, left, rowTop, buttonWidth, buttonHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);

    int height = (count > 0 ? rowTop + buttonHeight : bottom) + margin + frameHeight;
    if (height > screenHeight)
        height = screenHeight;
    SetWindowPos(box, nullptr, 0, (screenHeight - height) / 2, screenWidth, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK FitBoxOnceLaidOut(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call != nullptr && call->message == WM_INITDIALOG) {
        wchar_t className[16] = {};
        GetClassNameW(call->hwnd, className, 16);
        if (IsClassName(className, L"#32770") && GetDlgItem(call->hwnd, kBoxTextId) != nullptr)
            FitBoxToScreen(call->hwnd);
    }
    return CallNextHookEx(g_boxHook, code, wParam, lParam);
}

} // namespace

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT style) noexcept {
    // The library's boxes come from the sheet's thread; a box shown from inside another box
    // is fitted by the hook already in place.
    const bool fitting = g_boxHook == nullptr;
    if (fitting)
        g_boxHook =
            SetWindowsHookExW(WH_CALLWNDPROCRET, FitBoxOnceLaidOut, nullptr, GetCurrentThreadId());
    const int answer = ::MessageBoxW(owner, text, caption, style);
    if (fitting && g_boxHook != nullptr) {
        UnhookWindowsHookEx(g_boxHook);
        g_boxHook = nullptr;
    }
    return answer;
}

} // namespace desktop
