// The forwarding sheet: one page on which the user edits the four conditions.
#pragma once

#include <windows.h>

extern HINSTANCE g_hForwardingInstance;

INT_PTR CALLBACK ForwardingPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
int CALLBACK ForwardingSheetCallback(HWND sheet, UINT message, LPARAM lParam) noexcept;
