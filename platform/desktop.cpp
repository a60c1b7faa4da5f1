#include "desktop.h"

#include <commctrl.h>

#include <cwchar>

namespace desktop {

FARPROC GetProcAddressW(HMODULE module, const wchar_t* name) noexcept {
    char narrow[256];
    if (WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr) == 0)
        return nullptr;
    return GetProcAddress(module, narrow);
}

bool IsClassName(const wchar_t* found, const wchar_t* expected) noexcept {
    return _wcsicmp(found, expected) == 0;
}

void DeliverPageActivation(HWND page, LPARAM notifyHeader) noexcept {
    const auto* header = reinterpret_cast<const NMHDR*>(notifyHeader);
    if (header == nullptr)
        return;
    if (header->code == static_cast<UINT>(PSN_SETACTIVE))
        SendMessageW(page, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    else if (header->code == static_cast<UINT>(PSN_KILLACTIVE))
        SendMessageW(page, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
}

} // namespace desktop
