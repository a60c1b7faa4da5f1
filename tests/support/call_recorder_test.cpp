// The recorder itself, where the library's objects are linked into the test program: what the
// program calls by itself is left out, what the library calls is recorded, and the comparison
// takes lines marked as any order in any order but no others.
#include "settings/store.h"

#include "call_recorder.h"
#include "recorder_shims.h"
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

// Each mark loosens only what it says: an optional line may be missing but not misplaced, an
// earlier run must stand before its next line and after its own last place, a later run may be
// preceded by anything, ignored calls vanish anywhere, and the end mark stops the comparison.
TEST(CallRecorderTable, MarkedLinesMatchWhereTheirMarkLetsThemAndNowhereElse) {
    struct MarkCase {
        const char* what;
        std::vector<std::string> expected;
        std::vector<std::string> recorded;
        bool matches;
    };
    const std::vector<std::string> asked = Join({{"x"}, Earlier({"v1", "v2"}), {"set"}});
    const MarkCase cases[] = {
        {"optional present", Join({{"x"}, Optional({"o"}), {"y"}}), {"x", "o", "y"}, true},
        {"optional absent", Join({{"x"}, Optional({"o"}), {"y"}}), {"x", "y"}, true},
        {"optional misplaced", Join({{"x"}, Optional({"o"}), {"y"}}), {"x", "y", "o"}, false},
        {"earlier beside", asked, {"x", "v1", "v2", "set"}, true},
        {"earlier before all", asked, {"v1", "v2", "x", "set"}, true},
        {"earlier after", asked, {"x", "set", "v1", "v2"}, false},
        {"earlier missing", asked, {"x", "set"}, false},
        {"earlier out of order", asked, {"x", "v2", "v1", "set"}, false},
        {"earlier split", asked, {"v1", "x", "v2", "set"}, false},
        {"earlier once for two", Join({asked, asked}), {"v1", "v2", "x", "set", "x", "set"}, false},
        {"earlier each time",
         Join({asked, asked}),
         {"v1", "v2", "x", "set", "x", "v1", "v2", "set"},
         true},
        {"later after others",
         Join({{"x"}, Later({"a", "b"}), {"y"}}),
         {"x", "q", "a", "b", "y"},
         true},
        {"later missing", Join({{"x"}, Later({"a", "b"}), {"y"}}), {"x", "a", "y"}, false},
        {"later then a stray", Join({{"x"}, Later({"a"}), {"y"}}), {"x", "a", "q", "y"}, false},
        {"ignoring", Join({Ignoring({"Get"}), {"x", "y"}}), {"Get(1)", "x", "Get(2)", "y"}, true},
        {"ignoring only its prefix",
         Join({Ignoring({"Get"}), {"x", "y"}}),
         {"x", "Set", "y"},
         false},
        {"and more", Join({{"x", "y"}, AndMore()}), {"x", "y", "z"}, true},
        {"and more after a difference", Join({{"x", "y"}, AndMore()}), {"x", "z", "y"}, false},
        {"without the end mark", {"x", "y"}, {"x", "y", "z"}, false},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.matches, static_cast<bool>(SequenceIs(c.recorded, c.expected)));
    }
}

TEST(CallRecorderTable, MessagesPrintByTheirNamesAndOthersByTheirNumbers) {
    EXPECT_EQ("WM_SETFONT", MessageName(WM_SETFONT));
    EXPECT_EQ("CB_SETCURSEL", MessageName(CB_SETCURSEL));
    EXPECT_EQ("BM_SETCHECK", MessageName(BM_SETCHECK));
    EXPECT_EQ("1500", MessageName(1500));
}

// A name form stands for one number only: every bit is named or left in hexadecimal, and a
// class's own bits are named only where the class is known.
TEST(CallRecorderTable, StylesAndConstantsPrintEveryBitOnce) {
    struct StyleCase {
        DWORD style;
        const wchar_t* className;
        const char* printed;
    };
    const StyleCase cases[] = {
        {0x54020001, L"Static", "WS_CHILD|WS_VISIBLE|WS_CLIPSIBLINGS|WS_GROUP|SS_CENTER"},
        {0x5000000e, L"static", "WS_CHILD|WS_VISIBLE|SS_BITMAP"},
        {0x50000000, L"Static", "WS_CHILD|WS_VISIBLE|SS_LEFT"},
        {0x50010000, L"Button", "WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON"},
        {0x50010003, L"Button", "WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX"},
        {0x50810080, L"Edit", "WS_CHILD|WS_VISIBLE|WS_BORDER|WS_TABSTOP|ES_LEFT|ES_AUTOHSCROLL"},
        {0x50200003, L"ComboBox", "WS_CHILD|WS_VISIBLE|WS_VSCROLL|CBS_DROPDOWNLIST"},
        {0x40000002, L"SysTabControl32", "WS_CHILD|0x2"},
        {0x40000002, nullptr, "WS_CHILD|0x2"},
        {0x80ca0000, nullptr, "WS_POPUP|WS_CAPTION|WS_SYSMENU|WS_MINIMIZEBOX"},
        {0x0000001f, L"Static", "0x1f"},
        {0, nullptr, "0x0"},
    };
    for (const StyleCase& c : cases)
        EXPECT_EQ(c.printed, recorder::StyleName(c.style, c.className)) << std::hex << c.style;
    EXPECT_EQ("DT_WORD_ELLIPSIS", recorder::DrawFormatName(DT_WORD_ELLIPSIS));
    EXPECT_EQ("DT_CENTER|DT_VCENTER|DT_SINGLELINE|0x80000000",
              recorder::DrawFormatName(DT_CENTER | DT_VCENTER | DT_SINGLELINE | 0x80000000));
    EXPECT_EQ("TRANSPARENT", recorder::BackgroundModeName(TRANSPARENT));
    EXPECT_EQ("3", recorder::BackgroundModeName(3));
    EXPECT_EQ("COLOR_HIGHLIGHT", recorder::ColourIndexName(COLOR_HIGHLIGHT));
    EXPECT_EQ("SHDB_HIDE", recorder::DoneButtonName(2));
}

} // namespace
