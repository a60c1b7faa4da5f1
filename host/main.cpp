// Stand-in for the phone application: loads ringmos.dll and shows it at work.
#include "commands.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

const HostCommand kCommands[] = {
    {L"brightness", L"brightness            the stored brightness position",
     [](int, wchar_t**) {
         HMODULE lib = LoadLibraryW(L"ringmos.dll");
         auto get = reinterpret_cast<DWORD(WINAPI*)()>(GetProcAddress(lib, "fnGetBrightnessPos"));
         if (get == nullptr)
             return 1;
         std::wprintf(L"%lu\n", get());
         return 0;
     }},
    {L"forwarding",
     L"forwarding [WxH] [--delay MS] [--fail N] [--silent] [--forward all|busy|noanswer|"
     L"unavailable=NUMBER]... [--noreply S] [--shots DIR] [--close]  call forwarding",
     RunForwarding},
    {L"options",
     L"options [WxH] [--shots DIR] [--close]  the options sheet, a picture of each page",
     RunOptions},
};

void Usage() {
    std::fwprintf(stderr, L"usage: ringmos_host COMMAND [ARGS]\n");
    for (const HostCommand& c : kCommands)
        std::fwprintf(stderr, L"  %ls\n", c.usage);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Wine's console would otherwise end every line in \r\n.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        Usage();
        return 2;
    }
    for (const HostCommand& c : kCommands) {
        if (wcscmp(argv[1], c.name) == 0)
            return c.run(argc - 1, argv + 1);
    }
    Usage();
    return 2;
}
