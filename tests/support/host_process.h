// Runs the host program beside the test program, as a user runs it, and keeps what it wrote
// to standard output and to standard error apart.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// Longer than any command of the host takes; past it the host is ended.
constexpr DWORD kHostTimeoutMs = 60000;

struct HostRun {
    DWORD exitCode = 0xFFFFFFFF; // also when the host was ended after kHostTimeoutMs
    std::string out, err;
    std::vector<std::string> lines() const; // of standard output
};

// The running test program's folder, where the build puts the host and the DLLs.
std::wstring ProgramFolder();

// ARGS is the command line after the program's name.
HostRun RunHost(const std::wstring& args);
// Any program of the test program's folder, run the same way.
HostRun RunProgram(const std::wstring& program, const std::wstring& args);

} // namespace testing_support
