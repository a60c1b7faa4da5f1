// A module built as the library is, with a routine that overruns its local buffer when asked
// to copy more than the buffer holds.
#include <windows.h>

extern "C" {
extern void* __stack_chk_guard;

__declspec(dllexport) int CopyIntoBuffer(const char* text, int length) {
    char buffer[16];
    for (int i = 0; i < length; ++i)
        buffer[i] = text[i];
    int sum = 0;
    for (int i = 0; i < length && i < 16; ++i)
        sum += buffer[i];
    return sum;
}

// The cookie this process's run started from.
__declspec(dllexport) UINT_PTR StackCookie() {
    return reinterpret_cast<UINT_PTR>(__stack_chk_guard);
}
}
