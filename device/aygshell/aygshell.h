// The handset shell library's functions that ringmos uses, with their handset signatures.
#pragma once

#include <windows.h>

extern "C" {

// S_OK and the value when the value is a 4-byte REG_DWORD; an error HRESULT otherwise.
HRESULT WINAPI RegistryGetDWORD(HKEY root, LPCWSTR subkey, LPCWSTR name, DWORD* value);
}
