/*
 * Records the module handle at process attach and keeps the BrightnessPos setting, which is stored
 * as given and brought into the range 1 to 5 only when read.
 */
#include "library.h"

#include "ringmos.h"
#include "store.h"

HINSTANCE g_hInstance = nullptr;
HINSTANCE g_hResInstance = nullptr;
BOOL g_bDBMUI = FALSE;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
    if (reason == DLL_PROCESS_ATTACH) {
        g_hInstance = instance;
        g_hResInstance = instance;
    }
    return TRUE;
}

extern "C" DWORD WINAPI fnGetBrightnessPos() noexcept {
    store::SettingsKey phone;
    // A failed open and a failed read both answer 2.
    if (!store::CreateSettingsKey(phone, HKEY_LOCAL_MACHINE, store::kPhoneKeyPath))
        return 2;
    DWORD value = 0;
    if (!store::ReadDwordSetting(phone.get(), L"BrightnessPos", value))
        return 2;
    // Clamps what the registry holds: a stored 9 reads as 5, a stored 0 as 1.
    if (value >= 5)
        return 5;
    if (value <= 1)
        return 1;
    return value;
}

extern "C" void WINAPI fnSetBrightnessPos(DWORD position) noexcept {
    store::SettingsKey phone;
    if (!store::CreateSettingsKey(phone, HKEY_LOCAL_MACHINE, store::kPhoneKeyPath))
        return;
    store::WriteDwordSetting(phone.get(), L"BrightnessPos", position);
}
