// The options sheet that CreateVTOpt shows, and the values its pages and dialogs share.
#pragma once

#include <windows.h>

// Font heights of every page and dialog are multiples of this; raised to 2 on VGA and WVGA
// screens and never lowered.
extern int g_nScreenScale;
// Set by a page right before it opens a modal window of its own, so that the sheet frame lets
// the window change pass instead of cancelling.
extern BOOL g_bModalPending;

// Menu bar commands, answered by every page.
constexpr WORD IDM_SHEET_CANCEL = 2200;
constexpr WORD IDM_SHEET_CONFIRM = 2201;

// The sheet title, also the caption of the pages' message boxes.
constexpr UINT IDS_SHEET_TITLE = 3098;
constexpr UINT IDR_SHEET_MENU = 2604;

// Asks the page's sheet to close as if its button were pressed.
void PressSheetButton(HWND page, int button) noexcept;

int CALLBACK VTOptSheetCallback(HWND sheet, UINT message, LPARAM lParam) noexcept;
LRESULT CALLBACK VTOptSheetFrameProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept;
