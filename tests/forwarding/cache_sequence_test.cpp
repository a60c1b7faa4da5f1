// The forwarding cache's registry calls, in order, against a table: the keys it creates, the
// order in which it writes the changed numbers and reads all four back, the read's size limit,
// the closes and the flush; also when a key cannot be opened.
#include "forwarding/cache.h"

#include "call_recorder.h"
#include "registry_fixture.h"

#include <string>
#include <vector>

using namespace testing_support;

namespace {

constexpr wchar_t kService[] = L"Software\\QEX\\VideoService";
const HKEY HKLM = HKEY_LOCAL_MACHINE;
constexpr LONG kDenied = ERROR_ACCESS_DENIED;
constexpr char kVendor[] = R"(RegCreateKeyExW(HKLM, "Software\QEX"))";
constexpr char kSubkey[] = R"(RegCreateKeyExW(k1, "VideoService"))";
constexpr char kOpened[] = R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)";
constexpr char kSubkeyOpened[] = R"(RegCreateKeyExW(k1, "VideoService") = k2)";

VideoForwardingRecord Numbers() {
    VideoForwardingRecord r = {};
    wcscpy(r.szNumber[kAllCalls], L"100");
    wcscpy(r.szNumber[kNoAnswer], L"2000");
    wcscpy(r.szNumber[kUnavailable], L"30000");
    r.bActive[kBusy] = TRUE;
    r.nNoReplyIndex = 3;
    return r;
}

struct CacheCase {
    const char* what;
    BOOL changed[kConditionCount];
    const char* failing; // a key call made to fail, or null
    std::vector<std::string> expected;
};

class CacheSequenceTest : public RegistryTest {};

TEST_F(CacheSequenceTest, SaveWritesTheChangedNumbersBusyFirstThenClosesAndFlushes) {
    const CacheCase cases[] = {
        {"every condition changed",
         {TRUE, TRUE, TRUE, TRUE},
         nullptr,
         {kOpened, kSubkeyOpened, R"(RegSetValueExW(k2, "stbusy", REG_SZ, 2, ""))",
          R"(RegSetValueExW(k2, "stUnavailiable", REG_SZ, 12, "30000"))",
          R"(RegSetValueExW(k2, "stAllCall", REG_SZ, 8, "100"))",
          R"(RegSetValueExW(k2, "stNoAns", REG_SZ, 10, "2000"))", "RegCloseKey(k2)",
          "RegCloseKey(k1)", "RegFlushKey(HKLM)"}},
        {"no answer and all calls changed",
         {TRUE, TRUE, FALSE, FALSE},
         nullptr,
         {kOpened, kSubkeyOpened, R"(RegSetValueExW(k2, "stAllCall", REG_SZ, 8, "100"))",
          R"(RegSetValueExW(k2, "stNoAns", REG_SZ, 10, "2000"))", "RegCloseKey(k2)",
          "RegCloseKey(k1)", "RegFlushKey(HKLM)"}},
        {"nothing changed",
         {FALSE, FALSE, FALSE, FALSE},
         nullptr,
         {kOpened, kSubkeyOpened, "RegCloseKey(k2)", "RegCloseKey(k1)", "RegFlushKey(HKLM)"}},
        {"the vendor key failing",
         {TRUE, TRUE, TRUE, TRUE},
         kVendor,
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = 5)"}},
        {"the service key failing",
         {TRUE, TRUE, TRUE, TRUE},
         kSubkey,
         {kOpened, R"(RegCreateKeyExW(k1, "VideoService") = 5)", "RegCloseKey(k1)"}},
    };
    for (const CacheCase& c : cases) {
        WipeLibraryKeys();
        VideoForwardingRecord r = Numbers();
        for (int i = 0; i < kConditionCount; ++i)
            r.bChanged[i] = c.changed[i];
        CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kRegistry);
        ASSERT_TRUE(recorder.active());
        if (c.failing != nullptr)
            recorder.fail(c.failing, kDenied);
        SaveForwardingCache(&r);
        EXPECT_TRUE(SequenceIs(recorder.calls(), c.expected)) << c.what;
    }
}

TEST_F(CacheSequenceTest, LoadReadsBusyAllCallsNoAnswerUnavailableWithinTheLimit) {
    struct LoadCase {
        const char* what;
        const char* failing;
        std::vector<std::string> expected;
        const wchar_t* numbers[kConditionCount]; // all calls, no answer, unavailable, busy
    };
    const std::wstring longest(128, L'7'); // 258 bytes with its terminator: within the limit
    const LoadCase cases[] = {
        {"all four stored, busy one character too long",
         nullptr,
         {kOpened, kSubkeyOpened, R"(RegQueryValueExW(k2, "stbusy", 259) = 234)",
          R"(RegQueryValueExW(k2, "stAllCall", 259) = 0)",
          R"(RegQueryValueExW(k2, "stNoAns", 259) = 0)",
          R"(RegQueryValueExW(k2, "stUnavailiable", 259) = 2)", "RegCloseKey(k2)",
          "RegCloseKey(k1)"},
         {L"5", longest.c_str(), L"", L""}},
        {"the vendor key failing",
         kVendor,
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = 5)"},
         {L"100", L"2000", L"30000", L""}},
        {"the service key failing",
         kSubkey,
         {kOpened, R"(RegCreateKeyExW(k1, "VideoService") = 5)", "RegCloseKey(k1)"},
         {L"100", L"2000", L"30000", L""}},
    };
    for (const LoadCase& c : cases) {
        WipeLibraryKeys();
        SetString(HKLM, kService, L"stbusy", std::wstring(129, L'4'));
        SetString(HKLM, kService, L"stAllCall", L"5");
        SetString(HKLM, kService, L"stNoAns", longest);
        VideoForwardingRecord r = Numbers();
        {
            CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kRegistry);
            ASSERT_TRUE(recorder.active());
            if (c.failing != nullptr)
                recorder.fail(c.failing, kDenied);
            LoadForwardingCache(&r);
            EXPECT_TRUE(SequenceIs(recorder.calls(), c.expected)) << c.what;
        }
        for (int i = 0; i < kConditionCount; ++i)
            EXPECT_EQ(std::wstring(c.numbers[i]), r.szNumber[i]) << c.what << ", condition " << i;
        // The numbers alone are the cache's.
        EXPECT_TRUE(r.bActive[kBusy]) << c.what;
        EXPECT_EQ(3, r.nNoReplyIndex) << c.what;
    }
}

} // namespace
