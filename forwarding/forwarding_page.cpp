/*
 * Shows the four forwarding conditions on a one-page sheet and has the user's edits sent to the
 * network. RunForwardingSheet hands the caller's record to the page, InitPage fills the controls
 * from it, and Commit reads the controls into a second record and compares the two. A difference
 * goes through the update dialog; without one the sheet closes. The caller's record does not
 * receive the edits. The instance, the record pointer and the font are module-wide, so the code
 * serves one sheet at a time.
 */
#include "forwarding_page.h"

#include "forwarding/forwarding_rules.h"
#include "forwarding/record.h"
#include "platform/desktop.h"
#include "platform/handles.h"
#include "platform/language.h"
#include "settings/library.h"
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"
#include "ui_shared/title_painter.h"

#include <aygshell.h>
#include <ringmos.h>

#include <commctrl.h>

#include <cwchar>

HINSTANCE g_hForwardingInstance;

namespace {

constexpr DWORD kInitDialogFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU;
constexpr int kItemChars = 64;
constexpr int kMaxTypedNumber = 64;
constexpr LONG kPageFontHeight = 13;
constexpr LONG kPageFontWeight = 500;

// A condition's check box and number field sit at a base id plus its ForwardingCondition value:
// IDC_CONDITION_CHECK + 3 is the busy box. The resource ids must therefore stay consecutive and in
// the enum's order.
constexpr WORD kFontedControls[] = {IDC_LABEL_MAIN,
                                    IDC_CONDITION_CHECK + kAllCalls,
                                    IDC_LABEL_NOTE,
                                    IDC_CONDITION_CHECK + kNoAnswer,
                                    IDC_NOREPLY_LABEL,
                                    IDC_CONDITION_CHECK + kUnavailable,
                                    IDC_CONDITION_CHECK + kBusy};
// What all calls being on takes away, and gives back when it goes off; the delay follows the
// no-answer box alone.
constexpr WORD kDisabledByAllCalls[] = {IDC_CONDITION_CHECK + kNoAnswer,
                                        IDC_CONDITION_NUMBER + kNoAnswer,
                                        IDC_NOREPLY_LABEL,
                                        IDC_NOREPLY_LIST,
                                        IDC_CONDITION_CHECK + kUnavailable,
                                        IDC_CONDITION_CHECK + kBusy,
                                        IDC_CONDITION_NUMBER + kUnavailable,
                                        IDC_CONDITION_NUMBER + kBusy};
constexpr WORD kEnabledWithoutAllCalls[] = {
    IDC_CONDITION_CHECK + kNoAnswer,     IDC_CONDITION_NUMBER + kNoAnswer,
    IDC_CONDITION_CHECK + kUnavailable,  IDC_CONDITION_CHECK + kBusy,
    IDC_CONDITION_NUMBER + kUnavailable, IDC_CONDITION_NUMBER + kBusy};
constexpr WORD kClearedByAllCalls[] = {IDC_CONDITION_CHECK + kNoAnswer,
                                       IDC_CONDITION_CHECK + kUnavailable,
                                       IDC_CONDITION_CHECK + kBusy};

// Borrowed from RunForwardingSheet's caller, who must keep it alive while the page can still
// commit.
VideoForwardingRecord* g_pQueriedRecord;
handles::Font g_hForwardingFont;

void Enable(HWND page, WORD id, BOOL on) noexcept {
    EnableWindow(GetDlgItem(page, id), on);
}

// Switching off does not enable the delay: switching on has cleared the no-answer box, so the
// delay stays disabled until that box is ticked again.
void ShowAllCalls(HWND page, bool on) noexcept {
    if (on) {
        for (WORD id : kDisabledByAllCalls)
            Enable(page, id, FALSE);
        // BM_SETCHECK sends no click notification, so the no-answer handler does not run here; the
        // disabling table has to name the delay's label and list itself.
        for (WORD id : kClearedByAllCalls)
            SendDlgItemMessageW(page, id, BM_SETCHECK, BST_UNCHECKED, 0);
    } else {
        for (WORD id : kEnabledWithoutAllCalls)
            Enable(page, id, TRUE);
    }
}

void ShowNoAnswer(HWND page, bool on) noexcept {
    Enable(page, IDC_NOREPLY_LABEL, on);
    Enable(page, IDC_NOREPLY_LIST, on);
}

bool IsChecked(HWND page, WORD id) noexcept {
    return SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void InitPage(HWND page, PageTheme& theme, const PROPSHEETPAGEW* sheetPage) noexcept {
    const HWND title = GetDlgItem(page, IDC_TITLE);
    theme.pfnSavedTitleProc = reinterpret_cast<WNDPROC>(GetWindowLongW(title, GWL_WNDPROC));
    SetWindowLongW(title, GWL_WNDPROC, reinterpret_cast<LONG>(TitleStaticProc));

    if (g_bDBMUI) {
        PageTheme::SetTitleBold(FALSE);
    } else {
        g_hForwardingFont.reset(
            SetPageLabelFont(page, kPageFontHeight, kPageFontWeight, kFontedControls));
    }

    g_pQueriedRecord = reinterpret_cast<VideoForwardingRecord*>(sheetPage->lParam);
    VideoForwardingRecord& record = *g_pQueriedRecord;

    SHINITDLGINFO init = {SHIDIM_FLAGS, page, kInitDialogFlags};
    SHInitDialog(&init);
    desktop::AddDoneButton(GetParent(page));

    wchar_t format[IDS_NOREPLY_FORMAT_CHARS];
    desktop::LoadText(g_hForwardingInstance, IDS_NOREPLY_FORMAT, format);
    for (int i = 0; i < kNoReplyChoices; ++i) {
        wchar_t item[kItemChars] = {};
        wsprintfW(item, format, 5 * (i + 1));
        SendDlgItemMessageW(page, IDC_NOREPLY_LIST, CB_INSERTSTRING, i,
                            reinterpret_cast<LPARAM>(item));
    }
    // An index outside 0 to 5 becomes 3, shown as 5 * (3 + 1) = 20 seconds. It is corrected in the
    // queried record itself, so that an untouched list reads back equal in Commit.
    if (record.nNoReplyIndex < 0 || record.nNoReplyIndex >= kNoReplyChoices)
        record.nNoReplyIndex = kNoReplyDefaultIndex;
    SendDlgItemMessageW(page, IDC_NOREPLY_LIST, CB_SETCURSEL, record.nNoReplyIndex, 0);

    for (int c = 0; c < kConditionCount; ++c)
        SetWindowTextW(GetDlgItem(page, IDC_CONDITION_NUMBER + c), record.szNumber[c]);
    for (int c = 0; c < kConditionCount; ++c)
        SendDlgItemMessageW(page, IDC_CONDITION_CHECK + c, BM_SETCHECK, record.bActive[c], 0);
    ShowAllCalls(page, record.bActive[kAllCalls] != FALSE);
    ShowNoAnswer(page, record.bActive[kNoAnswer] != FALSE);
    // The limit binds typing only: a longer number already set from the record stays whole, so
    // reading it back does not look like an edit.
    for (int c = 0; c < kConditionCount; ++c)
        SendDlgItemMessageW(page, IDC_CONDITION_NUMBER + c, EM_LIMITTEXT, kMaxTypedNumber, 0);
}

void EndPage(HWND page, INT_PTR result) noexcept {
    EndDialog(page, result);
    desktop::EndSheetOfPage(page);
}

void Commit(HWND page) noexcept {
    // Zeroed because CompareForwardingRecords only sets marks, and because the update dialog can
    // end without writing either outcome flag.
    VideoForwardingRecord edited = {};
    for (int c = 0; c < kConditionCount; ++c) {
        edited.bActive[c] = IsChecked(page, IDC_CONDITION_CHECK + c) ? 1 : 0;
        GetWindowTextW(GetDlgItem(page, IDC_CONDITION_NUMBER + c), edited.szNumber[c],
                       kNumberChars);
    }
    edited.nNoReplyIndex =
        static_cast<int>(SendDlgItemMessageW(page, IDC_NOREPLY_LIST, CB_GETCURSEL, 0, 0));

    if (CompareForwardingRecords(g_pQueriedRecord, &edited)) {
        SetVideoCallForwardingStatus(g_pQueriedRecord->bActive[kAllCalls]);
        EndPage(page, 0);
        return;
    }
    // Filtering follows the comparison, which sees the text as typed. From 090-1234 the dash goes
    // and 0901234 is sent; a text without any accepted character becomes empty, which the update
    // dialog refuses for an active condition. The filter's buffer is reused by the next call, so
    // each result is copied back at once.
    for (auto& number : edited.szNumber) {
        if (number[0] != L'\0')
            wcscpy(number, FilterPhoneNumber(number));
    }
    {
        ModalDialog dialog;
        dialog.RunUpdateDialog(page, g_hForwardingInstance, &edited);
    }
    // Both flags are still FALSE when the user cancels the wait or the missing-number box, or when
    // the dialog could not start; the page then stays open with the edits. Success, or cancelling
    // after a reported failure, closes it.
    if (edited.bSucceeded || edited.bCancelled)
        EndPage(page, 1);
}

} // namespace

INT_PTR CALLBACK ForwardingPageProc(HWND page, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept {
    // Constructed with the first page this procedure serves; it keeps the title's procedure.
    static PageTheme theme(page);

    switch (message) {
    case WM_INITDIALOG:
        InitPage(page, theme, reinterpret_cast<const PROPSHEETPAGEW*>(lParam));
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CONDITION_CHECK + kAllCalls:
            ShowAllCalls(page, IsChecked(page, IDC_CONDITION_CHECK + kAllCalls));
            break;
        case IDC_CONDITION_CHECK + kNoAnswer:
            ShowNoAnswer(page, IsChecked(page, IDC_CONDITION_CHECK + kNoAnswer));
            break;
        case IDOK:
            Commit(page);
            break;
        default:
            break;
        }
        return FALSE;

    case WM_NOTIFY:
        if (lParam != 0 &&
            reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY))
            Commit(page);
        return FALSE;

    case WM_SIZE:
        desktop::FitPageToScreen(page);
        return FALSE;

    case WM_DESTROY:
        // The page gets WM_DESTROY before its child windows are destroyed, so the title still
        // exists and can be given back its own procedure.
        SetWindowLongW(GetDlgItem(page, IDC_TITLE), GWL_WNDPROC,
                       reinterpret_cast<LONG>(theme.pfnSavedTitleProc));
        g_hForwardingFont.reset();
        return FALSE;

    default:
        return FALSE;
    }
}

int CALLBACK ForwardingSheetCallback(HWND, UINT message, LPARAM) noexcept {
    switch (message) {
    case kPscbGetVersion:
        return kSheetCallbackVersion;
    case kPscbGetTitle: // the title stays as it is
        return 1;
    default:
        return 0;
    }
}

void ModalDialog::RunForwardingSheet(HWND parent, HINSTANCE instance,
                                     VideoForwardingRecord* record) noexcept {
    // Set before the sheet opens, because the page procedure loads its text and starts the update
    // dialog with it.
    g_hForwardingInstance = instance;
    PROPSHEETPAGEW page = {};
    page.dwSize = PROPSHEETPAGEW_V1_SIZE;
    page.dwFlags = 0;
    page.hInstance = instance;
    page.pszTemplate = MAKEINTRESOURCEW(IDD_FORWARDING_PAGE);
    page.pfnDlgProc = ForwardingPageProc;
    // WM_INITDIALOG receives a pointer to the page structure, and InitPage takes the record from
    // this field.
    page.lParam = reinterpret_cast<LPARAM>(record);

    PROPSHEETHEADERW header = {};
    header.dwSize = PROPSHEETHEADERW_V1_SIZE;
    header.dwFlags = desktop::SheetFlags(kForwardingSheetFlags);
    header.hwndParent = parent;
    header.hInstance = instance;
    header.pszCaption = L""; // none: comctl32 would make a null one "Properties for %s"
    header.nPages = 1;
    header.nStartPage = 0;
    header.ppsp = &page;
    header.pfnCallback = ForwardingSheetCallback;
    desktop::PropertySheetW(&header);
}
