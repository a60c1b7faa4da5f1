#include "options_page.h"

#include "platform/desktop.h"
#include "platform/handles.h"
#include "platform/language.h"
#include "settings/library.h"
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"

#include "aygshell.h"
#include "coredll.h"
#include "ringmos.h"

#include <commctrl.h>

#include <cwchar>
#include <cwctype>

namespace {

// The picture choice, and what it becomes without a path.
constexpr int kMutePicture = 2;
constexpr int kMuteStandardPicture = 3;

constexpr UINT kLabelFontHeight = 13;
constexpr LONG kLabelFontWeight = 728;
constexpr DWORD kPickerFlags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
constexpr DWORD kPickerExFlags = OFN_EXFLAG_THUMBNAILVIEW | 0x20000;

constexpr WORD kLabels[] = {IDC_LABEL_MUTE, IDC_LABEL_VIEW, IDC_LABEL_CAMERA, IDC_LABEL_CALLS,
                            IDC_LABEL_HEADER};
// An entry's index is the value kept in MuteVideo, so the order is part of the stored setting.
// Indexes 2 and 3 must stay in step with kMutePicture and kMuteStandardPicture.
constexpr UINT kMuteItems[] = {IDS_MUTE_SEND, IDS_MUTE_FREEZE, IDS_MUTE_PICTURE, IDS_MUTE_STANDARD};
// Here too the index is the stored value, in ViewMode. The two large layouts come first because a
// large-button screen gets just the first two entries.
constexpr UINT kViewItems[] = {IDS_VIEW_REMOTE_LARGE, IDS_VIEW_OWN_LARGE, IDS_VIEW_REMOTE_ONLY,
                               IDS_VIEW_OWN_ONLY};
// Large-button screens offer only the first two layouts.
constexpr int kLargeButtonViewItems = 2;
constexpr const wchar_t* kPictureTypes[] = {L".jpg", L".gif", L".bmp", L".png"};

// In scroll order; the last one's bottom is the content's height.
constexpr WORD kScrollIds[] = {
    IDC_LABEL_MUTE,  IDC_MUTE_VIDEO,     IDC_PICTURE_PATH, IDC_PICTURE_BROWSE, IDC_LABEL_VIEW,
    IDC_VIEW_MODE,   IDC_LABEL_CAMERA,   IDC_MIRROR,       IDC_ACCEPT_MUTED,   IDC_MAKE_MUTED,
    IDC_LABEL_CALLS, IDC_SHOW_CALL_TIME, IDC_SHOW_NAME};
constexpr int kScrollItemCount = sizeof kScrollIds / sizeof kScrollIds[0];

// Runs parallel to g_subclassProcs: the procedure replaced on the control at index i is kept at
// index i there, and OptionControlProc finds it again by the control's id.
constexpr WORD kSubclassIds[] = {IDC_MUTE_VIDEO, IDC_PICTURE_PATH,   IDC_PICTURE_BROWSE,
                                 IDC_VIEW_MODE,  IDC_MIRROR,         IDC_ACCEPT_MUTED,
                                 IDC_MAKE_MUTED, IDC_SHOW_CALL_TIME, IDC_SHOW_NAME};
constexpr int kSubclassCount = sizeof kSubclassIds / sizeof kSubclassIds[0];

// A null window marks an unused slot, which the loops over the table pass by.
struct ScrollItem {
    HWND window;
    RECT rect; // page client coordinates at scroll position 0
};

using FlagField = BOOL VTOptSetting::*;

struct CheckBoxField {
    WORD id;
    FlagField field;
    bool inverted; // ticked means FALSE
};
constexpr CheckBoxField kCheckBoxes[] = {
    {IDC_SHOW_CALL_TIME, &VTOptSetting::bShowCallTime, false},
    {IDC_SHOW_NAME, &VTOptSetting::bShowPhoneNum_Name, false},
    {IDC_MIRROR, &VTOptSetting::bMirrorCamera, true},
    {IDC_ACCEPT_MUTED, &VTOptSetting::bAcceptVideoCallMuteVideo, false},
    {IDC_MAKE_MUTED, &VTOptSetting::bMakeVideoCallMuteVideo, false},
};

// Borrowed from the sheet page's lParam and not freed here, so its owner must keep it alive as
// long as the page. It is null until WM_INITDIALOG has delivered it, hence the tests before it is
// used.
VTOptSetting* g_pPageSetting = nullptr;
// Owned by the page: the labels go on drawing with it after setup, so it has to last until
// WM_DESTROY.
handles::Font g_hOptionsFont;
// The page window's full height in pixels, taken at each WM_SIZE; it serves as the scroll bar's
// page size and as an input to ScrollTarget.
int g_nOptionsPageHeight = 0;
// Set when a resize finds the input panel up, cleared by WM_ACTIVATE. While it is set, a resize
// also brings the focused control back into view.
BOOL g_bFollowFocus = FALSE;
ScrollItem g_scrollItems[kScrollItemCount] = {};
WNDPROC g_subclassProcs[kSubclassCount] = {};

// A missing control answers 0, which callers read as the first list entry or an unticked box.
LRESULT SendItem(HWND page, WORD id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept {
    const HWND control = GetDlgItem(page, id);
    return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

void EnableItem(HWND page, WORD id, BOOL enable) noexcept {
    if (const HWND control = GetDlgItem(page, id))
        EnableWindow(control, enable);
}

void SetItemText(HWND page, WORD id, const wchar_t* text) noexcept {
    if (const HWND control = GetDlgItem(page, id))
        SetWindowTextW(control, text);
}

void InsertListItems(HWND page, WORD id, const UINT* strings, int count) noexcept {
    for (int i = 0; i < count; ++i) {
        wchar_t text[LIST_ITEM_CHARS];
        desktop::LoadText(g_hResInstance, strings[i], text);
        SendItem(page, id, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text));
    }
}

void EnablePicture(HWND page, BOOL enable) noexcept {
    EnableItem(page, IDC_PICTURE_PATH, enable);
    EnableItem(page, IDC_PICTURE_BROWSE, enable);
}

BOOL IsTicked(HWND page, WORD id) noexcept {
    return SendItem(page, id, BM_GETCHECK) == BST_CHECKED ? TRUE : FALSE;
}

void ReadCheckBox(HWND page, const CheckBoxField& box) noexcept {
    const BOOL ticked = IsTicked(page, box.id);
    g_pPageSetting->*box.field = box.inverted ? !ticked : ticked;
}

BOOL OnInitDialog(HWND page, const PROPSHEETPAGEW* sheetPage) noexcept {
    g_pPageSetting =
        sheetPage != nullptr ? reinterpret_cast<VTOptSetting*>(sheetPage->lParam) : nullptr;
    if (g_pPageSetting == nullptr)
        return FALSE;
    const VTOptSetting& setting = *g_pPageSetting;

    // The returned font is kept, since the labels do not own the font they are given.
    if (!g_bDBMUI)
        g_hOptionsFont.reset(SetPageLabelFont(page, kLabelFontHeight, kLabelFontWeight, kLabels));

    InsertListItems(page, IDC_MUTE_VIDEO, kMuteItems, 4);
    SendItem(page, IDC_MUTE_VIDEO, CB_SETCURSEL, setting.MuteVideo);
    InsertListItems(page, IDC_VIEW_MODE, kViewItems,
                    IsLargeButtonMode() ? kLargeButtonViewItems : 4);
    SendItem(page, IDC_VIEW_MODE, CB_SETCURSEL, setting.ViewMode);

    // Only ticks are sent; a box whose value calls for none keeps its initial state.
    for (const CheckBoxField& box : kCheckBoxes) {
        const BOOL value = setting.*box.field;
        if (box.inverted ? !value : value)
            SendItem(page, box.id, BM_SETCHECK, BST_CHECKED);
    }

    EnablePicture(page, setting.MuteVideo == kMutePicture);
    // A picture choice without a path is shown as the standard picture. Just the list changes
    // here: the setting keeps 2 until OnApply reads 3 back from the list.
    if (setting.PicFileName[0] != L'\0')
        SetItemText(page, IDC_PICTURE_PATH, setting.PicFileName);
    else if (setting.MuteVideo == kMutePicture)
        SendItem(page, IDC_MUTE_VIDEO, CB_SETCURSEL, kMuteStandardPicture);

    // Controls that the page lacks are skipped, leaving their slot null. The replaced procedure
    // must be kept, because OptionControlProc passes the control's messages on to it.
    for (int i = 0; i < kSubclassCount; ++i) {
        const HWND control = GetDlgItem(page, kSubclassIds[i]);
        if (control == nullptr)
            continue;
        const auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongW(control, GWL_WNDPROC,
                           static_cast<LONG>(reinterpret_cast<LONG_PTR>(OptionControlProc))));
        if (previous != nullptr)
            g_subclassProcs[i] = previous;
    }
    return TRUE;
}

// Compares in lower case, so "A.JPG" matches ".jpg". The copy stops at 259 units, which leaves the
// zeroed last unit as terminator for a longer path.
bool IsPicturePath(const wchar_t* path) noexcept {
    wchar_t lowered[260] = {};
    wcsncpy(lowered, path, 259);
    for (wchar_t* c = lowered; *c != L'\0'; ++c)
        *c = static_cast<wchar_t>(towlower(*c));
    for (const wchar_t* type : kPictureTypes) {
        if (wcsstr(lowered, type) != nullptr)
            return true;
    }
    return false;
}

void PickPicture(HWND page) noexcept {
    wchar_t title[IDS_PICKER_TITLE_CHARS];
    wchar_t warning[IDS_NOT_A_PICTURE_CHARS];
    wchar_t caption[IDS_SHEET_TITLE_CHARS];
    wchar_t path[260] = {};
    desktop::LoadText(g_hResInstance, IDS_PICKER_TITLE, title);
    desktop::LoadText(g_hResInstance, IDS_NOT_A_PICTURE, warning);
    desktop::LoadText(g_hResInstance, IDS_SHEET_TITLE, caption);

    OPENFILENAMEEX picker = {};
    picker.lStructSize = sizeof picker;
    picker.hwndOwner = page;
    picker.lpstrFile = path;
    picker.nMaxFile = 260;
    picker.lpstrTitle = title;
    picker.Flags = kPickerFlags;
    picker.ExFlags = kPickerExFlags;

    // The picker's window must not read as the user leaving the sheet.
    g_bModalPending = TRUE;
    const handles::ScopeExit modalEnded([] { g_bModalPending = FALSE; });
    if (GetOpenFileNameEx(&picker)) {
        if (IsPicturePath(path)) {
            SetItemText(page, IDC_PICTURE_PATH, path);
        } else {
            SetItemText(page, IDC_PICTURE_PATH, L"");
            desktop::MessageBoxW(page, warning, caption, MB_OK | MB_ICONEXCLAMATION);
        }
    }
}

BOOL OnCommand(HWND page, WORD id, WORD notification) noexcept {
    if (g_pPageSetting == nullptr)
        return FALSE;
    for (const CheckBoxField& box : kCheckBoxes) {
        if (box.id == id) {
            ReadCheckBox(page, box);
            return TRUE;
        }
    }
    if (AnswerSheetMenu(page, id))
        return TRUE;
    switch (id) {
    case IDC_MUTE_VIDEO:
        // The browse button comes first when the pair is enabled, last when it is disabled.
        if (SendItem(page, IDC_MUTE_VIDEO, CB_GETCURSEL) == kMutePicture) {
            EnableItem(page, IDC_PICTURE_BROWSE, TRUE);
            EnableItem(page, IDC_PICTURE_PATH, TRUE);
        } else {
            EnablePicture(page, FALSE);
        }
        break;
    case IDC_PICTURE_BROWSE:
        if (notification == BN_CLICKED)
            PickPicture(page);
        break;
    default:
        break;
    }
    return TRUE;
}

// Needs a non-null g_pPageSetting, which VTOptPageProc tests before calling. The controls are read
// afresh, the picture choice is settled, and only then is the setting stored and the sheet's OK
// button pressed.
void OnApply(HWND page) noexcept {
    VTOptSetting& setting = *g_pPageSetting;
    for (const CheckBoxField& box : kCheckBoxes)
        ReadCheckBox(page, box);
    setting.MuteVideo = static_cast<DWORD>(SendItem(page, IDC_MUTE_VIDEO, CB_GETCURSEL));
    setting.ViewMode = static_cast<DWORD>(SendItem(page, IDC_VIEW_MODE, CB_GETCURSEL));
    // Clears the whole field, so that nothing of a longer earlier path remains behind the new
    // terminator. GetWindowTextW cuts the text to RINGMOS_PATH_CHARS - 1 units, and the cut text
    // is then shown in the control.
    wmemset(setting.PicFileName, L'\0', RINGMOS_PATH_CHARS);
    if (const HWND path = GetDlgItem(page, IDC_PICTURE_PATH))
        GetWindowTextW(path, setting.PicFileName, RINGMOS_PATH_CHARS);
    if (setting.PicFileName[0] != L'\0') {
        SetItemText(page, IDC_PICTURE_PATH, setting.PicFileName);
    } else if (setting.MuteVideo == kMutePicture) {
        // List and setting change together: choice 2 with an empty path is shown and stored as 3.
        SendItem(page, IDC_MUTE_VIDEO, CB_SETCURSEL, kMuteStandardPicture);
        setting.MuteVideo = kMuteStandardPicture;
    }
    SetVTOptSetting(&setting);
    PressSheetButton(page, PSBTN_OK);
}

void OnSize(HWND page) noexcept {
    const HeldDrawing held(page);
    RelayoutFromTemplate(g_hResInstance, page,
                         IsTallScreen() ? IDD_OPTIONS_TALL : IDD_OPTIONS_WIDE);
    // After the relayout, which has put the template's caption back.
    if (IsLargeButtonMode()) {
        wchar_t text[IDS_LARGE_SHOW_NAME_CHARS];
        desktop::LoadText(g_hResInstance, IDS_LARGE_SHOW_NAME, text);
        SetItemText(page, IDC_SHOW_NAME, text);
    }
    RECT window = {};
    GetWindowRect(page, &window);
    g_nOptionsPageHeight = window.bottom - window.top;
    RecordScrollItems(page);

    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The last recorded item's bottom: 1021's, unless the recording stopped earlier.
    for (const ScrollItem& item : g_scrollItems) {
        if (item.window != nullptr)
            info.nMax = item.rect.bottom;
    }
    info.nPage = static_cast<UINT>(g_nOptionsPageHeight);
    SetScrollInfo(page, SB_VERT, &info, TRUE);
    MoveScrollItems(0);

    SIPINFO sip = {};
    sip.cbSize = sizeof sip;
    if (SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON))
        g_bFollowFocus = TRUE;
    if (g_bFollowFocus)
        PostMessageW(page, UM_ENSUREVISIBLE, reinterpret_cast<WPARAM>(GetFocus()), 0);
}

void OnEnsureVisible(HWND page, HWND control) noexcept {
    RECT p = {};
    RECT r = {};
    // Nothing has the focus, or it went away before the request came.
    if (!GetWindowRect(page, &p) || control == nullptr || !GetWindowRect(control, &r))
        return;
    const int position = GetPageScrollPos(page);
    // Both rectangles are in screen coordinates. The base is the position that leaves the control
    // its own height below the page's top: with the page top at 100, a control at 60 to 80 and
    // position 90, it is 30, which brings the control to 120. A negative result becomes 0.
    if (r.top < p.top) {
        const int base = 2 * r.top - r.bottom - p.top + position;
        PostPageScroll(page, SB_LINEUP, base < 0 ? 0 : base);
    } else if (r.bottom > p.bottom) {
        // The mirror case, leaving one control height free at the bottom: with the page bottom at
        // 300, a control at 310 to 330 and position 0, the base is 50, which brings the control to
        // 260 to 280.
        const int base = 2 * r.bottom - p.bottom - r.top + position;
        PostPageScroll(page, SB_LINEDOWN, base);
    }
}

} // namespace

// Must run while the controls stand unscrolled, because the places found become position 0.
// Recording stops at the first missing control and leaves the later slots empty.
void RecordScrollItems(HWND page) noexcept {
    for (ScrollItem& item : g_scrollItems)
        item = ScrollItem();
    for (int i = 0; i < kScrollItemCount; ++i) {
        const HWND control = GetDlgItem(page, kScrollIds[i]);
        if (control == nullptr)
            break;
        g_scrollItems[i].window = control;
        GetWindowRect(control, &g_scrollItems[i].rect);
    }
    if (g_scrollItems[0].window == nullptr)
        return;
    // All four edges, so that a page away from the screen's left edge keeps its controls.
    POINT origin = {g_scrollItems[0].rect.left, g_scrollItems[0].rect.top};
    ScreenToClient(page, &origin);
    // The difference between the first control's screen and client coordinates is the client
    // area's origin on the screen. Screen (10, 50) against client (4, 20) gives (6, 30), which is
    // then taken off the recorded rectangles, the first included.
    const int dx = g_scrollItems[0].rect.left - origin.x;
    const int dy = g_scrollItems[0].rect.top - origin.y;
    for (ScrollItem& item : g_scrollItems) {
        if (item.window != nullptr)
            OffsetRect(&item.rect, -dx, -dy);
    }
}

// Works from the recorded places, not the current ones, so repeated scrolling adds up no error: a
// control recorded at top 100 goes to 60 for position 40, however often this is called.
void MoveScrollItems(int position) noexcept {
    for (const ScrollItem& item : g_scrollItems) {
        if (item.window != nullptr)
            SetWindowPos(item.window, nullptr, item.rect.left, item.rect.top - position, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Stands in for the window procedure of the subclassed controls. On WM_SETFOCUS it posts the
// request to the page, so that scrolling waits until the focus change is over, and the message
// still goes on to the control's own procedure.
LRESULT CALLBACK OptionControlProc(HWND control, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
    const int id = GetWindowLongW(control, GWL_ID);
    WNDPROC previous = nullptr;
    for (int i = 0; i < kSubclassCount; ++i) {
        if (kSubclassIds[i] == id)
            previous = g_subclassProcs[i];
    }
    if (message == WM_SETFOCUS) {
        if (const HWND page = GetParent(control))
            PostMessageW(page, UM_ENSUREVISIBLE, reinterpret_cast<WPARAM>(control), 0);
    }
    if (previous == nullptr)
        return 0;
    return CallWindowProcW(previous, control, message, wParam, lParam);
}

INT_PTR CALLBACK VTOptPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(page, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
    case WM_COMMAND:
        return OnCommand(page, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        desktop::DeliverPageActivation(page, lParam);
        if (lParam != 0 && g_pPageSetting != nullptr &&
            reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY))
            OnApply(page);
        return FALSE;
    case WM_SIZE:
        OnSize(page);
        return FALSE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE)
            SetSheetTitle(page, IDS_OPTIONS_TITLE);
        g_bFollowFocus = FALSE;
        return FALSE;
    case WM_VSCROLL:
        ScrollPage(page, wParam, lParam, g_nOptionsPageHeight, MoveScrollItems);
        return FALSE;
    case UM_ENSUREVISIBLE:
        OnEnsureVisible(page, reinterpret_cast<HWND>(wParam));
        return FALSE;
    case WM_DESTROY:
        g_hOptionsFont.reset();
        ReleaseTemplateImages(page);
        return FALSE;
    default:
        return FALSE;
    }
}
