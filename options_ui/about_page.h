// The About page: the last page of the options sheet.
#pragma once

#include "resources/resource_ids.h"

#include <windows.h>

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

void FormatAboutTexts(HWND page, HFONT font) noexcept;
WORD GetModuleBuildYear(HINSTANCE instance) noexcept;
BOOL IsAboutLogoAllowed() noexcept;
