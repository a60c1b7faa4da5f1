// The forwarding numbers kept under HKLM\Software\QEX\VideoService.
#include "forwarding/cache.h"

#include "import_patch.h"
#include "registry_fixture.h"

#include <string>

using namespace testing_support;

namespace {

// Checks how the forwarding cache moves the four numbers between a record and their registry
// values. Each test seeds the registry or the record, makes one save or load, and compares both
// sides. RegFlushKey is replaced by a counter for the length of each test, so a flush can be
// asserted without forcing the registry to disk. One test also replaces key creation to see what
// happens when the cache's key cannot be had.
constexpr wchar_t kService[] = L"Software\\QEX\\VideoService";
const HKEY HKLM = HKEY_LOCAL_MACHINE;
constexpr const wchar_t* kValue[kConditionCount] = {L"stAllCall", L"stNoAns", L"stUnavailiable",
                                                    L"stbusy"};

int g_flushes;
HKEY g_flushedKey;
// Records the call and reports success without passing it on; g_flushedKey holds the key of the
// latest call only.
LONG WINAPI CountingFlush(HKEY key) {
    ++g_flushes;
    g_flushedKey = key;
    return ERROR_SUCCESS;
}

class ForwardingCacheTest : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        g_flushes = 0;
        g_flushedKey = nullptr;
    }
    // As a member the patch is in place before SetUp runs and stays until the fixture is
    // destroyed, so it covers the whole test body.
    ImportPatch flush_{GetModuleHandleW(nullptr), "advapi32.dll", "RegFlushKey",
                       reinterpret_cast<void*>(&CountingFlush)};
};

// Four different numbers, so that one stored under the wrong condition's name would show.
VideoForwardingRecord Numbers() {
    VideoForwardingRecord r = {};
    wcscpy(r.szNumber[kAllCalls], L"100");
    wcscpy(r.szNumber[kNoAnswer], L"200");
    wcscpy(r.szNumber[kUnavailable], L"300");
    wcscpy(r.szNumber[kBusy], L"400");
    return r;
}

TEST_F(ForwardingCacheTest, SavesChangedConditionsOnlyAndFlushes) {
    ASSERT_TRUE(flush_.active());
    // Every value starts as "old": a condition that is not marked must still read "old" after the
    // save, although the record holds a new number for it.
    for (int c = 0; c < kConditionCount; ++c)
        SetString(HKLM, kService, kValue[c], L"old");
    VideoForwardingRecord r = Numbers();
    r.bChanged[kNoAnswer] = TRUE;
    r.bChanged[kBusy] = TRUE;
    r.bActive[kAllCalls] = TRUE;
    r.nNoReplyIndex = 2;
    SaveForwardingCache(&r);
    EXPECT_EQ(1, g_flushes);
    // The flush is made on the root key itself, not on the cache's own key.
    EXPECT_EQ(HKLM, g_flushedKey);
    EXPECT_EQ(L"old", GetValue(HKLM, kService, L"stAllCall").text());
    EXPECT_EQ(L"200", GetValue(HKLM, kService, L"stNoAns").text());
    EXPECT_EQ(L"old", GetValue(HKLM, kService, L"stUnavailiable").text());
    const StoredValue busy = GetValue(HKLM, kService, L"stbusy");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), busy.type);
    EXPECT_EQ(8u, busy.data.size()); // "400" with its terminator
    // Neither flags nor the delay are stored.
    EXPECT_EQ(4, CountEntries(HKLM, kService));
}

TEST_F(ForwardingCacheTest, SaveWithoutMarksStillFlushes) {
    VideoForwardingRecord r = Numbers();
    SaveForwardingCache(&r);
    EXPECT_EQ(1, g_flushes);
    // The record holds four numbers, but without a change mark none of them is written.
    EXPECT_EQ(0, CountEntries(HKLM, kService));
}

TEST_F(ForwardingCacheTest, ChangedEmptyNumberReplacesTheCachedOne) {
    SetString(HKLM, kService, L"stAllCall", L"100");
    VideoForwardingRecord r = {};
    r.bChanged[kAllCalls] = TRUE;
    SaveForwardingCache(&r);
    const StoredValue v = GetValue(HKLM, kService, L"stAllCall");
    ASSERT_TRUE(v.present);
    EXPECT_EQ(L"", v.text());
    // An empty string is stored as its terminator alone, one unit of 2 bytes, and is not left out
    // or deleted.
    EXPECT_EQ(2u, v.data.size());
}

using CreateKey = LONG(WINAPI*)(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                                PHKEY, LPDWORD);
CreateKey g_realCreate;
LONG WINAPI FailingCreate(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR cls, DWORD options,
                          REGSAM sam, LPSECURITY_ATTRIBUTES security, PHKEY result,
                          LPDWORD disposition) {
    // Refuses only the last step of the path, when VideoService is created below an already opened
    // key. Other creations reach the real function, so the failure comes after the parent keys
    // have been made.
    if (root != HKLM && wcscmp(path, L"VideoService") == 0)
        return ERROR_ACCESS_DENIED;
    return g_realCreate(root, path, reserved, cls, options, sam, security, result, disposition);
}

TEST_F(ForwardingCacheTest, NoKeysNoWritesNoFlush) {
    ImportPatch create(GetModuleHandleW(nullptr), "advapi32.dll", "RegCreateKeyExW",
                       reinterpret_cast<void*>(&FailingCreate));
    ASSERT_TRUE(create.active());
    // Must be set before the first key creation that follows the patch, because FailingCreate
    // forwards through this pointer.
    g_realCreate = create.original<CreateKey>();
    VideoForwardingRecord r = Numbers();
    r.bChanged[kBusy] = TRUE;
    SaveForwardingCache(&r);
    EXPECT_EQ(0, g_flushes);
    EXPECT_FALSE(KeyExists(HKLM, kService));

    LoadForwardingCache(&r);
    EXPECT_EQ(std::wstring(L"400"), r.szNumber[kBusy]); // untouched
}

TEST_F(ForwardingCacheTest, LoadReadsEveryNumberAndNothingElse) {
    // Stores "90" to "93" by condition index, so each number tells which value it was read from.
    for (int c = 0; c < kConditionCount; ++c)
        SetString(HKLM, kService, kValue[c], std::wstring(L"9") + static_cast<wchar_t>(L'0' + c));
    VideoForwardingRecord r = {};
    r.bActive[kBusy] = TRUE;
    r.nNoReplyIndex = 4;
    LoadForwardingCache(&r);
    EXPECT_EQ(std::wstring(L"90"), r.szNumber[kAllCalls]);
    EXPECT_EQ(std::wstring(L"91"), r.szNumber[kNoAnswer]);
    EXPECT_EQ(std::wstring(L"92"), r.szNumber[kUnavailable]);
    EXPECT_EQ(std::wstring(L"93"), r.szNumber[kBusy]);
    EXPECT_TRUE(r.bActive[kBusy]);
    EXPECT_EQ(4, r.nNoReplyIndex);
}

TEST_F(ForwardingCacheTest, LoadOnAFreshDeviceCreatesTheKeysAndGivesEmptyNumbers) {
    // The record starts with numbers in it, so the empty strings below prove that the load
    // overwrote them.
    VideoForwardingRecord r = Numbers();
    LoadForwardingCache(&r);
    for (int c = 0; c < kConditionCount; ++c)
        EXPECT_EQ(std::wstring(), r.szNumber[c]) << c;
    EXPECT_EQ(0, CountEntries(HKLM, kService));
}

TEST_F(ForwardingCacheTest, LongCachedNumberReadsAsEmpty) {
    // With its terminator a 128-digit number takes 129 units or 258 bytes, within the 259-byte
    // read limit; 129 digits take 260 bytes and fail. The result is then an empty number, not a
    // shortened one.
    SetString(HKLM, kService, L"stNoAns", std::wstring(128, L'1'));
    SetString(HKLM, kService, L"stbusy", std::wstring(129, L'2'));
    VideoForwardingRecord r = Numbers();
    LoadForwardingCache(&r);
    EXPECT_EQ(std::wstring(128, L'1'), r.szNumber[kNoAnswer]);
    EXPECT_EQ(std::wstring(), r.szNumber[kBusy]);
}

} // namespace
