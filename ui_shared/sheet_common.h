// What every page and dialog of the options sheet shares with the sheet: the screen scale, the
// modal flag, the menu bar's commands and the handset's sheet header values.
#pragma once

#include "resources/resource_ids.h"

#include <windows.h>

#include <commctrl.h>

// Font heights of every page and dialog are multiples of this; raised to 2 on VGA and WVGA
// screens and never lowered.
extern int g_nScreenScale;
// Set by a page right before it opens a modal window of its own, so that the sheet frame lets
// the window change pass instead of cancelling.
extern BOOL g_bModalPending;

// The handset's sheets ask their callback for a version and for the title.
constexpr UINT kPscbGetVersion = 3;
constexpr UINT kPscbGetTitle = 4;
constexpr int kSheetCallbackVersion = 0x20E;
static_assert(kSheetCallbackVersion == 526, "the handset's sheet callback version");

// The options sheet's header flags, as the handset reads them (the desktop build masks the
// handset-only bits in one place); the forwarding sheet has the same less the title flag.
constexpr DWORD kOptionsSheetFlags =
    PSH_PROPTITLE | PSH_PROPSHEETPAGE | PSH_USECALLBACK | 0x200 | 0x1000 | 0x2000;
constexpr DWORD kForwardingSheetFlags = kOptionsSheetFlags & ~PSH_PROPTITLE;
static_assert(kOptionsSheetFlags == 0x3309, "the handset's options sheet flags");
static_assert(kForwardingSheetFlags == 13064, "the handset's forwarding sheet flags");

// Asks the page's sheet to close as if its button were pressed.
void PressSheetButton(HWND page, int button) noexcept;
// Cancels the page's sheet on the menu bar's cancel command and confirms it on its confirm
// command; false for every other command.
bool AnswerSheetMenu(HWND page, WORD command) noexcept;
