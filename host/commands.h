// The host program's commands, one file each.
#pragma once

#include <cwchar>

struct HostCommand {
    const wchar_t* name;
    const wchar_t* usage; // the command line after "ringmos_host"
    const wchar_t* help;  // what the command does, for --help
    void (*details)();    // more for --help, or null
    // argv[0] is the command's own name; the result is one of HostExit.
    int (*run)(const HostCommand& command, int argc, wchar_t** argv);
};

int RunCall(const HostCommand& command, int argc, wchar_t** argv);
int RunSettings(const HostCommand& command, int argc, wchar_t** argv);
int RunLayouts(const HostCommand& command, int argc, wchar_t** argv);
int RunLayout(const HostCommand& command, int argc, wchar_t** argv);
int RunRender(const HostCommand& command, int argc, wchar_t** argv);
int RunOptions(const HostCommand& command, int argc, wchar_t** argv);
int RunForwarding(const HostCommand& command, int argc, wchar_t** argv);
int RunVersion(const HostCommand& command, int argc, wchar_t** argv);

// The exports that call knows, with their arguments, for call's --help.
void PrintCallExports();
