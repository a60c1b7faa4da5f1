// Runs a program on a screen of a given size, at that screen's density (RINGMOS_DENSITY=handset)
// or at 96 dots per inch, and hands back its exit code.
//   deskrun WxH program.exe [arguments...]
// When the session's own screen has the size (scripts/wine-run sizes it), the program runs there;
// otherwise on a virtual desktop of its own. Wine's "explorer /desktop=NAME,WxH prog" does not
// return prog's exit code, so that desktop is started on its own and the program is started in
// it through STARTUPINFO.lpDesktop. The program is given RINGMOS_GEOMETRY=WxH, so that it checks
// the screen it gets (screen_check.cpp): some Wine releases give a desktop of another size.
// Exit codes of its own, as the host's: 1 when it could not start the program, 2 wrong usage.
#include "screen_geometry.h"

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

// Wine reads the density when a process starts: written here, it holds for the program alone,
// and the next start writes its own.
bool SetDensity(DWORD dpi) {
    struct Place {
        HKEY root;
        const wchar_t* key;
    };
    const Place places[] = {
        {HKEY_CURRENT_USER, L"Control Panel\\Desktop"},
        {HKEY_LOCAL_MACHINE,
         L"System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"},
    };
    for (const Place& place : places) {
        HKEY key = nullptr;
        if (RegCreateKeyExW(place.root, place.key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        const LSTATUS set = RegSetValueExW(key, L"LogPixels", 0, REG_DWORD,
                                           reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
        RegCloseKey(key);
        if (set != ERROR_SUCCESS)
            return false;
    }
    return true;
}

// The handset's density is given where RINGMOS_DENSITY=handset asks for it; 96 otherwise.
DWORD DensityFor(const ScreenSize& size) {
    wchar_t density[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"RINGMOS_DENSITY", density, 16);
    return length > 0 && length < 16 && wcscmp(density, L"handset") == 0 ? DensityOf(size) : 96;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    ScreenSize size = {};
    if (argc < 3 || !ReadScreenSize(argv[1], size)) {
        fwprintf(stderr, L"usage: deskrun WxH program.exe [arguments...]\n");
        return 2;
    }
    // Measured in the screen's own pixels, whatever density the last program was given.
    SetProcessDPIAware();
    const std::wstring geometry = argv[1];
    if (!SetDensity(DensityFor(size))) {
        fwprintf(stderr, L"deskrun: cannot set the density (%lu)\n", GetLastError());
        return 1;
    }
    SetEnvironmentVariableW(L"RINGMOS_GEOMETRY", geometry.c_str());

    std::wstring name;
    if (GetSystemMetrics(SM_CXSCREEN) != size.width ||
        GetSystemMetrics(SM_CYSCREEN) != size.height) {
        name = L"ringmos_" + geometry;
        std::wstring explorer = L"explorer.exe /desktop=" + name + L"," + geometry;
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(nullptr, &explorer[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &si, &pi)) {
            fwprintf(stderr, L"deskrun: cannot start explorer (%lu)\n", GetLastError());
            return 1;
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        if (!WaitForDesktop(name)) {
            fwprintf(stderr, L"deskrun: desktop %ls did not appear\n", name.c_str());
            return 1;
        }
    }

    std::wstring command = Quote(argv[2]);
    for (int i = 3; i < argc; ++i)
        command += L" " + Quote(argv[i]);
    STARTUPINFOW child = {};
    child.cb = sizeof child;
    child.lpDesktop = name.empty() ? nullptr : &name[0];
    child.dwFlags = STARTF_USESTDHANDLES;
    child.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    child.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    child.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi = {};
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
