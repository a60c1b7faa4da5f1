// Module-wide handles and values shared across the library.
#pragma once

#include <windows.h>

extern HINSTANCE g_hInstance;    // the library's own file (its date, the About page)
extern HINSTANCE g_hResInstance; // every resource lookup of the user interface
extern BOOL g_bDBMUI;            // TRUE: pages keep the fonts of their templates

// Refreshes g_bDBMUI from the Phone key; called each time the options sheet opens.
void ReadDBMUIFlag() noexcept;
