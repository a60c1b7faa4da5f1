// The screen rules' walker finds each fault it looks for, and only those.
#include "screen_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::KeepsScreenRules;

// An empty dialog on the screen's left top corner, in the system font, 200 x 200 pixels.
class Dialog {
  public:
    Dialog() {
        // In memory a dialog template is the header followed by menu, window class and title. A
        // zero word for each means no menu, the standard dialog class and an empty title. The
        // header counts no controls, so the dialog starts bare and Add fills it.
        struct {
            DLGTEMPLATE header;
            WORD menu, windowClass, title;
        } blank = {{WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, 0, 0}, 0, 0, 0};
        window_ = CreateDialogIndirectParamW(nullptr, &blank.header, nullptr, Proc, 0);
        // Sizes in a template are in dialog units, which depend on the font; this call sets the
        // size in pixels, so that the rectangles of the test can be compared with it.
        SetWindowPos(window_, nullptr, 0, 0, 200, 200, SWP_NOZORDER);
    }
    ~Dialog() { DestroyWindow(window_); }
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Takes the rectangle as edges in client pixels and turns it into a position and size: {10,
    // 10, 80, 34} makes a control 70 wide and 24 high. For a child window the menu argument
    // carries the control id.
    HWND Add(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id, RECT r) {
        return CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, window_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    HWND window() const { return window_; }

  private:
    static INT_PTR CALLBACK Proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    HWND window_ = nullptr;
};

bool IsWindowClass(const wchar_t* a, const wchar_t* b) {
    return _wcsicmp(a, b) == 0;
}

std::string Faults(const testing::AssertionResult& result) {
    return result.message();
}

TEST(ScreenRules, FindEachFaultAndPassWhatFits) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    ASSERT_EQ(240, width);
    Dialog d;
    d.Add(L"Button", L"OK", BS_PUSHBUTTON, 1, {10, 10, 80, 34});
    d.Add(L"Static", L"Short", SS_LEFT, 2, {10, 40, 120, 60});
    ASSERT_TRUE(KeepsScreenRules(d.window()));

    const struct {
        const wchar_t* windowClass;
        const wchar_t* text;
        DWORD style;
        RECT rect;
        const char* fault;
    } cases[] = {
        {L"Edit", L"", 0, {20, 20, 60, 34}, "overlaps"},
        {L"Static",
         L"A label far too long for its little box",
         SS_LEFT,
         {10, 70, 60, 84},
         "px down"},
        {L"Button", L"A check box far too long", BS_AUTOCHECKBOX, {10, 90, 80, 110}, "px across"},
        {L"Button", L"Wide", BS_PUSHBUTTON, {150, 120, 260, 140}, "screen's side"},
        {L"Button", L"Low", BS_PUSHBUTTON, {10, 190, 60, 230}, "bottom"},
        // Below the label in the order of windows, but drawn wherever it is painted.
        {L"Static", L"Over", SS_LEFT, {20, 45, 60, 60}, "covers the text of Static 2"},
        {L"Button",
         L"Clipped",
         BS_AUTOCHECKBOX | WS_CLIPSIBLINGS,
         {10, 14, 100, 30},
         "covers the text of Button 3"},
    };
    for (const auto& c : cases) {
        const HWND added = d.Add(c.windowClass, c.text, c.style, 3, c.rect);
        const auto result = KeepsScreenRules(d.window());
        EXPECT_FALSE(result) << c.fault;
        EXPECT_NE(std::string::npos, Faults(result).find(c.fault)) << Faults(result);
        EXPECT_TRUE(KeepsScreenRules(d.window(), {{3, "the case under test"}}));
        DestroyWindow(added);
    }
    // A window that keeps out of its siblings' area may lie under another's text.
    const HWND under = d.Add(L"Static", L"", SS_LEFT | WS_CLIPSIBLINGS, 4, {10, 40, 60, 60});
    SetWindowPos(under, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(KeepsScreenRules(d.window()));
    DestroyWindow(under);
}

// A list or combo box whose field is narrower than one of its items cuts that item.
TEST(ScreenRules, FindAListItemWiderThanItsField) {
    for (const wchar_t* windowClass : {L"ComboBox", L"ListBox"}) {
        Dialog d;
        const DWORD style = IsWindowClass(windowClass, L"ComboBox") ? CBS_DROPDOWNLIST : 0;
        const HWND list = d.Add(windowClass, L"", style, 5, {10, 10, 110, 90});
        const bool combo = style != 0;
        auto add = [&](const wchar_t* item) {
            SendMessageW(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(item));
        };
        add(L"Short");
        EXPECT_TRUE(KeepsScreenRules(d.window())) << Faults(KeepsScreenRules(d.window()));
        add(L"An item far too long for the field");
        const auto result = KeepsScreenRules(d.window());
        EXPECT_FALSE(result);
        EXPECT_NE(std::string::npos, Faults(result).find("item 1 \"An item far")) << Faults(result);
    }
}

} // namespace
