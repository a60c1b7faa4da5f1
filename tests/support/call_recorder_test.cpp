// The recorder itself, where the library's objects are linked into the test program: what the
// program calls by itself is left out, what the library calls is recorded, and the comparison
// takes lines marked as any order in any order but no others.
#include "settings/store.h"

#include "call_recorder.h"
#include "registry_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

class CallRecorderTest : public RegistryTest {};

TEST_F(CallRecorderTest, RecordsTheLibrarysCallsAndNotTheProgramsOwn) {
    CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kRegistry);
    ASSERT_TRUE(recorder.active());
    HKEY own = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\QEX", 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &own, nullptr));
    recorder.name(own, "own");
    store::WriteDwordSetting(own, L"Probe", 7);
    const CallRecorder::Mark written = recorder.mark();
    DWORD value = 0;
    EXPECT_TRUE(store::ReadDwordSetting(own, L"Probe", value));
    EXPECT_EQ(7u, value);
    RegCloseKey(own);
    const std::string read = R"(RegQueryValueExW(own, "Probe", 4) = 0)";
    EXPECT_TRUE(
        SequenceIs(recorder.calls(), {R"(RegSetValueExW(own, "Probe", REG_DWORD, 4, 7))", read}));
    EXPECT_TRUE(SequenceIs(recorder.since(written), {read}));
}

TEST(CallRecorderTable, LinesInAnyOrderMatchOnlyThemselvesAndOnlyAtTheirPlace) {
    const std::vector<std::string> table = {"a", "b"};
    struct MatchCase {
        std::vector<std::string> recorded;
        bool matches;
    };
    const MatchCase cases[] = {
        {{"x", "a", "b", "y"}, true},       {{"x", "b", "a", "y"}, true},
        {{"x", "a", "a", "y"}, false},      {{"x", "a", "y", "b"}, false},
        {{"a", "b", "x", "y"}, false},      {{"x", "a", "b"}, false},
        {{"x", "a", "b", "y", "z"}, false},
    };
    const std::vector<std::string> expected = Join({{"x"}, AnyOrder(table), {"y"}});
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.recorded));
        EXPECT_EQ(c.matches, static_cast<bool>(SequenceIs(c.recorded, expected)));
    }
}

TEST(CallRecorderTable, MessagesPrintByTheirNamesAndOthersByTheirNumbers) {
    EXPECT_EQ("WM_SETFONT", MessageName(WM_SETFONT));
    EXPECT_EQ("CB_SETCURSEL", MessageName(CB_SETCURSEL));
    EXPECT_EQ("BM_SETCHECK", MessageName(BM_SETCHECK));
    EXPECT_EQ("1500", MessageName(1500));
}

} // namespace
