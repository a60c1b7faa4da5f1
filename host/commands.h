// The host program's commands, one file each.
#pragma once

#include <cwchar>

struct HostCommand {
    const wchar_t* name;
    const wchar_t* usage;
    int (*run)(int argc, wchar_t** argv); // argv[0] is the command's own name
};

int RunCall(int argc, wchar_t** argv);
int RunSettings(int argc, wchar_t** argv);
int RunLayouts(int argc, wchar_t** argv);
int RunLayout(int argc, wchar_t** argv);
int RunRender(int argc, wchar_t** argv);
int RunOptions(int argc, wchar_t** argv);
int RunForwarding(int argc, wchar_t** argv);
