// Stand-in for the phone application: loads ringmos.dll and shows it at work.
#include "commands.h"
#include "output.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

const HostCommand kCommands[] = {
    {L"call", L"call NAME [ARGS]      call an export and print its results", RunCall},
    {L"settings", L"settings              every setting the library reads, and its source",
     RunSettings},
    {L"layouts", L"layouts               every call-screen template: size, styles, font, family",
     RunLayouts},
    {L"layout", L"layout ID             one template's controls in order", RunLayout},
    {L"render", L"render ID FILE.png    a template as a picture; render all DIR: every one",
     RunRender},
    {L"forwarding",
     L"forwarding [WxH] [--delay MS] [--fail N] [--silent] [--forward all|busy|noanswer|"
     L"unavailable=NUMBER]... [--noreply S] [--shots DIR] [--close]  call forwarding",
     RunForwarding},
    {L"options",
     L"options [WxH] [--shots DIR] [--close]  the options sheet, a picture of each page",
     RunOptions},
};

void Usage() {
    Err(L"usage: ringmos_host COMMAND [ARGS]\n");
    for (const HostCommand& c : kCommands)
        Err(L"  %ls\n", c.usage);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Line ends stay \n: the output is read by scripts and tests.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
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
