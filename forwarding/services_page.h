// The video call services page: the middle page of the options sheet.
#pragma once

#include <windows.h>

INT_PTR CALLBACK VideoServicesPageProc(HWND page, UINT message, WPARAM wParam,
                                       LPARAM lParam) noexcept;
