#include "host_process.h"

#include "platform/handles.h"

#include <sstream>

namespace testing_support {

namespace {

// Output goes through files: a service process that the child starts (COM's) would inherit
// a pipe and keep it open after the child ends.
struct OutputFile {
    wchar_t path[MAX_PATH] = {};
    handles::KernelHandle handle;
    OutputFile() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        GetTempFileNameW(temp, L"rho", 0, path);
        // The handle must be inheritable, and CreateProcessW must also be told to inherit, or the
        // child could not write to it.
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        handle.reset(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() {
        handle.reset(); // the file is deleted only once closed
        DeleteFileW(path);
    }
    std::string read() const {
        std::string text;
        // Write sharing is needed because a process started by the child may still hold the file
        // open for writing.
        const handles::KernelHandle in(CreateFileW(path, GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!in)
            return text;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(in.get(), buffer, sizeof buffer, &n, nullptr) && n > 0)
            text.append(buffer, n);
        return text;
    }
};

} // namespace

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
    // Keeps the trailing separator, so a file name can be appended directly.
    return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::vector<std::string> HostRun::lines() const {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        v.push_back(line);
    return v;
}

HostRun RunHost(const std::wstring& args) {
    return RunProgram(L"ringmos_host.exe", args);
}

HostRun RunProgram(const std::wstring& program, const std::wstring& args) {
    HostRun r;
    OutputFile out, err;
    if (!out.handle || !err.handle)
        return r;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out.handle.get();
    si.hStdError = err.handle.get();
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + ProgramFolder() + program + L"\" " + args;
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        ProgramFolder().c_str(), &si, &pi);
    out.handle.reset();
    err.handle.reset();
    if (started) {
        const handles::KernelHandle process(pi.hProcess), thread(pi.hThread);
        // A host that hangs fails its test with what it wrote, instead of running into the
        // test program's own timeout.
        if (WaitForSingleObject(process.get(), kHostTimeoutMs) == WAIT_OBJECT_0) {
            GetExitCodeProcess(process.get(), &r.exitCode);
        } else {
            TerminateProcess(process.get(), 0xFFFFFFFF);
            WaitForSingleObject(process.get(), kHostTimeoutMs);
        }
    }
    r.out = out.read();
    r.err = err.read();
    return r;
}

} // namespace testing_support
