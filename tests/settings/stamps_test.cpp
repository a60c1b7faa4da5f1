// The registration stamps, with the system clock under the test's control.
#include "import_patch.h"
#include "registry_fixture.h"
#include "ringmos.h"

using namespace testing_support;

namespace {

// The time the library sees. Tests change it between registering and asking, so an age is the
// difference of two values set here and never depends on how long the test runs.
SYSTEMTIME g_now;

void WINAPI FakeGetSystemTime(SYSTEMTIME* t) {
    *t = g_now;
}

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms = 0) {
    SYSTEMTIME t = {};
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = ms;
    // Day of week is ignored by the conversions.
    return t;
}

class StampsTest : public RegistryTest {
  protected:
    // Only calls made through ringmos.dll's own import slot are redirected; the rest of the
    // process keeps the real clock. GetModuleHandleW loads nothing, so the DLL must already be in
    // the process when the fixture is built.
    StampsTest()
        : clock_(GetModuleHandleW(L"ringmos.dll"), "KERNEL32.dll", "GetSystemTime",
                 reinterpret_cast<void*>(&FakeGetSystemTime)) {}
    void SetUp() override {
        RegistryTest::SetUp();
        // Without the patch the library would read the real clock and the fixed dates below would
        // mean nothing, so the test stops here.
        ASSERT_TRUE(clock_.active());
        g_now = Time(2026, 6, 10, 12, 0, 0);
    }
    static DWORD Stored(const wchar_t* name) {
        return GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, name).dword();
    }
    // Being a member, the patch outlasts TearDown and is undone when the fixture object is
    // destroyed.
    ImportPatch clock_;
};

constexpr DWORD kMinute = 60 * 1000;

TEST_F(StampsTest, NoStampIsNotRegisteredAndLeavesZeros) {
    // The 9 shows that a refused query writes 0 and does not leave the caller's value alone.
    DWORD callNow = 9;
    EXPECT_FALSE(IsVTRegistered(kMinute, &callNow));
    EXPECT_EQ(0u, callNow);
    // Nothing was registered before, so the three zero values come from the query itself.
    for (const wchar_t* name : {L"VTTimeStampH", L"VTTimeStampL", L"CallNow"}) {
        EXPECT_TRUE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, name).present) << name;
        EXPECT_EQ(0u, Stored(name)) << name;
    }
}

TEST_F(StampsTest, RegisterStoresTheSystemClockAsFileTime) {
    VTRegister(5);
    FILETIME ft;
    SystemTimeToFileTime(&g_now, &ft);
    EXPECT_EQ(ft.dwHighDateTime, Stored(L"VTTimeStampH"));
    EXPECT_EQ(ft.dwLowDateTime, Stored(L"VTTimeStampL"));
    EXPECT_EQ(5u, Stored(L"CallNow"));
    EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"SBMIntTimeStampH").present);
}

TEST_F(StampsTest, IsVTRegisteredConsumesTheNote) {
    VTRegister(5);
    // SYSTEMTIME fields do not carry over; this works because SetUp leaves the seconds at 0.
    g_now.wSecond += 3;
    DWORD callNow = 0;
    EXPECT_TRUE(IsVTRegistered(kMinute, &callNow));
    EXPECT_EQ(5u, callNow);
    // The first query zeroed the stamp, so the same call is now refused although the clock has not
    // moved.
    EXPECT_FALSE(IsVTRegistered(kMinute, &callNow));
    EXPECT_EQ(0u, callNow);
    EXPECT_EQ(0u, Stored(L"VTTimeStampL"));
}

TEST_F(StampsTest, IsVTRegisteredExKeepsTheTimeAndClearsCallNow) {
    VTRegister(5);
    const DWORD low = Stored(L"VTTimeStampL");
    DWORD callNow = 0;
    EXPECT_TRUE(IsVTRegisteredEx(kMinute, &callNow));
    EXPECT_EQ(5u, callNow);
    // The stamp survives this variant, so a second query still succeeds, but the 5 was handed out
    // once and is now 0.
    EXPECT_TRUE(IsVTRegisteredEx(kMinute, &callNow));
    EXPECT_EQ(0u, callNow);
    EXPECT_EQ(low, Stored(L"VTTimeStampL"));
}

TEST_F(StampsTest, SBMIntStampSharesCallNow) {
    VTRegister(5);
    // Both stamps write one CallNow value, so the 7 replaces the 5 and the VT query returns 7.
    SBMIntRegister(7);
    DWORD callNow = 0;
    EXPECT_TRUE(IsVTRegistered(kMinute, &callNow));
    EXPECT_EQ(7u, callNow);
    // Consuming the video-call note cleared the shared value for the other note too.
    EXPECT_TRUE(IsSBMIntRegistered(kMinute, &callNow));
    EXPECT_EQ(0u, callNow);
    EXPECT_FALSE(IsSBMIntRegistered(kMinute, &callNow));
}

// Ages are unsigned milliseconds and the limit is inclusive. A stamp one second ahead of the clock
// gives -1000, which wraps to 0xFFFFFC18: a limit of 0xFFFFFC17 refuses it and 0xFFFFFC18 accepts
// it. Twenty-five days are 2,160,000,000 ms, above the signed maximum of 2,147,483,647 but below
// the 30-day limit. Stamps from another month or year are refused even at the largest limit,
// though only two seconds have passed.
TEST_F(StampsTest, AgeIsWorkedOutWithinOneMonth) {
    const struct {
        const char* what;
        SYSTEMTIME stamp, now;
        DWORD maxAge;
        BOOL registered;
    } cases[] = {
        {"a few seconds", Time(2026, 6, 10, 12, 0, 0), Time(2026, 6, 10, 12, 0, 3), kMinute, TRUE},
        {"too old", Time(2026, 6, 10, 12, 0, 0), Time(2026, 6, 10, 12, 2, 0), kMinute, FALSE},
        {"month end", Time(2026, 6, 30, 23, 59, 59), Time(2026, 7, 1, 0, 0, 1), 0xFFFFFFFF, FALSE},
        {"year end", Time(2026, 12, 31, 23, 59, 59), Time(2027, 1, 1, 0, 0, 1), 0xFFFFFFFF, FALSE},
        {"clock set back", Time(2026, 6, 10, 12, 0, 1), Time(2026, 6, 10, 12, 0, 0), 0xFFFFFC17,
         FALSE},
        {"clock set back, largest age", Time(2026, 6, 10, 12, 0, 1), Time(2026, 6, 10, 12, 0, 0),
         0xFFFFFFFF, TRUE},
        {"wraps to 2^32 - 1000", Time(2026, 6, 10, 12, 0, 1), Time(2026, 6, 10, 12, 0, 0),
         0xFFFFFC18, TRUE},
        {"25 days needs unsigned", Time(2026, 5, 1, 0, 0, 0), Time(2026, 5, 26, 0, 0, 0),
         30u * 24 * 3600 * 1000, TRUE},
        // Signed, both ages would be negative and so within the minute.
        {"ahead of the clock, a minute's age", Time(2026, 6, 10, 12, 0, 1),
         Time(2026, 6, 10, 12, 0, 0), kMinute, FALSE},
        {"25 days, a minute's age", Time(2026, 5, 1, 0, 0, 0), Time(2026, 5, 26, 0, 0, 0), kMinute,
         FALSE},
        {"age 0, same millisecond", Time(2026, 6, 10, 12, 0, 0, 500),
         Time(2026, 6, 10, 12, 0, 0, 500), 0, TRUE},
        {"age 0, one millisecond later", Time(2026, 6, 10, 12, 0, 0, 500),
         Time(2026, 6, 10, 12, 0, 0, 501), 0, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock stands at the stamp's time while registering and moves to the query's time
        // afterwards. Registering anew in each round replaces whatever the previous case left.
        g_now = c.stamp;
        VTRegister(3);
        g_now = c.now;
        DWORD callNow = 0;
        EXPECT_EQ(c.registered, IsVTRegistered(c.maxAge, &callNow));
        EXPECT_EQ(c.registered ? 3u : 0u, callNow);
    }
}

TEST_F(StampsTest, DeleteRemovesTheValues) {
    VTRegister(5);
    SBMIntRegister(6);
    // Removes the VT stamp and the shared CallNow, but must leave the other note's time in place.
    DeleteVTKeyValue();
    EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"VTTimeStampH").present);
    EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"CallNow").present);
    EXPECT_TRUE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"SBMIntTimeStampH").present);
    // The largest limit rules out age as the reason for the refusal.
    EXPECT_FALSE(IsVTRegistered(0xFFFFFFFF, nullptr));
    DeleteSBMIntKeyValue();
    EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"SBMIntTimeStampL").present);
}

TEST_F(StampsTest, WrongTypeValuesAreSkipped) {
    VTRegister(5);
    // Replaces the number with a string under the same name. The time words stay intact, so the
    // registration itself is still found.
    SetString(HKEY_LOCAL_MACHINE, kPhoneKey, L"CallNow", L"5");
    DWORD callNow = 9;
    EXPECT_TRUE(IsVTRegistered(kMinute, &callNow));
    EXPECT_EQ(0u, callNow); // the string is not a callNow word
}

TEST_F(StampsTest, UnconvertibleTimeIsNotRegistered) {
    // A set top bit puts the 64-bit file time outside the range that FileTimeToSystemTime accepts,
    // so no age can be worked out and even the largest limit must not help.
    SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"VTTimeStampH", 0x80000000);
    SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"VTTimeStampL", 0);
    EXPECT_FALSE(IsVTRegistered(0xFFFFFFFF, nullptr));
}

} // namespace
