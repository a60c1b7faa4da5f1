#include "desktop.h"

namespace desktop {

FARPROC GetProcAddressW(HMODULE module, const wchar_t* name) noexcept {
    char narrow[256];
    if (WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr) == 0)
        return nullptr;
    return GetProcAddress(module, narrow);
}

} // namespace desktop
