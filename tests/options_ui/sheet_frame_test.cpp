// The sheet's callback and frame procedure on a window of the test's own, with the screen's
// size scripted: when the sheet cancels itself, and what it passes on.
#include "options_ui/sheet.h"

#include "import_patch.h"
#include "settings/library.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled by OriginalFrame and emptied just before a message is sent, so that its content shows
// whether that message got through to the original procedure.
std::vector<UINT> g_passedOn;
int g_width = 240;
int g_height = 320;

// Plays the procedure that the sheet had before it was subclassed. It records only the three
// messages the tests send, so the others that Windows sends on its own account don't disturb the
// record.
LRESULT CALLBACK OriginalFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE || message == WM_SETTINGCHANGE || message == WM_WINDOWPOSCHANGED)
        g_passedOn.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Replaces GetSystemMetrics while the import patch is in force, so that a test can turn the screen
// by changing two variables. Other metrics read as 0.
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
        g_hResInstance = GetModuleHandleW(nullptr);
        WNDCLASSW wc = {};
        wc.lpfnWndProc = OriginalFrame;
        wc.hInstance = g_hResInstance;
        wc.lpszClassName = L"FakeSheetFrame";
        // The class stays registered between tests of one process, so later calls fail and the
        // windows use the first registration; the result is therefore not checked.
        RegisterClassW(&wc);
        sheet_ = CreateWindowExW(0, L"FakeSheetFrame", L"", WS_POPUP, 0, 0, 100, 100, nullptr,
                                 nullptr, g_hResInstance, nullptr);
        other_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 g_hResInstance, nullptr);
        // Emptied after the windows are made, so that nothing recorded during their creation
        // reaches a test.
        g_passedOn.clear();
        g_bModalPending = FALSE;
    }
    void TearDown() override {
        DestroyWindow(sheet_);
        DestroyWindow(other_);
    }
    // A plain static control under the id 12320 is enough to play the tab control, since the test
    // only reads its style bits. It goes with its parent, so TearDown doesn't destroy it.
    HWND AddTabs() {
        return CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, sheet_,
                               reinterpret_cast<HMENU>(12320), g_hResInstance, nullptr);
    }
    // Reports whether a cancel command waits in the sheet's queue. It sees posted messages, and it
    // takes out every waiting command rather than stopping at the first cancel, so that nothing
    // left over counts for the next step.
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

TEST_F(SheetFrame, InitializedDressesTheSheet) {
    const HWND tabs = AddTabs();
    EXPECT_EQ(0, VTOptSheetCallback(sheet_, PSCB_INITIALIZED, 0));
    EXPECT_TRUE(GetWindowLongW(tabs, GWL_STYLE) & TCS_BOTTOM);
    // The frame procedure now stands in front of the original one.
    g_passedOn.clear();
    // A null lParam names no window that becomes active instead, which is the case that cancels.
    SendMessageW(sheet_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_TRUE(TakeCancel());
    // Comparing the whole vector proves that the message reached the original procedure exactly
    // once, although it also caused a cancel.
    EXPECT_EQ(std::vector<UINT>{WM_ACTIVATE}, g_passedOn);
    EXPECT_EQ(L"Sheet title for the test", Title());
    const HMENU menu = GetMenu(sheet_);
    ASSERT_NE(nullptr, menu) << "menu bar from menu 2604 of the resource module";
    EXPECT_EQ(2200u, GetMenuItemID(menu, 0));
    EXPECT_EQ(2201u, GetMenuItemID(menu, 1));
}

// The callback still answers 0 when it finds no tab control, but it leaves the frame alone: the
// same procedure, no title, no menu, and a deactivation that cancels nothing.
TEST_F(SheetFrame, WithoutTabControlTheFrameKeepsItsProcedure) {
    EXPECT_EQ(0, VTOptSheetCallback(sheet_, PSCB_INITIALIZED, 0));
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(OriginalFrame), GetWindowLongPtrW(sheet_, GWLP_WNDPROC));
    SendMessageW(sheet_, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(TakeCancel());
    EXPECT_EQ(L"", Title());
    EXPECT_EQ(nullptr, GetMenu(sheet_));
}

TEST_F(SheetFrame, VersionAndTitleQueries) {
    EXPECT_EQ(526, VTOptSheetCallback(sheet_, 3, 0));
    wchar_t title[260] = L"unchanged";
    // For message 4 the lParam is a buffer that the callback fills with the title; the return
    // value stays 0, as it does for the unknown message 99.
    EXPECT_EQ(0, VTOptSheetCallback(sheet_, 4, reinterpret_cast<LPARAM>(title)));
    EXPECT_STREQ(L"Sheet title for the test", title);
    EXPECT_EQ(0, VTOptSheetCallback(sheet_, 99, 0));
}

// One message to the frame and what follows from it.
struct Step {
    int width, height;
    UINT message;
    WPARAM wParam;
    enum { None, Other, Flags } argument; // lParam: null, another window, or a WINDOWPOS
    // Goes into the WINDOWPOS and matters only to steps whose argument is Flags.
    UINT flags;
    // The value put into g_bModalPending before the message. The flag must be clear after every
    // step, whatever it was before.
    BOOL modalBefore;
    bool passedOn;
    bool cancels;
};

// As wParam of WM_SETTINGCHANGE, this makes the frame compare orientations. The step with wParam 0
// shows that another setting change leaves the swallowing in force.
constexpr UINT kSettingReset = 0x3002;
constexpr UINT kCovered = SWP_NOOWNERZORDER;

// The order matters, because the frame keeps its state from step to step. Counting from 0, step 6
// turns to landscape, so steps 7, 8 and 10 are swallowed without a cancel; the reset in step 11
// finds landscape again and ends this, so step 12 cancels.
constexpr Step kSequence[] = {
    // Activation records the orientation; deactivation towards another window is harmless.
    {240, 320, WM_ACTIVATE, WA_ACTIVE, Step::None, 0, FALSE, true, false},
    {240, 320, WM_ACTIVATE, WA_INACTIVE, Step::Other, 0, FALSE, true, false},
    {240, 320, WM_ACTIVATE, WA_INACTIVE, Step::None, 0, FALSE, true, true},
    // Window changes: plain ones pass; a covering one cancels unless a page warned of it.
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, SWP_NOMOVE, FALSE, true, false},
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, TRUE, true, false},
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, true},
    // A turn of the screen: covering changes are swallowed until a reset sees no turn.
    {320, 240, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false},
    {320, 240, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false},
    {320, 240, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false},
    {240, 320, WM_SETTINGCHANGE, 0, Step::None, 0, FALSE, true, false},
    {240, 320, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false},
    {320, 240, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false},
    {320, 240, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, true},
    // A square screen has orientation 0: from landscape that is a turn too.
    {480, 480, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false},
    {480, 480, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, false},
    {480, 480, WM_ACTIVATE, WA_ACTIVE, Step::None, 0, FALSE, true, false},
    {480, 480, WM_SETTINGCHANGE, kSettingReset, Step::None, 0, FALSE, true, false},
    {480, 480, WM_WINDOWPOSCHANGED, 0, Step::Flags, kCovered, FALSE, false, true},
};

TEST_F(SheetFrame, CancelsWhenTheUserLeavesTheSheet) {
    AddTabs();
    // Set before the callback runs, so that the sheet's code reads the scripted size from the
    // start.
    testing_support::ImportPatch metrics(GetModuleHandleW(nullptr), "user32.dll",
                                         "GetSystemMetrics",
                                         reinterpret_cast<void*>(&ScriptedMetrics));
    // Without the patch the steps would run against the real screen and their results would mean
    // nothing.
    ASSERT_TRUE(metrics.active());
    VTOptSheetCallback(sheet_, PSCB_INITIALIZED, 0);
    int index = 0;
    for (const Step& step : kSequence) {
        // The size must be in place before the message goes out, since the frame reads it while
        // handling the message.
        g_width = step.width;
        g_height = step.height;
        g_bModalPending = step.modalBefore;
        g_passedOn.clear();
        WINDOWPOS position = {};
        position.hwnd = sheet_;
        position.flags = step.flags;
        // The WINDOWPOS is a local of this loop, which is enough because SendMessageW returns only
        // after the message has been handled.
        const LPARAM lParam = step.argument == Step::Other   ? reinterpret_cast<LPARAM>(other_)
                              : step.argument == Step::Flags ? reinterpret_cast<LPARAM>(&position)
                                                             : 0;
        SendMessageW(sheet_, step.message, step.wParam, lParam);
        EXPECT_EQ(step.passedOn, !g_passedOn.empty()) << "step " << index;
        // Also empties the queue, so a cancel from this step can't be taken for one from the next.
        EXPECT_EQ(step.cancels, TakeCancel()) << "step " << index;
        EXPECT_FALSE(g_bModalPending) << "step " << index;
        ++index;
    }
}

} // namespace
