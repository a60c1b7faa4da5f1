// The recorder's rows and shims for the registry.
#include "recorder_shims.h"

#include "platform/desktop.h"
#include "aygshell.h"

#include <cstring>

namespace testing_support::recorder {
namespace {

std::string AccessOf(REGSAM sam) {
    return sam == desktop::kRegistryAccess ? "" : Format(", access 0x%lx", sam);
}

LONG WINAPI RecordRegCreateKeyExW(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR cls,
                                  DWORD options, REGSAM sam, LPSECURITY_ATTRIBUTES security,
                                  PHKEY result, LPDWORD disposition) {
    std::string call = "RegCreateKeyExW(" + NameOf(root) + ", " + Quoted(path);
    if (reserved != 0)
        call += Format(", reserved %lu", reserved);
    if (cls == nullptr || cls[0] != 0)
        call += ", class " + Quoted(cls);
    if (options != 0)
        call += Format(", options %lu", options);
    call += AccessOf(sam);
    if (security != nullptr)
        call += ", security";
    if (disposition == nullptr)
        call += ", no disposition";
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error) || KeyFails(call, error);
    const long line = Begin(call);
    if (!failed)
        error = Real<&RecordRegCreateKeyExW>(root, path, reserved, cls, options, sam, security,
                                             result, disposition);
    End(line, ErrorOr(error, error == ERROR_SUCCESS ? Assign(*result, 'k') : ""));
    return error;
}

LONG WINAPI RecordRegOpenKeyExW(HKEY root, LPCWSTR path, DWORD options, REGSAM sam, PHKEY result) {
    std::string call = "RegOpenKeyExW(" + NameOf(root) + ", " + Quoted(path);
    if (options != 0)
        call += Format(", options %lu", options);
    call += AccessOf(sam) + ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error) || KeyFails(call, error);
    const long line = Begin(call);
    if (!failed)
        error = Real<&RecordRegOpenKeyExW>(root, path, options, sam, result);
    End(line, ErrorOr(error, error == ERROR_SUCCESS ? Assign(*result, 'k') : ""));
    return error;
}

LONG WINAPI RecordRegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type,
                                   LPBYTE data, LPDWORD size) {
    std::string call = "RegQueryValueExW(" + NameOf(key) + ", " + Quoted(name);
    call += data == nullptr   ? ", no buffer"
            : size == nullptr ? ", no size"
                              : Format(", %lu", *size);
    if (reserved != nullptr)
        call += ", reserved";
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    const long line = Begin(call);
    if (!failed)
        error = Real<&RecordRegQueryValueExW>(key, name, reserved, type, data, size);
    End(line, std::to_string(error));
    return error;
}

LONG WINAPI RecordRegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type,
                                 const BYTE* data, DWORD size) {
    std::string call = "RegSetValueExW(" + NameOf(key) + ", " + Quoted(name);
    if (reserved != 0)
        call += Format(", reserved %lu", reserved);
    if (type == REG_DWORD && size == 4 && data != nullptr) {
        DWORD value;
        std::memcpy(&value, data, 4);
        call += Format(", REG_DWORD, 4, %lu)", value);
    } else if (type == REG_SZ && data != nullptr) {
        call +=
            Format(", REG_SZ, %lu, ", size) + Quoted(reinterpret_cast<const wchar_t*>(data)) + ")";
    } else {
        call += Format(", type %lu, %lu)", type, size);
    }
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    Begin(call);
    return failed ? error : Real<&RecordRegSetValueExW>(key, name, reserved, type, data, size);
}

LONG WINAPI RecordRegDeleteValueW(HKEY key, LPCWSTR name) {
    Begin("RegDeleteValueW(" + NameOf(key) + ", " + Quoted(name) + ")");
    return Real<&RecordRegDeleteValueW>(key, name);
}

LONG WINAPI RecordRegCloseKey(HKEY key) {
    Begin("RegCloseKey(" + NameOf(key) + ")");
    return Real<&RecordRegCloseKey>(key);
}

LONG WINAPI RecordRegFlushKey(HKEY key) {
    Begin("RegFlushKey(" + NameOf(key) + ")");
    return Real<&RecordRegFlushKey>(key);
}

HRESULT WINAPI RecordRegistryGetDWORD(HKEY root, LPCWSTR subkey, LPCWSTR name, DWORD* value) {
    std::string call =
        "RegistryGetDWORD(" + NameOf(root) + ", " + Quoted(subkey) + ", " + Quoted(name);
    if (value == nullptr)
        call += ", no value";
    else if (*value != 0)
        call += Format(", value not cleared (%lu)", *value);
    call += ")";
    Begin(call);
    return Real<&RecordRegistryGetDWORD>(root, subkey, name, value);
}

} // namespace

const std::vector<RecordedApi>& RegistryCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("advapi32.dll", RegCreateKeyExW, kRegistry),
        RECORDED("advapi32.dll", RegOpenKeyExW, kRegistry),
        RECORDED("advapi32.dll", RegQueryValueExW, kRegistry),
        RECORDED("advapi32.dll", RegSetValueExW, kRegistry),
        RECORDED("advapi32.dll", RegDeleteValueW, kRegistry),
        RECORDED("advapi32.dll", RegCloseKey, kRegistry),
        RECORDED("advapi32.dll", RegFlushKey, kRegistry),
        RECORDED("aygshell.dll", RegistryGetDWORD, kRegistry),
    };
    return rows;
}

} // namespace testing_support::recorder
