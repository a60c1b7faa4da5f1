// overrun_program COUNT: copies COUNT bytes into the overrun module's 16-byte buffer and says
// that the copy returned; overrun_program cookie: prints the module's stack cookie.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
__declspec(dllimport) int CopyIntoBuffer(const char* text, int length);
__declspec(dllimport) UINT_PTR StackCookie();
}

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    if (std::strcmp(argv[1], "cookie") == 0) {
        std::printf("%08lx\n", static_cast<unsigned long>(StackCookie()));
        return 0;
    }
    static const char text[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    const int count = std::atoi(argv[1]);
    if (count < 0 || count >= static_cast<int>(sizeof text))
        return 2;
    std::printf("copied, sum %d\n", CopyIntoBuffer(text, count));
    std::fflush(stdout);
    return 0;
}
