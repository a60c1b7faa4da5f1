/*
 * Moves forwarding numbers between a record and the string values of one registry subkey; saving
 * and loading both open that subkey through the settings store and take names and order from the
 * cache tables.
 */
#include "cache.h"

#include "forwarding/cache_numbers.h"
#include "settings/store.h"

namespace {

constexpr wchar_t kVideoServiceSubkey[] = L"VideoService";

} // namespace

void SaveForwardingCache(const VideoForwardingRecord* record) noexcept {
    {
        store::SettingsKey vendor;
        store::SettingsKey service;
        if (!store::CreateVendorSubkey(vendor, service, kVideoServiceSubkey))
            return;
        for (int c : cache::kSaveOrder) {
            if (record->bChanged[c])
                store::WriteStringSetting(service.get(), cache::kCacheValue[c],
                                          record->szNumber[c]);
        }
    }
    // Runs even when no condition was marked changed.
    RegFlushKey(HKEY_LOCAL_MACHINE);
}

void LoadForwardingCache(VideoForwardingRecord* record) noexcept {
    store::SettingsKey vendor;
    store::SettingsKey service;
    // Without the subkey the record keeps the numbers it came with.
    if (!store::CreateVendorSubkey(vendor, service, kVideoServiceSubkey))
        return;
    cache::TakeCachedNumbers(*record, [&service](const wchar_t* name, wchar_t* number) {
        return store::ReadStringSetting(service.get(), name, number);
    });
}
