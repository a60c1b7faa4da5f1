// Stand-in for the phone application: loads ringmos.dll and shows it at work.
#include "ringmos.h"

#include <cstdio>

int wmain(int, wchar_t**) {
    std::printf("brightness %lu\n", fnGetBrightnessPos());
    return 0;
}
