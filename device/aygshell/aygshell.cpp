// Stand-in for the handset's shell library.
#include "aygshell.h"

extern "C" HRESULT WINAPI RegistryGetDWORD(HKEY root, LPCWSTR subkey, LPCWSTR name, DWORD* value) {
    if (value == nullptr)
        return E_INVALIDARG;
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(root, subkey, 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(result);
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(result);
    if (type != REG_DWORD || size != sizeof data)
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE);
    *value = data;
    return S_OK;
}
