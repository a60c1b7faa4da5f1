// The phone settings record, read in one call for outside callers.
#include "ringmos.h"
#include "store.h"

#include <cwchar>

namespace {

// Leaves field holding either the stored text or fallback, so the caller has no failure to handle.
// The copy carries no length, so field must have room for the longest text a kPathChars buffer can
// hold, and for fallback.
void ReadPathField(HKEY phone, const wchar_t* name, const wchar_t* fallback,
                   wchar_t* field) noexcept {
    wchar_t text[store::kPathChars] = {};
    wcscpy(field, store::ReadStringSetting(phone, name, text) ? text : fallback);
}

} // namespace

// Reports no failure. When the vendor key can't be had, the whole record keeps what the caller put
// there; when just the Phone key fails, its fields stay as they were and ColorKey is still read.
extern "C" void WINAPI GetPhoneSettings(PhoneSettings* settings) noexcept {
    if (settings == nullptr)
        return;
    store::SettingsKey vendor;
    if (!store::CreateVendorKey(vendor))
        return;

    {
        store::SettingsKey phone;
        if (store::CreateSettingsKey(phone, vendor.get(), store::kPhoneSubkey)) {
            const HKEY key = phone.get();
            DWORD value = 0;
            settings->bShowHideAccum = store::ReadFlagSetting(key, L"bShowHideAccum", FALSE);
            // The 1 stands in for a failed read only: a stored 0 is handed on as 0.
            settings->CallWaitingMsg =
                store::ReadDwordSetting(key, L"CallWaitingMsg", value) ? value : 1;
            settings->bSupport3rdCall = store::ReadFlagSetting(key, L"bSupport3rdCall", FALSE);
            ReadPathField(key, L"PartnerMaleIconPath", L"\\windows\\predefined_image_male.png",
                          settings->PartnerMaleIconPath);
            ReadPathField(key, L"PartnerFemaleIconPath", L"\\windows\\predefined_image_female.png",
                          settings->PartnerFemaleIconPath);
            ReadPathField(key, L"WaitingTone", L"", settings->WaitingTone);
            settings->SetConferenceInvalidate =
                store::ReadFlagSetting(key, L"SetConferenceInvalidate", FALSE, store::AsStrictFlag);
        }
    }

    // Opened under vendor, which must therefore outlive both subkeys. If this key fails, ColorKey
    // is not touched; if only its value can't be read, it becomes 0.
    store::SettingsKey directShow;
    if (store::CreateSettingsKey(directShow, vendor.get(), L"DirectShow")) {
        DWORD value = 0;
        settings->ColorKey =
            store::ReadDwordSetting(directShow.get(), L"ColorKey", value) ? value : 0;
    }
}
