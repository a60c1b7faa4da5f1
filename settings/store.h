// The settings store: how every export reaches the registry.
#pragma once

#include "platform/handles.h"
#include "settings/store_values.h"

#include <windows.h>

namespace store {

// Declaring the outer key before the inner one closes the inner key first.
using SettingsKey = handles::Key;

// Fills path with "Software\QEX", built afresh for every call that needs it.
void BuildVendorKeyPath(wchar_t (&path)[kPathChars]) noexcept;

// Creates or opens HKLM\Software\QEX, or opens it only.
bool CreateVendorKey(SettingsKey& vendor) noexcept;
bool OpenVendorKey(SettingsKey& vendor) noexcept;
// Opens HKLM\Software\QEX and then its subkey in the same mode.
bool CreateVendorSubkey(SettingsKey& vendor, SettingsKey& subkey, const wchar_t* name) noexcept;
bool OpenVendorSubkey(SettingsKey& vendor, SettingsKey& subkey, const wchar_t* name) noexcept;

// Create-or-open, a missing key left behind empty; and open only, a missing key staying
// missing. Either closes what key held first.
bool CreateSettingsKey(SettingsKey& key, HKEY root, const wchar_t* path) noexcept;
bool OpenSettingsKey(SettingsKey& key, HKEY root, const wchar_t* path) noexcept;

// The reads query the value and take it by the rules of store_values.h.
bool ReadDwordSetting(HKEY key, const wchar_t* name, DWORD& value) noexcept;
CheckedRead ReadCheckedDwordSetting(HKEY key, const wchar_t* name, DWORD& value) noexcept;
bool ReadStringSetting(HKEY key, const wchar_t* name, wchar_t* destination) noexcept;

void WriteDwordSetting(HKEY key, const wchar_t* name, DWORD value) noexcept;
void WriteStringSetting(HKEY key, const wchar_t* name, const wchar_t* text) noexcept;

// The read forms of a flag: any value but 0, or exactly 1.
inline BOOL AsFlag(DWORD v) noexcept {
    return v != 0 ? TRUE : FALSE;
}
inline BOOL AsStrictFlag(DWORD v) noexcept {
    return v == 1 ? TRUE : FALSE;
}

// A flag setting in one of those forms, or the default when it cannot be read.
inline BOOL ReadFlagSetting(HKEY key, const wchar_t* name, BOOL defaultValue,
                            BOOL (*form)(DWORD) = AsFlag) noexcept {
    DWORD value = 0;
    return ReadDwordSetting(key, name, value) ? form(value) : defaultValue;
}

// Literal key paths.
inline constexpr wchar_t kPhoneKeyPath[] = L"SoftWare\\QEX\\Phone";
inline constexpr wchar_t kPhoneSubkey[] = L"Phone";

} // namespace store
