// The options sheet that CreateVTOpt shows.
#pragma once

#include "ui_shared/sheet_common.h"

#include <windows.h>

// PropertySheetW reports sheet events to the first function, which installs the second as the
// window's procedure.
int CALLBACK VTOptSheetCallback(HWND sheet, UINT message, LPARAM lParam) noexcept;
LRESULT CALLBACK VTOptSheetFrameProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept;
