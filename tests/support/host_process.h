// Runs the host program beside the test program, as a user runs it, and keeps what it wrote
// to standard output and to standard error apart.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

struct HostRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out, err;
    std::vector<std::string> lines() const; // of standard output
};

// The running test program's folder, where the build puts the host and the DLLs.
std::wstring ProgramFolder();

// ARGS is the command line after the program's name.
HostRun RunHost(const std::wstring& args);

} // namespace testing_support
