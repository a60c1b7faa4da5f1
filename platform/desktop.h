// Where desktop Win32 differs from the handset, and only here.
#pragma once

#include <windows.h>

namespace desktop {

// The handset ignores a registry access mask of 0; desktop Win32 hands out a handle with no
// rights for it, so every key is opened for reading and writing.
constexpr REGSAM kRegistryAccess = KEY_READ | KEY_WRITE;

// The handset looks entry points up by wide name; desktop Win32 only by narrow name.
FARPROC GetProcAddressW(HMODULE module, const wchar_t* name) noexcept;

} // namespace desktop
