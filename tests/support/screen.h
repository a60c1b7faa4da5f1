// The screen a test or bench program runs on, as the handset's user interface sees it.
#pragma once

#include <windows.h>

namespace testing_support {

inline int ScreenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}
inline int ScreenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}
// A square screen counts as wide.
inline bool TallScreen() {
    return ScreenHeight() > ScreenWidth();
}
// The scale the library's fonts and template rectangles take: 2 on VGA and WVGA screens, either
// way up.
inline int ExpectedScale() {
    const int w = ScreenWidth(), h = ScreenHeight();
    return (w == 640 && h == 480) || (w == 480 && h == 640) || (w == 800 && h == 480) ||
                   (w == 480 && h == 800)
               ? 2
               : 1;
}

// A control's rectangle in the client coordinates of the window that holds it.
inline RECT ClientRectOf(HWND window, HWND control) {
    RECT r = {};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

} // namespace testing_support
