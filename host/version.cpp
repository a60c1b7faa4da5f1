// version: what the version resource of the loaded ringmos.dll says.
#include "arguments.h"
#include "commands.h"
#include "library.h"
#include "output.h"

#include <string>
#include <vector>

namespace {

// Returns a pointer into info, valid only while that vector lives unchanged. A string the block
// lacks comes back empty, so its line still prints, as in ProductName= with nothing after it.
const wchar_t* Text(const std::vector<BYTE>& info, const std::wstring& block, const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = block + name;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0)
        return L"";
    return static_cast<const wchar_t*>(value);
}

} // namespace

int RunVersion(const HostCommand& command, int argc, wchar_t** argv) {
    if (argc > 1)
        return Refuse(command.usage, L"unexpected argument \"%ls\"", argv[1]);
    Library lib;
    wchar_t path[MAX_PATH] = {};
    // Asks the loader for the path, so the resource read is that of the file really loaded. The
    // test of lib must come first: for a null module the call would return the host's own path.
    if (!lib || GetModuleFileNameW(lib.module(), path, MAX_PATH) == 0) {
        Err(L"ringmos_host: ringmos.dll cannot be loaded (%lu)\n", GetLastError());
        return kExitNoCall;
    }
    DWORD ignored = 0;
    // A size of 0 means there is no version resource; the vector is then empty and the check below
    // stops there.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(path, &ignored));
    void* fixed = nullptr;
    UINT fixedLength = 0;
    const WORD* translation = nullptr;
    UINT translationLength = 0;
    // Each query runs only if those before it succeeded. The lengths are checked because the code
    // below reads a whole VS_FIXEDFILEINFO and two words of the translation, language and code
    // page.
    if (info.empty() ||
        !GetFileVersionInfoW(path, 0, static_cast<DWORD>(info.size()), info.data()) ||
        !VerQueryValueW(info.data(), L"\\", &fixed, &fixedLength) ||
        fixedLength < sizeof(VS_FIXEDFILEINFO) ||
        !VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(const_cast<WORD**>(&translation)),
                        &translationLength) ||
        translationLength < 2 * sizeof(WORD)) {
        Err(L"ringmos_host: %ls has no version resource\n", path);
        return kExitNoCall;
    }
    const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    wchar_t block[64];
    // The strings are filed under language and code page as eight hex digits: 0x0409 and 0x04B0
    // give \StringFileInfo\040904b0\. Only the first translation listed is used.
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    Out(L"file=%ls\n", path);
    // Each half packs two numbers: 0x00020005 in dwFileVersionMS prints as 2.5.
    Out(L"FILEVERSION=%u.%u.%u.%u\n", HIWORD(numbers->dwFileVersionMS),
        LOWORD(numbers->dwFileVersionMS), HIWORD(numbers->dwFileVersionLS),
        LOWORD(numbers->dwFileVersionLS));
    for (const wchar_t* name : {L"FileVersion", L"ProductVersion", L"FileDescription",
                                L"OriginalFilename", L"ProductName"})
        Out(L"%ls=%ls\n", name, Text(info, block, name));
    return kExitSuccess;
}
