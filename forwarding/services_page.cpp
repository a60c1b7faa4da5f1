/*
 * Shows a list holding the call forwarding entry and opens that service on the page's open
 * command. The open path runs the query dialog first, which fills a record on the stack, then
 * hands the same record to the forwarding sheet, so the sheet starts from what the query returned.
 * A cancelled or unsuccessful query ends the path before the sheet. The page's label font lives in
 * a file-level holder from WM_INITDIALOG until WM_DESTROY.
 */
#include "services_page.h"

#include "forwarding/record.h"
#include "platform/desktop.h"
#include "platform/handles.h"
#include "platform/language.h"
#include "settings/library.h"
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"

#include <commctrl.h>

namespace {

constexpr LONG kPageFontHeight = 13;
constexpr LONG kPageFontWeight = 500;
constexpr WORD kLabels[] = {IDC_LABEL_MAIN};

handles::Font g_hServicesFont;

void InitPage(HWND page) noexcept {
    if (!g_bDBMUI)
        g_hServicesFont.reset(SetPageLabelFont(page, kPageFontHeight, kPageFontWeight, kLabels));
    wchar_t entry[IDS_CALL_FORWARDING_CHARS];
    desktop::LoadText(g_hResInstance, IDS_CALL_FORWARDING, entry);
    SendMessageW(GetDlgItem(page, IDC_SERVICES_LIST), LB_INSERTSTRING, 0,
                 reinterpret_cast<LPARAM>(entry));
}

void OpenSelectedService(HWND page) noexcept {
    g_bModalPending = TRUE;
    // The forwarding entry was inserted at index 0, so 0 is the one selection that goes on. With
    // nothing selected the list answers LB_ERR (-1), which returns here too.
    if (SendMessageW(GetDlgItem(page, IDC_SERVICES_LIST), LB_GETCURSEL, 0, 0) != 0)
        return;
    VideoForwardingRecord record = {};
    {
        // The inner scope destroys this dialog object before the one for the sheet is built.
        ModalDialog dialog;
        dialog.RunQueryDialog(page, g_hResInstance, &record);
    }
    if (record.bCancelled || !record.bSucceeded)
        return;
    g_bModalPending = TRUE;
    ModalDialog dialog;
    dialog.RunForwardingSheet(page, g_hResInstance, &record);
}

} // namespace

INT_PTR CALLBACK VideoServicesPageProc(HWND page, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept {
    switch (message) {
    case WM_INITDIALOG:
        InitPage(page);
        return TRUE;

    case WM_SIZE: {
        const HeldDrawing held(page);
        RelayoutFromTemplate(g_hResInstance, page,
                             IsTallScreen() ? IDD_SERVICES_TALL : IDD_SERVICES_WIDE);
        return FALSE;
    }

    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE)
            SetSheetTitle(page, IDS_SERVICES_TITLE);
        return FALSE;

    case WM_COMMAND:
        // The sheet's menu gets each command first; the service opens only for a command it did
        // not answer.
        if (!AnswerSheetMenu(page, LOWORD(wParam)) && LOWORD(wParam) == IDC_SERVICES_OPEN)
            OpenSelectedService(page);
        return TRUE;

    case WM_NOTIFY:
        desktop::DeliverPageActivation(page, lParam);
        return FALSE;

    case WM_DESTROY:
        g_hServicesFont.reset();
        ReleaseTemplateImages(page);
        return FALSE;

    default:
        return FALSE;
    }
}
