// The sheet's callback and frame procedure on a window of the test's own, with the screen's
// size scripted: when the sheet cancels itself, and what it passes on.
#include "options_ui/sheet.h"

#include "call_recorder.h"
#include "forwarding/services_page.h"
#include "import_patch.h"
#include "library_state.h"
#include "options_ui/about_page.h"
#include "options_ui/options_page.h"
#include "platform/desktop.h"
#include "registry_fixture.h"
#include "ringmos.h"
#include "settings/library.h"
#include "vtopt_reads.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs the sheet callback and the frame procedure it installs against a real hidden window, and
// compares the calls they make with expected lists of text. The fixture's window has a window
// procedure that notes selected messages, so a test sees both what the sheet did itself and what
// it handed on. A scripted screen size drives a long sequence of messages in which each step
// depends on the state left by those before it. The last test runs CreateVTOpt as a whole and
// compares its registry, page and sheet calls in order. The sizes and the message log are globals,
// because the platform's callbacks take no context, so each test sets or clears the ones it relies
// on.
std::vector<UINT> g_passedOn;
int g_width = 240;
int g_height = 320;

// Stands for the procedure the sheet had before the callback replaced it. It logs just the three
// messages the sequence sends, so creation and sizing traffic does not clutter g_passedOn, and
// still gives every message its default handling.
LRESULT CALLBACK OriginalFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE || message == WM_SETTINGCHANGE || message == WM_WINDOWPOSCHANGED)
        g_passedOn.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Replaces GetSystemMetrics while an ImportPatch is in place. Any index other than the two screen
// sizes reads as 0.
int WINAPI ScriptedMetrics(int index) {
    if (index == SM_CXSCREEN)
        return g_width;
    if (index == SM_CYSCREEN)
        return g_height;
    return 0;
}

class SheetFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first because g_hResInstance is used below as the instance of the class and of
        // both windows.
        testing_support::ResetLibraryState(GetModuleHandleW(nullptr));
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OriginalFrame;
        wc.hInstance = g_hResInstance;
        wc.lpszClassName = L"FakeSheetFrame";
        // The result is ignored on purpose: the class is not unregistered between tests, so from
        // the second test on this call fails and the first registration serves.
        RegisterClassW(&wc);
        sheet_ = CreateWindowExW(0, L"FakeSheetFrame", L"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                 nullptr, g_hResInstance, nullptr);
        other_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 g_hResInstance, nullptr);
        // Drops whatever the windows' creation logged, so that a test starts with an empty log.
        g_passedOn.clear();
    }
    void TearDown() override {
        DestroyWindow(sheet_);
        DestroyWindow(other_);
    }
    // A plain static control takes the place of the tab control. The callback finds it by the id
    // 12320 alone and changes only its style bits, so its class does not matter; without this call
    // the callback takes its early way out.
    HWND AddTabs() {
        return CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, sheet_,
                               reinterpret_cast<HMENU>(12320), g_hResInstance, nullptr);
    }
    // Tells whether the sheet posted itself a cancel. The loop goes on after a match until no
    // WM_COMMAND is left for the window, so a cancel posted in one step cannot be counted again in
    // the next.
    bool TakeCancel() {
        MSG msg;
        bool cancelled = false;
        while (PeekMessageW(&msg, sheet_, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            cancelled = cancelled || (msg.wParam == IDCANCEL && msg.lParam == 0);
        return cancelled;
    }
    std::wstring Title() {
        wchar_t text[260] = {};
        GetWindowTextW(sheet_, text, 260);
        return text;
    }
    HWND sheet_ = nullptr, other_ = nullptr;
};

using testing_support::CallRecorder;
using testing_support::SequenceIs;

// The calls of the frame and callback themselves, without those made for the messages that
// the platform sends the frame in answer to them.
std::vector<std::string> FrameCalls(const std::vector<std::string>& calls) {
    std::vector<std::string> own;
    for (const std::string& line : calls) {
        // The recorder indents nested calls, and rfind with position 0 tests only the first
        // character, so this keeps the lines that do not begin with a space.
        if (line.rfind(' ', 0) != 0)
            own.push_back(line);
    }
    return own;
}

// Gives handles and procedure addresses fixed names in the recorded text. Their values differ from
// run to run, and the expected lists could not be written without this.
void NameTheSheet(CallRecorder& recorder, HWND sheet) {
    recorder.name(sheet, "sheet");
    recorder.name(g_hResInstance, "res");
    recorder.name(reinterpret_cast<const void*>(&OriginalFrame), "original");
    recorder.name(reinterpret_cast<const void*>(&VTOptSheetFrameProc), "VTOptSheetFrameProc");
    recorder.name(reinterpret_cast<const void*>(&VTOptSheetCallback), "VTOptSheetCallback");
}

TEST_F(SheetFrame, InitializedDressesTheSheet) {
    const HWND tabs = AddTabs();
    {
        // The recorder lives in a block of its own, so the messages and queries that follow it are
        // not recorded.
        CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kSheet);
        ASSERT_TRUE(recorder.active());
        NameTheSheet(recorder, sheet_);
        recorder.name(tabs, "tabs");
        EXPECT_EQ(0, VTOptSheetCallback(sheet_, PSCB_INITIALIZED, 0));
        const std::vector<std::string> calls = FrameCalls(recorder.calls());
        // The frame's own steps; then the desktop fits the frame to the screen.
        const std::vector<std::string> dressing(calls.begin(),
                                                calls.begin() + std::min<size_t>(7, calls.size()));
        EXPECT_TRUE(SequenceIs(dressing, {
                                             "GetDlgItem(sheet, 12320) = tabs",
                                             "GetWindowLongW(tabs, GWL_STYLE)",
                                             "SetWindowLongW(tabs, GWL_STYLE, WS_CHILD|SS_RIGHT)",
                                             "SetWindowLongW(sheet, GWL_WNDPROC, "
                                             "VTOptSheetFrameProc) = original",
                                             "SHCreateMenuBar(36, sheet, 0x10, 2604, res)",
                                             "LoadStringW(res, 3098, 260)",
                                             R"(SetWindowTextW(sheet, "Sheet title for the test"))",
                                         }));
    }
    // TCS_BOTTOM and SS_RIGHT are both 0x2. The recorder names the bit SS_RIGHT because the
    // control here is a static one; for a tab control the same bit puts the tabs at the bottom.
    EXPECT_TRUE(GetWindowLongW(tabs, GWL_STYLE) & TCS_BOTTOM);
    // The frame procedure now stands in front of the original one.
    g_passedOn.clear();
    // A null lParam means that no window of this thread is named as the one being activated. The
    // frame procedure must then post the cancel and also hand the message on, which the two checks
    // below tell apart.
    SendMessageW(sheet_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(TakeCancel());
    EXPECT_EQ(std::vector<UINT>{WM_ACTIVATE}, g_passedOn);
    EXPECT_EQ(L"Sheet title for the test", Title());
    const HMENU menu = GetMenu(sheet_);
    ASSERT_NE(nullptr, menu) << "menu bar from menu 2604 of the resource module";
    EXPECT_EQ(2200u, GetMenuItemID(menu, 0));
    EXPECT_EQ(2201u, GetMenuItemID(menu, 1));
}

// The lookup of the tab control decides everything: when it gives null, the callback still answers
// 0 but does no more. The full list of calls is compared here, without FrameCalls, so even a
// nested call would fail the test.
TEST_F(SheetFrame, WithoutTabControlTheFrameKeepsItsProcedure) {
    {
        CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kSheet);
        ASSERT_TRUE(recorder.active());
        NameTheSheet(recorder, sheet_);
        EXPECT_EQ(0, VTOptSheetCallback(sheet_, PSCB_INITIALIZED, 0));
        EXPECT_TRUE(SequenceIs(recorder.calls(), {"GetDlgItem(sheet, 12320) = null"}));
    }
    // With the original procedure still in place, the deactivation that would cancel a dressed
    // sheet must post nothing.
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(OriginalFrame), GetWindowLongPtrW(sheet_, GWLP_WNDPROC));
    SendMessageW(sheet_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(TakeCancel());
    EXPECT_EQ(L"", Title());
    EXPECT_EQ(nullptr, GetMenu(sheet_));
}

TEST_F(SheetFrame, VersionAndTitleQueries) {
    // Messages 3 and 4 are given as plain numbers. The first is answered with 526; the second
    // writes the title through lParam and answers 0.
    EXPECT_EQ(526, VTOptSheetCallback(sheet_, 3, 0));
    // The starting text is there so that a callback that answers 0 without writing anything is
    // noticed.
    wchar_t title[260] = L"unchanged";
    EXPECT_EQ(0, VTOptSheetCallback(sheet_, 4, reinterpret_cast<LPARAM>(title)));
    EXPECT_STREQ(L"Sheet title for the test", title);
    // An unknown message gets 0, and its null lParam must not be written through.
    EXPECT_EQ(0, VTOptSheetCallback(sheet_, 99, 0));
}

// One message to the frame and what follows from it.
struct Step {
    int width, height;
    UINT message;
    WPARAM wParam;
    enum { None, Other, Flags } argument; // lParam: null, another window, or a WINDOWPOS
    UINT flags;
    BOOL modalBefore;
    bool readsScreen; // the orientation sign taken from the screen's width and height
    bool cancels;
    bool passedOn;
};

// The wParam that makes WM_SETTINGCHANGE compare orientations. With any other value used in the
// sequence, which is 0, the screen is not read and the message is simply handed on.
constexpr UINT kSettingReset = 0x3002;
// The flag that marks a covering change in the sequence. A change with SWP_NOMOVE alone is a plain
// one.
constexpr UINT kCovered = SWP_NOOWNERZORDER;

// The order matters, since the frame procedure keeps the last orientation and whether a turn is
// under way. For example, 240 x 320 followed by a reset at 320 x 240 is a turn, so the next
// covering changes vanish without a cancel. The message with wParam 0 does not end that, even at
// 240 x 320 again. The next reset at 320 x 240 finds the orientation already recorded, and the
// covering change after it cancels. Inserting or moving a step changes what the later ones should
// expect.
constexpr Step kSequence[] = {
    // Activation records the orientation; deactivation towards another window is harmless.
    {240, 320, WM_ACTIVATE, WA_ACTIVE, Step::None, 0, FALSE, true, false, true},
    {240, 320, WM_ACTIVATE, WA_INACTIVE, Step::Other, 0, FALSE, true, false, true},
    {240, 320, WM_ACTIVATE, WA_INACTIVE, Step::None, 0, FALSE, false, true, true},
    // Window changes: plain ones pass; a covering one cancels unless a page warned of it.
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, SWP_NOMOVE, FALSE, false, false, true},
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, TRUE, false, false, true},
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, true, false},
    // A turn of the screen: covering changes are swallowed until a reset sees no turn.
    {320, 240, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false, true},
    {320, 240, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false, false},
    {320, 240, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false, false},
    {240, 320, WM_SETTINGCHANGE, 0, Step::None, 0, FALSE, false, false, true},
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false, false},
    {320, 240, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false, true},
    {320, 240, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, true, false},
    // A square screen has orientation 0: from landscape that is a turn too.
    {480, 480, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false, true},
    {480, 480, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false, false},
    {480, 480, WM_ACTIVATE, WA_ACTIVE, Step::None, 0, FALSE, true, false, true},
    {480, 480, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false, true},
    {480, 480, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, true, false},
};

TEST_F(SheetFrame, CancelsWhenTheUserLeavesTheSheet) {
    AddTabs();
    // Stays in place for the whole test. Each step's recorder is made after it and goes away
    // before it, so the recorded screen reads carry the scripted sizes.
    testing_support::ImportPatch metrics(GetModuleHandleW(nullptr), "user32.dll",
                                         "GetSystemMetrics",
                                         reinterpret_cast<void*>(&ScriptedMetrics));
    ASSERT_TRUE(metrics.active());
    // Installs the frame procedure once, before any recorder exists, so the dressing calls do not
    // appear in the first step's list.
    VTOptSheetCallback(sheet_, PSCB_INITIALIZED, 0);
    int index = 0;
    for (const Step& step : kSequence) {
        g_width = step.width;
        g_height = step.height;
        // Set anew for each step. In the one step that sets it, the covering change is passed on
        // instead of cancelling, and the flag must be used up by that.
        g_bModalPending = step.modalBefore;
        // Lives until the end of the step, which is long enough because SendMessageW returns only
        // after the message is handled.
        WINDOWPOS position = {};
        position.hwnd = sheet_;
        position.flags = step.flags;
        const LPARAM lParam = step.argument == Step::Other   ? reinterpret_cast<LPARAM>(other_)
                              : step.argument == Step::Flags ? reinterpret_cast<LPARAM>(&position)
                                                             : 0;
        // Builds the end of the expected CallWindowProcW line, closing parenthesis included. For
        // the first step the message name is followed by ", 1, 0)", as WA_ACTIVE is 1 and the
        // argument is null.
        const std::string call = testing_support::MessageName(step.message) + ", " +
                                 std::to_string(step.wParam) + ", " +
                                 (step.argument == Step::Other   ? "other"
                                  : step.argument == Step::Flags ? "position"
                                                                 : "0") +
                                 ")";
        // The expected list is built in the order the frame procedure must keep: read the screen,
        // post the cancel, then hand the message on. A step with none of the three, such as a
        // swallowed covering change, expects an empty list.
        std::vector<std::string> expected;
        if (step.readsScreen) {
            expected.push_back("GetSystemMetrics(SM_CXSCREEN) = " + std::to_string(step.width));
            expected.push_back("GetSystemMetrics(SM_CYSCREEN) = " + std::to_string(step.height));
        }
        if (step.cancels)
            expected.push_back("PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0)");
        if (step.passedOn)
            expected.push_back("CallWindowProcW(original, sheet, " + call);
        CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kSheet);
        ASSERT_TRUE(recorder.active());
        NameTheSheet(recorder, sheet_);
        recorder.name(other_, "other");
        recorder.name(&position, "position");
        SendMessageW(sheet_, step.message, step.wParam, lParam);
        // FrameCalls is needed because default handling of WM_WINDOWPOSCHANGED sends WM_SIZE and
        // WM_MOVE back to the frame, whose calls are recorded too, as nested ones.
        EXPECT_TRUE(SequenceIs(FrameCalls(recorder.calls()), expected)) << "step " << index;
        EXPECT_EQ(step.cancels, TakeCancel()) << "step " << index;
        // Holds after every step, so a page's warning excuses one covering change and not the
        // next.
        EXPECT_FALSE(g_bModalPending) << "step " << index;
        ++index;
    }
}

} // namespace

namespace {

using testing_support::CallRecorder;
using testing_support::SequenceIs;

// Takes string literals and turns them into strings as they are inserted, which keeps the expected
// lists below short.
void Append(std::vector<std::string>& to, std::initializer_list<const char*> lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// CreateVTOpt's steps on a 240 x 320 screen with the Phone key empty but for SupportCF: the
// record read, the forwarding settings, the DBMUI flag, the sheet, and the record stored only
// when the sheet ends with 1. The pages depend on SupportCF alone.
TEST(SheetAssembly, CreateVTOptTakesItsStepsInOrder) {
    // The cases pair both page counts with a result of 1, and the results 0 and -1 with one page
    // count each, so storing is seen to depend on the result and not on the pages.
    // QueryVideoCFAsInit varies too, but nothing in the expected calls follows from its value.
    const struct {
        DWORD supportCF, queryAsInit, dbmui;
        INT_PTR sheetResult;
    } cases[] = {{1, 1, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 1}, {1, 0, 1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "SupportCF " << c.supportCF << ", QueryVideoCFAsInit " << c.queryAsInit
                     << ", bDBMUI " << c.dbmui << ", sheet " << c.sheetResult);
        // A case that ends with 1 stores the whole record. Without wiping, the next case would
        // find those values and its reads would no longer be those of an empty key.
        testing_support::WipeLibraryKeys();
        testing_support::SetDword(HKEY_LOCAL_MACHINE, testing_support::kPhoneKey, L"SupportCF",
                                  c.supportCF);
        testing_support::SetDword(HKEY_LOCAL_MACHINE, testing_support::kPhoneKey,
                                  L"QueryVideoCFAsInit", c.queryAsInit);
        testing_support::SetDword(HKEY_LOCAL_MACHINE, testing_support::kPhoneKey, L"bDBMUI",
                                  c.dbmui);
        testing_support::ResetLibraryState(GetModuleHandleW(nullptr));
        g_width = 240;
        g_height = 320;
        testing_support::ImportPatch metrics(GetModuleHandleW(nullptr), "user32.dll",
                                             "GetSystemMetrics",
                                             reinterpret_cast<void*>(&ScriptedMetrics));
        ASSERT_TRUE(metrics.active());
        // Made after the values above are written, so the test's own registry calls stay out of
        // the list.
        CallRecorder recorder(GetModuleHandleW(nullptr),
                              CallRecorder::kSheet | CallRecorder::kRegistry);
        ASSERT_TRUE(recorder.active());
        recorder.name(g_hResInstance, "res");
        recorder.name(reinterpret_cast<const void*>(&VTOptSheetCallback), "VTOptSheetCallback");
        recorder.name(reinterpret_cast<const void*>(&VTOptPageProc), "VTOptPageProc");
        recorder.name(reinterpret_cast<const void*>(&VideoServicesPageProc),
                      "VideoServicesPageProc");
        recorder.name(reinterpret_cast<const void*>(&AboutPageProc), "AboutPageProc");
        // Fixes what PropertySheetW returns, which is what decides whether the record is stored.
        recorder.setSheetResult(c.sheetResult);
        // The answer is 1 in every case, even when the sheet ends with 0 or -1, so it does not
        // tell a caller whether anything was stored.
        EXPECT_EQ(1, CreateVTOpt(nullptr));

        std::vector<std::string> expected;
        Append(expected,
               {"GetSystemMetrics(SM_CXSCREEN) = 240", "GetSystemMetrics(SM_CYSCREEN) = 320"});
        // Keys are named by the order in which they are opened, so the k3 below continues the
        // count from this read. Opening one more key earlier would shift every later name.
        const std::vector<std::string> record = testing_support::EmptyVTOptReads();
        expected.insert(expected.end(), record.begin(), record.end());
        Append(expected,
               {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k3)",
                R"(RegQueryValueExW(k3, "SupportCF", 4) = 0)",
                R"(RegQueryValueExW(k3, "QueryVideoCFAsInit", 4) = 0)", R"(RegCloseKey(k3))"});
        Append(expected, {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k4)",
                          R"(RegQueryValueExW(k4, "bDBMUI", 4) = 0)", R"(RegCloseKey(k4))"});
        // The header's handset-only bits are left out on desktop (platform/desktop.h).
        char header[160];
        // The result is cast to long to match the format, since INT_PTR can be wider; -1 is
        // printed as "-1". The page count is 3 with the services page and 2 without it.
        std::snprintf(header, sizeof header,
                      "PropertySheetW(40, 0x%lx, null, res, \"\", %u pages from 0, "
                      "VTOptSheetCallback) = %ld",
                      desktop::SheetFlags(0x3309), c.supportCF ? 3u : 2u,
                      static_cast<long>(c.sheetResult));
        expected.push_back(header);
        // The page lines are indented like nested calls, but this test compares the raw list, so
        // they count. Their order is the order of the pages in the sheet.
        expected.push_back("  page(40, 0x0, res, 7301, VTOptPageProc, ptr)");
        if (c.supportCF)
            expected.push_back("  page(40, 0x0, res, 7302, VideoServicesPageProc, 0)");
        expected.push_back("  page(40, 0x0, res, 7308, AboutPageProc, 0)");
        // For 0 and -1 the list ends with the pages, so a single registry write after a cancelled
        // or failed sheet fails the comparison.
        if (c.sheetResult == 1) {
            Append(expected, {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k5)",
                              R"(RegCreateKeyExW(k5, "Phone") = k6)",
                              R"(RegSetValueExW(k6, "bShowCallTime", REG_DWORD, 4, 0))",
                              R"(RegSetValueExW(k6, "bShowPhoneNum_Name", REG_DWORD, 4, 0))",
                              R"(RegSetValueExW(k6, "bMirrorCamera", REG_DWORD, 4, 1))",
                              R"(RegSetValueExW(k6, "bAcceptVideoCallMuteVideo", REG_DWORD, 4, 1))",
                              R"(RegSetValueExW(k6, "bMakeVideoCallMuteVideo", REG_DWORD, 4, 1))",
                              R"(RegSetValueExW(k6, "MuteVideo", REG_DWORD, 4, 0))",
                              R"(RegSetValueExW(k6, "ViewMode", REG_DWORD, 4, 0))",
                              R"(RegSetValueExW(k6, "PicFileName", REG_SZ, 2, ""))",
                              R"(RegCloseKey(k6))", R"(RegCloseKey(k5))"});
        }
        EXPECT_TRUE(SequenceIs(recorder.calls(), expected));
        EXPECT_EQ(c.dbmui, static_cast<DWORD>(g_bDBMUI));
    }
    // Removes what the last case wrote, so that later tests do not read it.
    testing_support::WipeLibraryKeys();
}

} // namespace
