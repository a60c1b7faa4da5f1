// Exports that each read or write one setting, or one pair.
#include "library.h"
#include "ringmos.h"
#include "store.h"

#include <cwchar>

#include "aygshell.h"

namespace {

// The form for values returned as stored. It makes Result a DWORD in GetOneValue, and both
// defaults must then have that very type: a plain 0 would deduce int and not compile, hence
// DWORD{0} in the callers.
DWORD AsRaw(DWORD v) noexcept {
    return v;
}

// The typical getter: one key opened with create, one value in one of the read forms, a
// default for each failure.
template <typename Result>
Result GetOneValue(const wchar_t* path, const wchar_t* name, Result (*form)(DWORD) noexcept,
                   Result keyFailed, Result readFailed) noexcept {
    // The two defaults are returned as given, without passing through form, and may differ:
    // GetMultiLineSettings answers FALSE when the key fails but TRUE when just the value can't be
    // read.
    store::SettingsKey key;
    if (!store::CreateSettingsKey(key, HKEY_LOCAL_MACHINE, path))
        return keyFailed;
    DWORD value = 0;
    if (!store::ReadDwordSetting(key.get(), name, value))
        return readFailed;
    return form(value);
}

// The typical setter: the vendor key, then its subkey, then one REG_DWORD.
void SetVendorValue(const wchar_t* subkeyName, const wchar_t* name, DWORD value) noexcept {
    // Declared before subkey so that it is destroyed after it. A failure to reach either key ends
    // the call silently, and the setters built on this have no result to tell their callers.
    store::SettingsKey vendor;
    store::SettingsKey subkey;
    if (!store::CreateVendorSubkey(vendor, subkey, subkeyName))
        return;
    store::WriteDwordSetting(subkey.get(), name, value);
}

constexpr wchar_t kPhoneStatePath[] = L"System\\State\\Phone";
constexpr wchar_t kRilPath[] = L"Drivers\\BuiltIn\\RIL";
constexpr wchar_t kExtendFunctionPath[] = L"ControlPanel\\PhoneExtendFunction";
// Together 0x00200016. One of these bits is enough to make the status not ready.
constexpr DWORD kSimNotReadyBits = 0x00000002 | 0x00000004 | 0x00000010 | 0x00200000;

// A status that can't be read counts as not ready, while a stored 0 counts as ready. For example,
// 0x00000012 leaves 0x12 under the mask and gives false; 0x00000001 leaves 0 and gives true.
bool ReadSimReady(HKEY phoneState) noexcept {
    DWORD status = 0;
    return store::ReadDwordSetting(phoneState, L"status", status) &&
           (status & kSimNotReadyBits) == 0;
}

} // namespace

// A result of 0 can mean a failed key, a failed read, a stored 0, or a state 2 that ALSService
// does not back. Other states, such as 1 or 3, are returned without looking at ALSService.
extern "C" DWORD WINAPI GetCFUSettings() noexcept {
    store::SettingsKey ril;
    if (!store::CreateSettingsKey(ril, HKEY_LOCAL_MACHINE, kRilPath))
        return 0;
    DWORD state = 0;
    if (!store::ReadDwordSetting(ril.get(), L"CFU_state", state))
        return 0;
    if (state == 2) {
        // Starts at 0 because the result of the call below is not examined: a read that leaves als
        // alone then turns state 2 into 0, as a stored 0 does.
        DWORD als = 0;
        RegistryGetDWORD(HKEY_LOCAL_MACHINE, kRilPath, L"ALSService", &als);
        if (als == 0)
            return 0;
    }
    return state;
}

// The caller sees 0xFFFFFFFF unless a read succeeds, so a stored 0xFFFFFFFF can't be told from
// failure.
extern "C" void WINAPI GetCSDValue(DWORD* value) noexcept {
    if (value == nullptr)
        return;
    *value = 0xFFFFFFFF;
    // A failed open uses up one of the five attempts too. The key is opened afresh each time, and
    // there is no pause between attempts.
    for (int attempt = 0; attempt < 5; ++attempt) {
        store::SettingsKey key;
        if (!store::OpenSettingsKey(key, HKEY_CURRENT_USER, kExtendFunctionPath))
            continue;
        DWORD read = 0;
        const store::CheckedRead outcome =
            store::ReadCheckedDwordSetting(key.get(), L"CSDISDNEnable", read);
        if (outcome == store::CheckedRead::Ok)
            *value = read;
        // Only a failed query is worth another attempt. Success ends the loop, and so does a value
        // rejected for another reason, which leaves 0xFFFFFFFF in place.
        if (outcome != store::CheckedRead::QueryFailed)
            return;
    }
}

extern "C" DWORD WINAPI GetCallSession() noexcept {
    return GetOneValue(store::kPhoneKeyPath, L"VTCallSession", AsRaw, DWORD{0}, DWORD{0});
}

extern "C" DWORD WINAPI GetIncomingCallLine() noexcept {
    return GetOneValue(kRilPath, L"RingingAddressId", AsRaw, DWORD{0}, DWORD{0});
}

// When the key fails, buffer is not written at all, so the caller's earlier content remains; when
// only the value can't be read, it receives an empty string.
extern "C" void WINAPI GetLine2Ringtone(WCHAR* buffer) noexcept {
    if (buffer == nullptr)
        return;
    store::SettingsKey phone;
    if (!store::CreateSettingsKey(phone, HKEY_LOCAL_MACHINE, store::kPhoneKeyPath))
        return;
    // The caller's buffer is promised only 131 characters: read into our own first.
    wchar_t text[store::kPathChars] = {};
    // Emptied again so that the result does not depend on what a failed read leaves in text.
    if (!store::ReadStringSetting(phone.get(), L"MultiLine2Ringtone", text))
        text[0] = L'\0';
    wcscpy(buffer, text);
}

extern "C" BOOL WINAPI GetMultiLineSettings() noexcept {
    return GetOneValue(store::kPhoneKeyPath, L"SupportMultiLine", store::AsStrictFlag, FALSE, TRUE);
}

// Both fields keep the caller's values when the key fails. With the key at hand, an unreadable
// value gets its own default, FALSE for the first and TRUE for the second.
extern "C" void WINAPI GetPDPSettings(PDPSettings* settings) noexcept {
    if (settings == nullptr)
        return;
    store::SettingsKey phone;
    if (!store::CreateSettingsKey(phone, HKEY_LOCAL_MACHINE, store::kPhoneKeyPath))
        return;
    settings->CheckConnection = store::ReadFlagSetting(phone.get(), L"CheckConnection", FALSE);
    settings->ShowPDPMsg = store::ReadFlagSetting(phone.get(), L"ShowPDPMsg", TRUE);
}

extern "C" BOOL WINAPI GetPumpkeySettings() noexcept {
    return GetOneValue(store::kPhoneKeyPath, L"SupportPumpkey", store::AsStrictFlag, FALSE, TRUE);
}

extern "C" BOOL WINAPI GetSimStatus() noexcept {
    store::SettingsKey phoneState;
    if (!store::CreateSettingsKey(phoneState, HKEY_LOCAL_MACHINE, kPhoneStatePath))
        return FALSE;
    return ReadSimReady(phoneState.get()) ? TRUE : FALSE;
}

extern "C" void WINAPI GetVideoCFSettings(VideoCFSettings* settings) noexcept {
    if (settings == nullptr)
        return;
    store::SettingsKey phone;
    if (!store::CreateSettingsKey(phone, HKEY_LOCAL_MACHINE, store::kPhoneKeyPath))
        return;
    settings->SupportCF = store::ReadFlagSetting(phone.get(), L"SupportCF", TRUE);
    settings->QueryVideoCFAsInit = store::ReadFlagSetting(phone.get(), L"QueryVideoCFAsInit", TRUE);
}

// FALSE has several causes, and simReady, which may be null, tells some of them apart. It is
// written only once the phone state key is at hand, so a caller should set it beforehand.
extern "C" BOOL WINAPI GetVideoCallForwardingStatus(BOOL* simReady) noexcept {
    bool ready = false;
    {
        store::SettingsKey phoneState;
        if (!store::CreateSettingsKey(phoneState, HKEY_LOCAL_MACHINE, kPhoneStatePath))
            return FALSE;
        ready = ReadSimReady(phoneState.get());
    }
    if (simReady != nullptr)
        *simReady = ready ? TRUE : FALSE;
    // The stored flag is not consulted until the status is ready: a stored 1 still answers FALSE
    // here.
    if (!ready)
        return FALSE;

    store::SettingsKey vendor;
    store::SettingsKey phone;
    if (!store::CreateVendorSubkey(vendor, phone, store::kPhoneSubkey))
        return FALSE;
    return store::ReadFlagSetting(phone.get(), L"callforwarding", FALSE);
}

// Writes the value GetCSDValue reads, at the same path. Storing 0xFFFFFFFF would read back like a
// failure there.
extern "C" void WINAPI SetCSDValue(DWORD value) noexcept {
    store::SettingsKey key;
    if (!store::CreateSettingsKey(key, HKEY_CURRENT_USER, kExtendFunctionPath))
        return;
    store::WriteDwordSetting(key.get(), L"CSDISDNEnable", value);
}

// GetCallSession reads this name through kPhoneKeyPath, whereas the write goes through the vendor
// key and kPhoneSubkey; both routes must lead to one key for the value to come back.
extern "C" void WINAPI SetCallSession(DWORD value) noexcept {
    SetVendorValue(store::kPhoneSubkey, L"VTCallSession", value);
}

extern "C" void WINAPI SetOrientation(DWORD value) noexcept {
    SetVendorValue(L"Camera\\Common", L"RotateScreen", value);
}

// Any non-zero BOOL is stored as 1, so -1 or 5 becomes 1.
extern "C" void WINAPI SetVideoCallForwardingStatus(BOOL on) noexcept {
    SetVendorValue(store::kPhoneSubkey, L"callforwarding", on != 0 ? 1 : 0);
}

// A failed key leaves g_bDBMUI at its previous value, while a value that can't be read sets it
// back to FALSE.
void ReadDBMUIFlag() noexcept {
    store::SettingsKey phone;
    if (!store::CreateSettingsKey(phone, HKEY_LOCAL_MACHINE, store::kPhoneKeyPath))
        return;
    g_bDBMUI = store::ReadFlagSetting(phone.get(), L"bDBMUI", FALSE);
}
