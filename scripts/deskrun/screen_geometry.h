// The screen a program is started on: its size, as "WxH", and the density that goes with it.
#pragma once

#include <windows.h>

#include <cwchar>

struct ScreenSize {
    int width;
    int height;
};

inline bool ReadScreenSize(const wchar_t* text, ScreenSize& size) {
    wchar_t rest = 0;
    return swscanf(text, L"%dx%d%lc", &size.width, &size.height, &rest) == 2 && size.width > 0 &&
           size.height > 0;
}

// A handset with a VGA or WVGA screen, either way up, runs at twice the density of the others.
inline DWORD DensityOf(const ScreenSize& size) {
    const int longer = size.width > size.height ? size.width : size.height;
    const int shorter = size.width > size.height ? size.height : size.width;
    return shorter == 480 && (longer == 640 || longer == 800) ? 192 : 96;
}
