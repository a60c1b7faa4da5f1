// The About page: the last page of the options sheet.
#pragma once

#include <windows.h>

constexpr WORD IDD_ABOUT_WIDE = 7308;
constexpr WORD IDD_ABOUT_TALL = 7307;
constexpr UINT IDS_ABOUT_TITLE = 7212;

INT_PTR CALLBACK AboutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

void FormatAboutTexts(HWND page, HFONT font) noexcept;
WORD GetModuleBuildYear(HINSTANCE instance) noexcept;
BOOL IsAboutLogoAllowed() noexcept;
