// Stand-in for the phone application: loads ringmos.dll and shows it at work.
#include "arguments.h"
#include "commands.h"
#include "output.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

// One row per command: the name wmain compares, the usage line, the help text, an optional
// function that prints further help, and the function that runs the command. Usage lists the rows
// in this order. A new command needs a row here and no change in wmain.
const HostCommand kCommands[] = {
    {L"call", L"call NAME [ARGS]",
     L"Calls one export of ringmos.dll by name and prints its result and output records.\n"
     L"Numbers are decimal or 0x hexadecimal and must fit the argument's type.\n",
     PrintCallExports, RunCall},
    {L"settings", L"settings", L"Prints every setting the library reads, and its source.\n",
     nullptr, RunSettings},
    {L"layouts", L"layouts",
     L"Lists every call-screen template: size, styles, font, control count, family.\n", nullptr,
     RunLayouts},
    {L"layout", L"layout ID", L"Prints one call-screen template's controls in order.\n", nullptr,
     RunLayout},
    {L"render", L"render ID FILE.png | render all DIR",
     L"Draws a call-screen template as a picture; with all, every template into DIR.\n", nullptr,
     RunRender},
    {L"options", L"options [WxH] [--shots DIR] [--close]",
     L"Opens the video-call options sheet, on a screen of WxH when given. --shots writes a\n"
     L"picture of each page into DIR; --close closes the sheet, otherwise it is left to the\n"
     L"user.\n",
     nullptr, RunOptions},
    {L"forwarding",
     L"forwarding [WxH] [--delay MS] [--fail N] [--silent] [--forward CONDITION=NUMBER]...\n"
     L"                   [--noreply SECONDS] [--shots DIR] [--close]",
     L"Scripts the simulated network, opens the options sheet and goes to call forwarding as a\n"
     L"user would. CONDITION is all, busy, noanswer or unavailable; each --forward switches it\n"
     L"on at the network. --delay sets the network's answer time, --fail fails the next N\n"
     L"requests, --silent never answers, --noreply sets the no-answer delay. --shots writes\n"
     L"pictures of the query dialog and the forwarding page; --close closes everything.\n",
     nullptr, RunForwarding},
    {L"version", L"version",
     L"Prints the version resource of the ringmos.dll that the host has loaded.\n", nullptr,
     RunVersion},
};

// The writer is a parameter so that the same text goes to stdout when help was asked for and to
// stderr when the command line was wrong.
void Usage(void (*write)(const wchar_t*, ...)) {
    write(L"usage: ringmos_host COMMAND [ARGS]   (COMMAND --help: its arguments)\n");
    for (const HostCommand& c : kCommands)
        write(L"  %ls\n", c.usage);
    write(L"exit codes: 0 the call was made, 1 the host could not make it, 2 wrong usage\n");
}

bool AsksForHelp(const wchar_t* argument) {
    return wcscmp(argument, L"--help") == 0 || wcscmp(argument, L"-h") == 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Line ends stay \n: the output is read by scripts and tests.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (argc < 2) {
        Err(L"ringmos_host: which command?\n");
        Usage(Err);
        return kExitUsage;
    }
    // The bare word help counts only in first place; after a command name it is an ordinary
    // argument.
    if (AsksForHelp(argv[1]) || wcscmp(argv[1], L"help") == 0) {
        Usage(Out);
        return kExitSuccess;
    }
    for (const HostCommand& c : kCommands) {
        if (wcscmp(argv[1], c.name) != 0)
            continue;
        // The arguments are searched before the command runs, so "render all DIR --help" draws
        // nothing. The search knows nothing of option values: a -h standing after --shots asks for
        // help too.
        for (int i = 2; i < argc; ++i) {
            if (AsksForHelp(argv[i])) {
                Out(L"usage: ringmos_host %ls\n%ls", c.usage, c.help);
                if (c.details != nullptr)
                    c.details();
                return kExitSuccess;
            }
        }
        // Drops the program name, so that a command finds its own name in argv[0] and its
        // arguments from argv[1] on. For "ringmos_host options 800x480 --close" argc goes from 4
        // to 3 and argv[1] is 800x480.
        return c.run(c, argc - 1, argv + 1);
    }
    // Reached only when no row matched. The comparison is exact, so Render is unknown although
    // render is a command.
    Err(L"ringmos_host: unknown command \"%ls\"\n", argv[1]);
    Usage(Err);
    return kExitUsage;
}
