// The options page: the first page of the options sheet, editing the sheet's VTOptSetting.
#pragma once

#include "resources/resource_ids.h"

#include <windows.h>

// Asks the page to scroll the control in wParam into view.
constexpr UINT UM_ENSUREVISIBLE = WM_USER + 500;

INT_PTR CALLBACK VTOptPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT CALLBACK OptionControlProc(HWND control, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept;
void RecordScrollItems(HWND page) noexcept;
void MoveScrollItems(int position) noexcept;
