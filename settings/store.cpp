#include "store.h"

#include "platform/desktop.h"

#include <cwchar>

namespace store {

void BuildVendorKeyPath(wchar_t (&path)[kPathChars]) noexcept {
    wsprintfW(path, L"Software\\%s", L"QEX");
}

bool CreateSettingsKey(SettingsKey& key, HKEY root, const wchar_t* path) noexcept {
    // Resetting before the call means a failure leaves key empty, not holding an earlier handle.
    key.reset();
    DWORD disposition = 0;
    HKEY created = nullptr;
    if (RegCreateKeyExW(root, path, 0, const_cast<wchar_t*>(L""), 0, desktop::kRegistryAccess,
                        nullptr, &created, &disposition) != ERROR_SUCCESS)
        return false;
    key.reset(created);
    return true;
}

bool OpenSettingsKey(SettingsKey& key, HKEY root, const wchar_t* path) noexcept {
    key.reset();
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, path, 0, desktop::kRegistryAccess, &opened) != ERROR_SUCCESS)
        return false;
    key.reset(opened);
    return true;
}

bool CreateVendorKey(SettingsKey& vendor) noexcept {
    wchar_t path[kPathChars];
    BuildVendorKeyPath(path);
    return CreateSettingsKey(vendor, HKEY_LOCAL_MACHINE, path);
}

bool OpenVendorKey(SettingsKey& vendor) noexcept {
    wchar_t path[kPathChars];
    BuildVendorKeyPath(path);
    return OpenSettingsKey(vendor, HKEY_LOCAL_MACHINE, path);
}

bool CreateVendorSubkey(SettingsKey& vendor, SettingsKey& subkey, const wchar_t* name) noexcept {
    // If only the subkey fails, vendor stays open until its owner closes it.
    return CreateVendorKey(vendor) && CreateSettingsKey(subkey, vendor.get(), name);
}

bool OpenVendorSubkey(SettingsKey& vendor, SettingsKey& subkey, const wchar_t* name) noexcept {
    return OpenVendorKey(vendor) && OpenSettingsKey(subkey, vendor.get(), name);
}

namespace {

// One query of a value into buffer, which holds limit bytes.
QueriedValue Query(HKEY key, const wchar_t* name, void* buffer, DWORD limit) noexcept {
    // size goes in as the room in buffer and comes out as the byte count of the data. data points
    // into the caller's buffer, so the result must be used while that buffer lives.
    QueriedValue queried = {ERROR_SUCCESS, 0, static_cast<const BYTE*>(buffer), limit};
    queried.result = RegQueryValueExW(key, name, nullptr, &queried.type, static_cast<BYTE*>(buffer),
                                      &queried.size);
    return queried;
}

} // namespace

bool ReadDwordSetting(HKEY key, const wchar_t* name, DWORD& value) noexcept {
    DWORD data = 0;
    // Data over 4 bytes makes the query fail, and value then keeps what it held.
    return TakeDword(Query(key, name, &data, sizeof data), value);
}

CheckedRead ReadCheckedDwordSetting(HKEY key, const wchar_t* name, DWORD& value) noexcept {
    DWORD data = 0;
    return TakeCheckedDword(Query(key, name, &data, sizeof data), value);
}

bool ReadStringSetting(HKEY key, const wchar_t* name, wchar_t* destination) noexcept {
    wchar_t buffer[kPathChars] = {};
    return TakeString(Query(key, name, buffer, kStringReadLimit), destination);
}

void WriteDwordSetting(HKEY key, const wchar_t* name, DWORD value) noexcept {
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void WriteStringSetting(HKEY key, const wchar_t* name, const wchar_t* text) noexcept {
    const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(bytes));
}

} // namespace store
