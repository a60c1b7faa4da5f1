/*
 * Turns the menu bar's two commands into presses of the sheet's buttons, posted rather than sent,
 * so the caller goes on without waiting for the sheet.
 */
#include "sheet_common.h"

int g_nScreenScale = 1;
BOOL g_bModalPending = FALSE;

void PressSheetButton(HWND page, int button) noexcept {
    const HWND sheet = GetParent(page);
    if (sheet != nullptr)
        PostMessageW(sheet, PSM_PRESSBUTTON, button, 0);
}

bool AnswerSheetMenu(HWND page, WORD command) noexcept {
    switch (command) {
    case IDM_SHEET_CANCEL:
        PressSheetButton(page, PSBTN_CANCEL);
        return true;
    case IDM_SHEET_CONFIRM:
        PressSheetButton(page, PSBTN_OK);
        return true;
    default:
        return false;
    }
}
