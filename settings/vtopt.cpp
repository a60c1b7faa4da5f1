// The video-call options record and its two exports.
#include "ringmos.h"
#include "store.h"

#include <cstring>
#include <cwchar>

namespace {

// Copies the video-call options between the caller's record and the registry. One table names each
// 32-bit field, its place in the record and its default, and both exports walk it, so reading and
// writing agree on names and order. The picture path is handled apart as a string. Angle comes
// from the system's rotation key and is only read, never written back.
struct DwordField {
    const wchar_t* name;
    size_t offset;
    DWORD defaultValue;
    bool flag; // false: passed on raw
};

// Read and write order of the 32-bit fields.
constexpr DwordField kDwordFields[] = {
    {L"bShowCallTime", offsetof(VTOptSetting, bShowCallTime), 0, true},
    {L"bShowPhoneNum_Name", offsetof(VTOptSetting, bShowPhoneNum_Name), 0, true},
    {L"bMirrorCamera", offsetof(VTOptSetting, bMirrorCamera), 1, true},
    {L"bAcceptVideoCallMuteVideo", offsetof(VTOptSetting, bAcceptVideoCallMuteVideo), 1, true},
    {L"bMakeVideoCallMuteVideo", offsetof(VTOptSetting, bMakeVideoCallMuteVideo), 1, true},
    {L"MuteVideo", offsetof(VTOptSetting, MuteVideo), 0, false},
    {L"ViewMode", offsetof(VTOptSetting, ViewMode), 0, false},
};

DWORD FieldValue(const VTOptSetting& setting, const DwordField& f) noexcept {
    // Copying the bytes lets one helper serve fields of different declared types without aliasing
    // trouble. It holds only while every field in the table is 4 bytes wide.
    DWORD value;
    std::memcpy(&value, reinterpret_cast<const char*>(&setting) + f.offset, sizeof value);
    return value;
}

// A flag's field takes a BOOL, any other a DWORD: both are 32 bits.
template <typename Value>
void SetField(VTOptSetting& setting, const DwordField& f, Value value) noexcept {
    static_assert(sizeof value == sizeof(DWORD), "a 32-bit field");
    std::memcpy(reinterpret_cast<char*>(&setting) + f.offset, &value, sizeof value);
}

} // namespace

extern "C" void WINAPI GetVTOptSetting(VTOptSetting* setting) noexcept {
    if (setting == nullptr)
        return;
    wchar_t text[store::kPathChars] = {};

    store::SettingsKey vendor;
    if (!store::CreateVendorKey(vendor))
        return;

    {
        store::SettingsKey phone;
        if (store::CreateSettingsKey(phone, vendor.get(), store::kPhoneSubkey)) {
            for (const DwordField& f : kDwordFields) {
                DWORD value = 0;
                if (!store::ReadDwordSetting(phone.get(), f.name, value))
                    SetField(*setting, f, f.defaultValue);
                else if (f.flag)
                    SetField(*setting, f, store::AsFlag(value));
                else
                    SetField(*setting, f, value);
            }
            if (!store::ReadStringSetting(phone.get(), L"PicFileName", text))
                text[0] = L'\0';
            wcscpy(setting->PicFileName, text);
        }
    }

    store::SettingsKey rotation;
    if (store::OpenSettingsKey(rotation, HKEY_LOCAL_MACHINE, L"System\\GDI\\Rotation")) {
        DWORD angle = 0;
        setting->Angle = store::ReadDwordSetting(rotation.get(), L"Angle", angle) ? angle : 0;
    }
}

extern "C" void WINAPI SetVTOptSetting(const VTOptSetting* setting) noexcept {
    if (setting == nullptr)
        return;
    store::SettingsKey vendor;
    store::SettingsKey phone;
    if (!store::CreateVendorSubkey(vendor, phone, store::kPhoneSubkey))
        return;
    for (const DwordField& f : kDwordFields)
        store::WriteDwordSetting(phone.get(), f.name, FieldValue(*setting, f));

    // A caller's path that is not terminated within the field is cut at 259 characters.
    wchar_t path[store::kPathChars];
    // A field filled with 260 characters gives length 259, so the terminator lands in path[259],
    // the last element.
    const size_t length = wcsnlen(setting->PicFileName, store::kPathChars - 1);
    wmemcpy(path, setting->PicFileName, length);
    path[length] = L'\0';
    store::WriteStringSetting(phone.get(), L"PicFileName", path);
}
