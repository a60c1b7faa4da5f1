// Linked into every program that is given a screen: before anything else it checks that the
// screen it runs on has the size RINGMOS_GEOMETRY names, and ends plainly when it does not, so
// that no test passes on a screen other than its own. The program is aware of the density, as
// a handset's programs are: Wine would otherwise scale a 192-dpi screen down to half its size.
#include "screen_geometry.h"

#include <windows.h>

#include <cstdio>

namespace {

bool CheckScreen() {
    wchar_t geometry[32] = {};
    const DWORD length = GetEnvironmentVariableW(L"RINGMOS_GEOMETRY", geometry, 32);
    if (length == 0)
        return true;
    ScreenSize asked = {};
    if (length >= 32 || !ReadScreenSize(geometry, asked)) {
        fwprintf(stderr, L"screen check: RINGMOS_GEOMETRY=%ls is not WIDTHxHEIGHT\n", geometry);
        fflush(stderr);
        ExitProcess(2);
    }
    SetProcessDPIAware();
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width == asked.width && height == asked.height)
        return true;
    if (width == 0 && height == 0)
        fwprintf(stderr, L"screen check: no screen (is the Wine session running? "
                         L"scripts/wine-session start)\n");
    fwprintf(stderr, L"screen check: asked for a %dx%d screen, running on %dx%d\n", asked.width,
             asked.height, width, height);
    fflush(stderr);
    ExitProcess(1);
}

const bool g_screenChecked = CheckScreen();

} // namespace
