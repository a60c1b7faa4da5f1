#include "cache.h"

#include "settings/store.h"

namespace {

constexpr wchar_t kVideoServiceSubkey[] = L"VideoService";

// The value names are what earlier releases stored, spelling included.
constexpr const wchar_t* kCacheValue[kConditionCount] = {L"stAllCall", L"stNoAns",
                                                         L"stUnavailiable", L"stbusy"};
constexpr int kSaveOrder[] = {kBusy, kUnavailable, kAllCalls, kNoAnswer};
constexpr int kLoadOrder[] = {kBusy, kAllCalls, kNoAnswer, kUnavailable};

} // namespace

void SaveForwardingCache(const VideoForwardingRecord* record) noexcept {
    {
        store::SettingsKey vendor;
        store::SettingsKey service;
        if (!store::CreateVendorSubkey(vendor, service, kVideoServiceSubkey))
            return;
        for (int c : kSaveOrder) {
            if (record->bChanged[c])
                store::WriteStringSetting(service.get(), kCacheValue[c], record->szNumber[c]);
        }
    }
    RegFlushKey(HKEY_LOCAL_MACHINE);
}

void LoadForwardingCache(VideoForwardingRecord* record) noexcept {
    store::SettingsKey vendor;
    store::SettingsKey service;
    if (!store::CreateVendorSubkey(vendor, service, kVideoServiceSubkey))
        return;
    for (int c : kLoadOrder) {
        if (!store::ReadStringSetting(service.get(), kCacheValue[c], record->szNumber[c]))
            record->szNumber[c][0] = L'\0';
    }
}
