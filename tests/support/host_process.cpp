#include "host_process.h"

#include <sstream>

namespace testing_support {

namespace {

// Output goes through files: a service process that the child starts (COM's) would inherit
// a pipe and keep it open after the child ends.
struct OutputFile {
    wchar_t path[MAX_PATH] = {};
    HANDLE handle = INVALID_HANDLE_VALUE;
    OutputFile() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        GetTempFileNameW(temp, L"rho", 0, path);
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        handle = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile() {
        close();
        DeleteFileW(path);
    }
    void close() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
    std::string read() const {
        std::string text;
        HANDLE in = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            return text;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(in, buffer, sizeof buffer, &n, nullptr) && n > 0)
            text.append(buffer, n);
        CloseHandle(in);
        return text;
    }
};

} // namespace

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path);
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
    HostRun r;
    OutputFile out, err;
    if (out.handle == INVALID_HANDLE_VALUE || err.handle == INVALID_HANDLE_VALUE)
        return r;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = out.handle;
    si.hStdError = err.handle;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + ProgramFolder() + L"ringmos_host.exe\" " + args;
    const BOOL started = CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        ProgramFolder().c_str(), &si, &pi);
    out.close();
    err.close();
    if (started) {
        WaitForSingleObject(pi.hProcess, INFINITE);
        GetExitCodeProcess(pi.hProcess, &r.exitCode);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    r.out = out.read();
    r.err = err.read();
    return r;
}

} // namespace testing_support
