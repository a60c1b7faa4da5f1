// Runs a program on a virtual desktop of a given size and hands back its exit code.
//   deskrun WxH program.exe [arguments...]
// Wine's "explorer /desktop=NAME,WxH prog" does not return prog's exit code, so the desktop
// is started on its own and the program is started in it through STARTUPINFO.lpDesktop.
// Exit codes of its own, as the host's: 1 when it could not start the program, 2 wrong usage.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring Quote(const wchar_t* arg) {
    std::wstring out = L"\"";
    for (const wchar_t* p = arg; *p; ++p) {
        if (*p == L'"')
            out += L'\\';
        out += *p;
    }
    return out + L"\"";
}

bool WaitForDesktop(const std::wstring& name) {
    for (int i = 0; i < 200; ++i) {
        HDESK desk = OpenDesktopW(name.c_str(), 0, FALSE, GENERIC_READ);
        if (desk != nullptr) {
            CloseDesktop(desk);
            return true;
        }
        Sleep(25);
    }
    return false;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fwprintf(stderr, L"usage: deskrun WxH program.exe [arguments...]\n");
        return 2;
    }
    const std::wstring geometry = argv[1];
    const std::wstring name = L"ringmos_" + geometry;

    std::wstring explorer = L"explorer.exe /desktop=" + name + L"," + geometry;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &explorer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        fwprintf(stderr, L"deskrun: cannot start explorer (%lu)\n", GetLastError());
        return 1;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (!WaitForDesktop(name)) {
        fwprintf(stderr, L"deskrun: desktop %ls did not appear\n", name.c_str());
        return 1;
    }

    std::wstring command = Quote(argv[2]);
    for (int i = 3; i < argc; ++i)
        command += L" " + Quote(argv[i]);
    STARTUPINFOW child = {};
    child.cb = sizeof child;
    child.lpDesktop = &const_cast<std::wstring&>(name)[0];
    child.dwFlags = STARTF_USESTDHANDLES;
    child.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    child.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    child.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &child,
                        &pi)) {
        fwprintf(stderr, L"deskrun: cannot start %ls (%lu)\n", argv[2], GetLastError());
        return 1;
    }
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 2;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}
