// Saves forwarding numbers through the cache, or reads them back: the two halves of a test
// that restarts the Wine server between them.
//   durability_probe save | check
#include "forwarding/cache.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr const wchar_t* kNumbers[kConditionCount] = {L"+4930123", L"0170555", L"*21#", L"9p1"};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 2;
    VideoForwardingRecord record = {};
    if (wcscmp(argv[1], L"save") == 0) {
        for (int c = 0; c < kConditionCount; ++c) {
            wcscpy(record.szNumber[c], kNumbers[c]);
            record.bChanged[c] = TRUE;
        }
        SaveForwardingCache(&record);
        return 0;
    }
    if (wcscmp(argv[1], L"check") != 0)
        return 2;
    LoadForwardingCache(&record);
    int lost = 0;
    for (int c = 0; c < kConditionCount; ++c) {
        if (wcscmp(record.szNumber[c], kNumbers[c]) != 0) {
            std::wprintf(L"condition %d: \"%ls\", saved \"%ls\"\n", c, record.szNumber[c],
                         kNumbers[c]);
            ++lost;
        }
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\QEX\\VideoService");
    return lost == 0 ? 0 : 1;
}
