// One-shot registration notes left in the registry by one component for another.
#include "ringmos.h"
#include "stamp_age.h"
#include "store.h"

#include <cstdint>

namespace {

// The two halves of a FILETIME plus one DWORD passed along with it. The zero defaults matter: a
// consumed stamp is written with them, and values that were not read stay at them.
struct RegistrationStamp {
    DWORD low = 0;
    DWORD high = 0;
    DWORD callNow = 0;
};

struct StampNames {
    const wchar_t* high;
    const wchar_t* low;
};

constexpr StampNames kVideoCall = {L"VTTimeStampH", L"VTTimeStampL"};
constexpr StampNames kSBMInt = {L"SBMIntTimeStampH", L"SBMIntTimeStampL"};
// Shared by both stamps: whichever was written last owns it.
constexpr wchar_t kCallNow[] = L"CallNow";
constexpr int kReadAttempts = 5;

void WriteRegistrationStamp(const StampNames& names, const RegistrationStamp& stamp) noexcept {
    store::SettingsKey vendor;
    if (!store::CreateVendorKey(vendor))
        return;
    // Not tested: with no subkey the writes below fail and store nothing.
    store::SettingsKey phone;
    store::CreateSettingsKey(phone, vendor.get(), store::kPhoneSubkey);
    store::WriteDwordSetting(phone.get(), names.high, stamp.high);
    store::WriteDwordSetting(phone.get(), names.low, stamp.low);
    store::WriteDwordSetting(phone.get(), kCallNow, stamp.callNow);
}

// One attempt; false when an open or a query failed. Values of the wrong type are skipped.
bool TryReadStamp(const StampNames& names, RegistrationStamp& stamp) noexcept {
    store::SettingsKey vendor;
    store::SettingsKey phone;
    if (!store::OpenVendorSubkey(vendor, phone, store::kPhoneSubkey))
        return false;
    // Each entry refers straight into stamp, so values read before a failure stay there. High and
    // low present but CallNow missing gives false, yet leaves the time filled in.
    const struct {
        const wchar_t* name;
        DWORD& word;
    } words[] = {{names.high, stamp.high}, {names.low, stamp.low}, {kCallNow, stamp.callNow}};
    for (const auto& w : words) {
        if (store::ReadCheckedDwordSetting(phone.get(), w.name, w.word) ==
            store::CheckedRead::QueryFailed)
            return false;
    }
    return true;
}

RegistrationStamp ReadRegistrationStamp(const StampNames& names) noexcept {
    RegistrationStamp stamp;
    // A missing value counts as a failed query and is retried as well. After the last attempt the
    // stamp is returned as far as it was filled, so a missing CallNow still gives a usable time,
    // with callNow 0.
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (TryReadStamp(names, stamp))
            break;
    }
    return stamp;
}

void Register(const StampNames& names, DWORD callNow) noexcept {
    RegistrationStamp stamp;
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME time = {};
    SystemTimeToFileTime(&now, &time);
    stamp.low = time.dwLowDateTime;
    stamp.high = time.dwHighDateTime;
    stamp.callNow = callNow;
    WriteRegistrationStamp(names, stamp);
}

bool IsWithinAge(const RegistrationStamp& stamp, DWORD maxAge) noexcept {
    SYSTEMTIME now;
    GetSystemTime(&now);
    const FILETIME time = {stamp.low, stamp.high};
    SYSTEMTIME then;
    // A time the platform cannot convert is no registration.
    if (!FileTimeToSystemTime(&time, &then))
        return false;
    // A zero FILETIME converts to a date in 1601, so a consumed or deleted stamp fails on the
    // year. A stamp 3.5 seconds old counts as 3500 and passes with a maxAge of 5000.
    return IsStampWithinAge(now, then, maxAge);
}

enum class Consume : std::uint8_t { All, CallNowOnly };

BOOL Test(const StampNames& names, DWORD maxAge, DWORD* callNowOut, Consume consume) noexcept {
    // Set first, so that a FALSE answer comes with 0 and not with the caller's old content.
    if (callNowOut != nullptr)
        *callNowOut = 0;
    const RegistrationStamp stamp = ReadRegistrationStamp(names);
    const bool registered = IsWithinAge(stamp, maxAge);
    if (registered && callNowOut != nullptr)
        *callNowOut = stamp.callNow;
    // The write happens whether or not the stamp was within its age. It also clears the CallNow
    // that the other stamp shares.
    RegistrationStamp consumed;
    if (consume == Consume::CallNowOnly) {
        consumed.low = stamp.low;
        consumed.high = stamp.high;
    }
    WriteRegistrationStamp(names, consumed);
    return registered ? TRUE : FALSE;
}

void Delete(const StampNames& names) noexcept {
    store::SettingsKey vendor;
    if (!store::CreateVendorKey(vendor))
        return;
    store::SettingsKey phone;
    store::CreateSettingsKey(phone, vendor.get(), store::kPhoneSubkey);
    RegDeleteValueW(phone.get(), names.high);
    RegDeleteValueW(phone.get(), names.low);
    // Takes CallNow from the other stamp too. The results of the three deletes are ignored, so
    // absent values are passed over.
    RegDeleteValueW(phone.get(), kCallNow);
}

} // namespace

extern "C" void WINAPI VTRegister(DWORD callNow) noexcept {
    Register(kVideoCall, callNow);
}

extern "C" BOOL WINAPI IsVTRegistered(DWORD maxAge, DWORD* callNowOut) noexcept {
    return Test(kVideoCall, maxAge, callNowOut, Consume::All);
}

extern "C" BOOL WINAPI IsVTRegisteredEx(DWORD maxAge, DWORD* callNowOut) noexcept {
    // A second call within maxAge still answers TRUE, with 0 in callNowOut, where a second
    // IsVTRegistered finds the time wiped and answers FALSE.
    return Test(kVideoCall, maxAge, callNowOut, Consume::CallNowOnly);
}

extern "C" void WINAPI DeleteVTKeyValue() noexcept {
    Delete(kVideoCall);
}

extern "C" void WINAPI SBMIntRegister(DWORD callNow) noexcept {
    Register(kSBMInt, callNow);
}

extern "C" BOOL WINAPI IsSBMIntRegistered(DWORD maxAge, DWORD* callNowOut) noexcept {
    return Test(kSBMInt, maxAge, callNowOut, Consume::All);
}

extern "C" void WINAPI DeleteSBMIntKeyValue() noexcept {
    Delete(kSBMInt);
}
