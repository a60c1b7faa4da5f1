// The routines the pages share: relayout from a second template, fonts, the sheet's title
// line, scrolling and the large-button test.
#include "ui_shared/page_routines.h"

#include "aygstub.h"
#include "import_patch.h"
#include "library_state.h"
#include "platform/handles.h"
#include "registry_fixture.h"
#include "screen.h"
#include "settings/library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::ClientRectOf;
using testing_support::RegistryTest;

// Registry key names compare without regard to case, so the odd capitals don't matter. Both values
// that the last two tests write go under this key in HKEY_LOCAL_MACHINE.
constexpr wchar_t kLargeButtonKey[] = L"SoftWare\\QEX\\Ringmosaic\\LargeBtn";

// TRUE on WM_INITDIALOG lets the system set the default focus. FALSE for the rest hands each
// message to the dialog manager, so the pages behave as plain dialogs.
INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

HINSTANCE Self() {
    return GetModuleHandleW(nullptr);
}

// A page made from one of the test templates, destroyed at the end of the test.
class TestPage {
  public:
    // The dialog is modeless, so the constructor returns with the controls already made and no
    // message loop is needed. If the template can't be loaded, window_ is null, hence the ASSERT
    // on get() in the first test.
    explicit TestPage(WORD templateId)
        : window_(
              CreateDialogParamW(Self(), MAKEINTRESOURCEW(templateId), nullptr, PlainDialog, 0)) {}
    ~TestPage() { DestroyWindow(window_); }
    HWND get() const { return window_; }
    HWND item(int id) const { return GetDlgItem(window_, id); }

  private:
    HWND window_;
};

// Takes dialog units, as a template states them, and gives pixels in the page's own font. The far
// edges are summed before the mapping, so right is the mapped x + cx, which rounding can make a
// pixel different from mapped x plus mapped cx.
RECT DialogRect(HWND page, int x, int y, int cx, int cy) {
    RECT r = {x, y, x + cx, y + cy};
    MapDialogRect(page, &r);
    return r;
}

// Cuts off after 259 characters; a window without text gives an empty string.
std::wstring TextOf(HWND window) {
    wchar_t text[260] = {};
    GetWindowTextW(window, text, 260);
    return text;
}

// Page 100 is laid out again from template 101. Captions must come from the new template, while
// typed text and the selections in the combo box and list box must survive.
TEST(RelayoutFromTemplate, MovesEveryListedControlAndKeepsWhatTheUserEntered) {
    TestPage page(100);
    ASSERT_NE(nullptr, page.get());
    // Differs from both the old and the new state on purpose: the check further down expects the
    // template's caption to replace it, whereas the text typed into item 11 has to stay.
    SetWindowTextW(page.item(10), L"Changed at run time");
    SetWindowTextW(page.item(11), L"typed");
    SendMessageW(page.item(12), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"zero"));
    SendMessageW(page.item(12), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
    SendMessageW(page.item(12), CB_SETCURSEL, 1, 0);
    for (const wchar_t* s : {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"})
        SendMessageW(page.item(13), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    // Index 6 is the seventh of eight entries, so the selection is neither the default nor the
    // first row, and a list that was emptied or reset would show up.
    SendMessageW(page.item(13), LB_SETCURSEL, 6, 0);

    EXPECT_TRUE(RelayoutFromTemplate(Self(), page.get(), 101));

    struct Expected {
        int id, x, y, cx, cy;
        bool sized; // a closed combo box reports its own height, not the template's
    };
    constexpr Expected kPlaced[] = {{10, 40, 50, 60, 12, true},
                                    {11, 20, 4, 70, 14, true},
                                    {12, 90, 30, 50, 60, false},
                                    {13, 90, 60, 50, 30, true},
                                    {14, 2, 2, 30, 8, true}};
    // Both rectangles are in pixels relative to the page's client area. The id is streamed into
    // each message because the loop would otherwise not tell which control failed.
    for (const Expected& e : kPlaced) {
        const RECT want = DialogRect(page.get(), e.x, e.y, e.cx, e.cy);
        const RECT got = ClientRectOf(page.get(), page.item(e.id));
        EXPECT_EQ(want.left, got.left) << e.id;
        EXPECT_EQ(want.top, got.top) << e.id;
        if (e.sized) {
            EXPECT_EQ(want.right, got.right) << e.id;
            EXPECT_EQ(want.bottom, got.bottom) << e.id;
        }
    }
    EXPECT_EQ(L"Template caption", TextOf(page.item(10)));
    EXPECT_EQ(L"Other label", TextOf(page.item(14)));
    EXPECT_EQ(L"typed", TextOf(page.item(11)));
    EXPECT_EQ(1, SendMessageW(page.item(12), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(6, SendMessageW(page.item(13), LB_GETCURSEL, 0, 0));
}

// FALSE here means "not everything was placed", not "nothing was done": item 10 must still reach
// its place from template 102.
TEST(RelayoutFromTemplate, SkipsAControlThePageLacksAndPlacesTheRest) {
    TestPage page(100);
    EXPECT_FALSE(RelayoutFromTemplate(Self(), page.get(), 102));
    const RECT want = DialogRect(page.get(), 8, 70, 60, 10);
    const RECT got = ClientRectOf(page.get(), page.item(10));
    EXPECT_EQ(want.left, got.left);
    EXPECT_EQ(want.top, got.top);
}

TEST(RelayoutFromTemplate, TwoUnnamedItemsFail) {
    TestPage page(104);
    // The page does have a control with id 0xFFFF, the id of an unnamed item, so the failure
    // expected next can't be put down to that control being absent.
    ASSERT_NE(nullptr, page.item(0xFFFF));
    EXPECT_FALSE(RelayoutFromTemplate(Self(), page.get(), 103));
}

TEST(RelayoutFromTemplate, OneUnnamedItemIsPlaced) {
    TestPage page(104);
    // Template 104 moved onto itself: nothing to fail.
    EXPECT_TRUE(RelayoutFromTemplate(Self(), page.get(), 104));
}

// Unlike the partial failure with template 102, a template that isn't found must leave the page
// untouched, so the place of item 10 is compared before and after.
TEST(RelayoutFromTemplate, AMissingTemplateMovesNothing) {
    TestPage page(100);
    const RECT before = ClientRectOf(page.get(), page.item(10));
    EXPECT_FALSE(RelayoutFromTemplate(Self(), page.get(), 999));
    const RECT after = ClientRectOf(page.get(), page.item(10));
    EXPECT_TRUE(EqualRect(&before, &after));
}

// Counts a relayout's blocks and the moves made outside them.
int g_blocks;
int g_looseMoves;
// These hold the real functions that the two counters forward to. They must be filled before
// anything calls through the patched imports, since a counter would otherwise call through a null
// pointer.
decltype(&BeginDeferWindowPos) g_beginDefer;
decltype(&SetWindowPos) g_setWindowPos;
// The signature and calling convention must match BeginDeferWindowPos exactly, because callers
// reach this through the import entry as if it were the real function.
HDWP WINAPI CountBlock(int n) {
    ++g_blocks;
    return g_beginDefer(n);
}
BOOL WINAPI CountLooseMove(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) {
    ++g_looseMoves;
    return g_setWindowPos(window, after, x, y, cx, cy, flags);
}

// Puts the label under the check box, whatever order the template lists them in, and moves a
// window the template does not list.
class LabelUnderBox final : public RelayoutArrangement {
  public:
    explicit LabelUnderBox(HWND extra) : extra_(extra) {}
    // Remembers where the template puts item 10, so that Arrange can use it for item 14 in
    // whichever order the two come.
    void Observe(WORD id, const RECT& place) noexcept override {
        ++observed;
        if (id == 10)
            box_ = place;
    }
    // Returning false keeps the template's place for that control; returning true uses the
    // rectangle written to place. The flag is recorded on the call for item 10: if Observe has run
    // for fewer than the five controls of template 101 by then, observing and arranging were
    // interleaved.
    bool Arrange(WORD id, RECT& place) noexcept override {
        if (id == 10)
            arrangedBeforeAllSeen = observed < 5;
        if (id != 14)
            return false;
        // In client pixels, not dialog units: the left edge and the top come from the box as it
        // was observed, with a fixed size of 30 by 10.
        place = {box_.left, box_.bottom, box_.left + 30, box_.bottom + 10};
        return true;
    }
    // Offers one window, at index 0, and answers false for any other index to say there are no
    // more.
    bool Extra(int index, HWND& window, RECT& place) noexcept override {
        if (index != 0)
            return false;
        window = extra_;
        place = {1, 2, 11, 12};
        return true;
    }
    int observed = 0;
    // Starts out true so that the test also fails if Arrange is never called for item 10.
    bool arrangedBeforeAllSeen = true;

  private:
    HWND extra_;
    RECT box_ = {};
};

TEST(RelayoutFromTemplate, AnArrangementPlacesItsControlsInTheSameBlock) {
    TestPage page(100);
    // Created with a null id and before the imports are patched, so it matches no control of the
    // template and its creation can't add to the counts.
    const HWND extra = CreateWindowExW(0, L"STATIC", L"extra", WS_CHILD | WS_VISIBLE, 50, 50, 5, 5,
                                       page.get(), nullptr, nullptr, nullptr);
    testing_support::ImportPatch begin(Self(), "USER32.dll", "BeginDeferWindowPos",
                                       reinterpret_cast<void*>(&CountBlock));
    testing_support::ImportPatch loose(Self(), "USER32.dll", "SetWindowPos",
                                       reinterpret_cast<void*>(&CountLooseMove));
    // Without this check an inactive patch would leave g_looseMoves at 0 and the test for loose
    // moves would pass without proving anything.
    ASSERT_TRUE(begin.active() && loose.active());
    g_beginDefer = begin.original<decltype(g_beginDefer)>();
    g_setWindowPos = loose.original<decltype(g_setWindowPos)>();
    g_blocks = g_looseMoves = 0;

    LabelUnderBox arrangement(extra);
    EXPECT_TRUE(RelayoutFromTemplate(Self(), page.get(), 101, &arrangement));
    // One deferred block and no separate SetWindowPos call means the listed controls, the label
    // placed by the arrangement and the extra window all move together.
    EXPECT_EQ(1, g_blocks);
    EXPECT_EQ(0, g_looseMoves);
    EXPECT_EQ(5, arrangement.observed);
    EXPECT_FALSE(arrangement.arrangedBeforeAllSeen);

    // The label follows the box's template place, though the template lists it last.
    const RECT box = DialogRect(page.get(), 40, 50, 60, 12);
    const RECT label = ClientRectOf(page.get(), page.item(14));
    EXPECT_EQ(box.left, label.left);
    EXPECT_EQ(box.bottom, label.top);
    EXPECT_EQ(L"Other label", TextOf(page.item(14))) << "still refreshed from the template";
    // Item 11 got false from Arrange, so it must stand where the template puts it.
    const RECT edit = DialogRect(page.get(), 20, 4, 70, 14);
    EXPECT_EQ(edit.left, ClientRectOf(page.get(), page.item(11)).left);
    const RECT moved = ClientRectOf(page.get(), extra);
    const RECT want = {1, 2, 11, 12};
    EXPECT_TRUE(EqualRect(&want, &moved));
}

TEST(HeldDrawing, DrawsAShownPageOnceAtTheEndAndLeavesAHiddenOneHidden) {
    TestPage shown(100);
    ShowWindow(shown.get(), SW_SHOWNA);
    // Flushes the paint that showing the page caused. The update region found at the end can then
    // come only from letting go of the hold.
    UpdateWindow(shown.get());
    {
        const HeldDrawing held(shown.get());
        // IsWindowVisible also looks at the parents, so asking about a child shows whether the
        // page as a whole is held.
        EXPECT_FALSE(IsWindowVisible(shown.item(10))) << "nothing draws while held";
    }
    EXPECT_TRUE(IsWindowVisible(shown.get()));
    RECT pending = {};
    // A non-empty update region means the repaint is still waiting. Passing FALSE keeps the query
    // from erasing the background.
    EXPECT_TRUE(GetUpdateRect(shown.get(), &pending, FALSE)) << "drawn once, afterwards";

    TestPage hidden(100);
    // The precondition of this half. Switching redraw back on with WM_SETREDRAW marks a window as
    // visible, so a page that began hidden is a case of its own.
    ASSERT_FALSE(IsWindowVisible(hidden.get()));
    {
        // Held and let go at once: a page that was hidden stays hidden.
        const HeldDrawing held(hidden.get());
    }
    EXPECT_FALSE(IsWindowVisible(hidden.get()));
}

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. On failure
// the caller gets a zeroed LOGFONTW, and its own comparisons fail too.
LOGFONTW Describe(HFONT font) {
    LOGFONTW made = {};
    EXPECT_NE(0, GetObjectW(font, sizeof made, &made));
    return made;
}

// With no context there is no font to inherit from: 700 stays 700, and the character set and
// quality take set defaults.
TEST(CreateUIFont, WithoutDeviceContextTakesTheWeightAsGiven) {
    const handles::Font font(CreateUIFont(nullptr, L"Tahoma", 20, 700));
    ASSERT_TRUE(font);
    const LOGFONTW made = Describe(font.get());
    EXPECT_EQ(700, made.lfWeight);
    EXPECT_EQ(20, made.lfHeight);
    EXPECT_EQ(DEFAULT_CHARSET, made.lfCharSet);
    EXPECT_EQ(GetFontQuality(), made.lfQuality);
    EXPECT_STREQ(L"Tahoma", made.lfFaceName);
}

TEST(CreateUIFont, CombinesTheWeightWithTheDeviceContextFont) {
    LOGFONTW base = {};
    base.lfHeight = 11;
    base.lfWeight = 400;
    base.lfItalic = TRUE;
    wcscpy(base.lfFaceName, L"Tahoma");
    const handles::Font baseFont(CreateFontIndirectW(&base));
    const handles::MemoryDC memory(CreateCompatibleDC(nullptr));
    const HDC dc = memory.get();
    // Locals are destroyed in reverse order, so this guard goes before the context and the font.
    // Keep the order of declaration: GDI doesn't allow a font to be deleted while it is selected.
    const handles::SelectedObject selected(dc, baseFont.get());

    struct Case {
        LONG weight;
        LONG expected;
    };
    // The weights are joined bit by bit with OR, not added or compared. 700 is 0x2BC and the base
    // 400 is 0x190, which gives 0x3BC, or 956; 728 gives 984 in the same way. 500 already contains
    // all the bits of 400 and stays 500, and 0 leaves the base weight of 400.
    constexpr Case kCases[] = {{700, 956}, {728, 984}, {500, 500}, {0, 400}};
    for (const Case& c : kCases) {
        // A null face name keeps the context's face, while the height of 26 replaces its 11.
        const handles::Font font(CreateUIFont(dc, nullptr, 26, c.weight));
        ASSERT_TRUE(font);
        const LOGFONTW made = Describe(font.get());
        EXPECT_EQ(c.expected, made.lfWeight) << c.weight;
        EXPECT_EQ(26, made.lfHeight);
        EXPECT_TRUE(made.lfItalic) << "fields not named come from the context's font";
        EXPECT_STREQ(L"Tahoma", made.lfFaceName);
    }
}

// A fresh device context, as a page's GetDC gives it: the handset's holds its user interface
// font, Tahoma at normal weight; the desktop's stock "System" font (bold, 7 pixels wide) must
// not show through.
TEST(CreateUIFont, AFreshDeviceContextGivesTheHandsetsInterfaceFont) {
    const handles::WindowDC screen(nullptr);
    const HDC dc = screen.get();
    // Confirms the starting point: nothing has been selected yet, so the context still holds the
    // stock font.
    ASSERT_EQ(GetStockObject(SYSTEM_FONT), GetCurrentObject(dc, OBJ_FONT));
    constexpr struct {
        LONG weight, expected;
    } kCases[] = {{728, 984}, {700, 956}, {500, 500}, {0, 400}};
    // The results equal those for a base of 400. Had the bold stock font, weight 700, been the
    // base, 0 would give 700 and 500 would give 1020.
    for (const auto& c : kCases) {
        const handles::Font font(CreateUIFont(dc, nullptr, 13, c.weight));
        ASSERT_TRUE(font);
        const LOGFONTW made = Describe(font.get());
        EXPECT_EQ(c.expected, made.lfWeight) << c.weight;
        EXPECT_STREQ(L"Tahoma", made.lfFaceName);
        EXPECT_EQ(0, made.lfWidth) << "the width follows the height";
        EXPECT_EQ(13, made.lfHeight);
    }
}

TEST(CreateUIFont, TakesTheLongestFaceNameWhole) {
    const wchar_t kFace[] = L"Helvetica Neue LTd Pro 55 Roman";
    // LF_FACESIZE is 32 with the terminator, so 31 characters is the longest name a LOGFONTW can
    // hold; one cut too early would lose the last letter.
    static_assert(sizeof kFace / sizeof kFace[0] == 32, "31 characters");
    const handles::Font font(CreateUIFont(nullptr, kFace, 43, 500));
    ASSERT_TRUE(font);
    EXPECT_STREQ(kFace, Describe(font.get()).lfFaceName);
}

// A stand-in for the sheet: a top-level window whose children come in a chosen order.
class FakeSheet {
  public:
    // The button comes first so that the title can't be found by taking the first child, and the
    // page is a button so that it can't pass for the title. The children belong to window_ and are
    // destroyed with it.
    explicit FakeSheet(bool withStatic) {
        window_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                  Self(), nullptr);
        CreateWindowExW(0, L"Button", L"button", WS_CHILD, 0, 0, 10, 10, window_, nullptr, Self(),
                        nullptr);
        if (withStatic)
            title_ = CreateWindowExW(0, L"Static", L"old", WS_CHILD, 0, 0, 10, 10, window_, nullptr,
                                     Self(), nullptr);
        page_ = CreateWindowExW(0, L"Button", L"page", WS_CHILD, 0, 0, 10, 10, window_, nullptr,
                                Self(), nullptr);
    }
    ~FakeSheet() { DestroyWindow(window_); }
    HWND window_ = nullptr, title_ = nullptr, page_ = nullptr;
};

TEST(SetSheetTitle, WritesTheFirstStaticChildAndShowsDone) {
    testing_support::ResetLibraryState(Self());
    FakeSheet sheet(true);
    // The call gets the page, not the sheet, and has to reach the sheet through the page's parent.
    // 500 is the id of the string expected on the next line.
    SetSheetTitle(sheet.page_, 500);
    EXPECT_EQ(L"Title for the test", TextOf(sheet.title_));
    // The sheet is itself a window of class Static, so this catches a title written to the sheet
    // instead of its child.
    EXPECT_EQ(L"", TextOf(sheet.window_));
    EXPECT_EQ(static_cast<DWORD>(SHDB_SHOW), AygStub_DoneButtonState(sheet.window_));
}

TEST(SetSheetTitle, WithoutStaticChildStillShowsDone) {
    testing_support::ResetLibraryState(Self());
    FakeSheet sheet(false);
    SetSheetTitle(sheet.page_, 500);
    // The first child is the button. With no static child to take the title, its text must stay as
    // it was rather than serve as a substitute.
    EXPECT_EQ(L"button", TextOf(GetWindow(sheet.window_, GW_CHILD)));
    EXPECT_EQ(static_cast<DWORD>(SHDB_SHOW), AygStub_DoneButtonState(sheet.window_));
}

// Covers both ways of having no sheet: a window without a parent and a null page. The lone window
// is a Static, so a title written to the page itself would be noticed.
TEST(SetSheetTitle, APageWithoutSheetIsLeftAlone) {
    const HWND lone = CreateWindowExW(0, L"Static", L"lone", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, Self(), nullptr);
    SetSheetTitle(lone, 500);
    SetSheetTitle(nullptr, 500);
    EXPECT_EQ(L"lone", TextOf(lone));
    EXPECT_EQ(0u, AygStub_DoneButtonState(lone));
    DestroyWindow(lone);
}

TEST(PageScrollPos, StaysWithinTheRange) {
    const HWND page = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VSCROLL, 0, 0, 100, 100,
                                      nullptr, nullptr, Self(), nullptr);
    SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 0, 0};
    SetScrollInfo(page, SB_VERT, &info, TRUE);
    struct Case {
        int set, expected;
    };
    // The highest position is the maximum less the page size plus one: 100 - 20 + 1 = 81. So 500
    // is pulled back to 81, -5 is raised to 0, and 81 itself is kept.
    constexpr Case kCases[] = {{50, 50}, {500, 81}, {-5, 0}, {81, 81}};
    for (const Case& c : kCases) {
        SetPageScrollPos(page, c.set);
        EXPECT_EQ(c.expected, GetPageScrollPos(page)) << c.set;
    }
    DestroyWindow(page);
    EXPECT_EQ(0, GetPageScrollPos(nullptr));
}

// Who sends a WM_VSCROLL, by what it puts in lParam.
enum class Sender { kOwnBar, kBarControl, kPageItself };

TEST(ScrollTarget, LineAndPageRequestsOfAScrollBarMoveFromWhereThePageStands) {
    const HWND page = CreateWindowExW(0, L"Static", L"", WS_POPUP | WS_VSCROLL, 0, 0, 100, 100,
                                      nullptr, nullptr, Self(), nullptr);
    const HWND bar = CreateWindowExW(0, L"ScrollBar", L"", WS_CHILD | SBS_VERT, 0, 0, 10, 100, page,
                                     nullptr, Self(), nullptr);
    SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1000, 100, 0, 0};
    SetScrollInfo(page, SB_VERT, &info, TRUE);
    // The starting point for the scroll bar cases: well inside the range and different from the
    // base of 40 in the page's own requests, so each result shows which of the two was used.
    SetPageScrollPos(page, 70);
    // A line is 10 and a page is the 100 passed to ScrollTarget. From a bar, SB_LINEUP gives 70 -
    // 10 = 60; from the page with base 40 it gives 30. Targets aren't clamped, so SB_PAGEUP from
    // 70 gives -30. A page request with base 0 must give 10, not 80, which shows that lParam
    // decides and not a zero high word. SB_THUMBTRACK takes the high word as the position whoever
    // sends it.
    struct Case {
        Sender sender;
        WORD code, base;
        bool moves;
        int expected;
    };
    // A scroll bar leaves 0 in the high word of every request but the thumb's.
    constexpr Case kCases[] = {
        {Sender::kOwnBar, SB_LINEUP, 0, true, 60},
        {Sender::kOwnBar, SB_LINEDOWN, 0, true, 80},
        {Sender::kOwnBar, SB_PAGEUP, 0, true, -30},
        {Sender::kOwnBar, SB_PAGEDOWN, 0, true, 170},
        {Sender::kOwnBar, SB_THUMBTRACK, 40, true, 40},
        {Sender::kBarControl, SB_LINEDOWN, 0, true, 80},
        {Sender::kBarControl, SB_PAGEUP, 0, true, -30},
        {Sender::kBarControl, SB_THUMBTRACK, 0, true, 0},
        // The page's own scroll-into-view requests keep their base.
        {Sender::kPageItself, SB_LINEUP, 40, true, 30},
        {Sender::kPageItself, SB_LINEDOWN, 40, true, 50},
        {Sender::kPageItself, SB_LINEDOWN, 0, true, 10},
        {Sender::kPageItself, SB_PAGEUP, 40, true, -60},
        {Sender::kPageItself, SB_PAGEDOWN, 40, true, 140},
        {Sender::kPageItself, SB_THUMBTRACK, 40, true, 40},
        {Sender::kOwnBar, SB_THUMBPOSITION, 40, false, 7},
        {Sender::kOwnBar, SB_TOP, 0, false, 7},
        {Sender::kOwnBar, SB_BOTTOM, 0, false, 7},
        {Sender::kPageItself, SB_ENDSCROLL, 40, false, 7},
    };
    for (const Case& c : kCases) {
        // In WM_VSCROLL, lParam is null for a window's own scroll bar and the control's handle for
        // a separate one. The page's own handle marks a request the page sent to itself.
        const HWND from = c.sender == Sender::kOwnBar       ? nullptr
                          : c.sender == Sender::kBarControl ? bar
                                                            : page;
        // A marker that no handled case yields: requests that return false must leave the position
        // at 7.
        int position = 7;
        EXPECT_EQ(c.moves, ScrollTarget(page, MAKEWPARAM(c.code, c.base),
                                        reinterpret_cast<LPARAM>(from), 100, position))
            << static_cast<int>(c.sender) << " " << c.code;
        EXPECT_EQ(c.expected, position) << static_cast<int>(c.sender) << " " << c.code;
    }
    DestroyWindow(page);
}

TEST(ScrollTarget, ThePagesOwnRequestsNameThePage) {
    const HWND page = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                      Self(), nullptr);
    PostPageScroll(page, SB_LINEDOWN, 345);
    MSG message = {};
    // The window belongs to this thread, so the posted message waits in its queue and can be taken
    // out here without being dispatched.
    ASSERT_TRUE(PeekMessageW(&message, page, WM_VSCROLL, WM_VSCROLL, PM_REMOVE));
    EXPECT_EQ(MAKEWPARAM(SB_LINEDOWN, 345), message.wParam);
    // This handle is what makes ScrollTarget count from the 345 in the high word instead of the
    // page's current position.
    EXPECT_EQ(reinterpret_cast<LPARAM>(page), message.lParam);
    DestroyWindow(page);
}

class LargeButtonMode : public RegistryTest {};

TEST_F(LargeButtonMode, OnlyTheExactPairCounts) {
    struct Case {
        bool haveDialer;
        DWORD dialer;
        bool haveLarge;
        DWORD large;
        BOOL expected;
    };
    // TRUE needs DialerMode 5 and LargeMode 12 together. The other rows drop one value, change
    // one, or leave out both.
    constexpr Case kCases[] = {{true, 5, true, 12, TRUE},   {true, 5, false, 0, FALSE},
                               {false, 0, true, 12, FALSE}, {true, 5, true, 11, FALSE},
                               {true, 4, true, 12, FALSE},  {false, 0, false, 0, FALSE}};
    for (const Case& c : kCases) {
        // Clears what the previous row wrote. The second row depends on it: with LargeMode 12 left
        // over from the first, the pair would still be complete.
        testing_support::WipeLibraryKeys();
        if (c.haveDialer)
            testing_support::SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", c.dialer);
        if (c.haveLarge)
            testing_support::SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", c.large);
        EXPECT_EQ(c.expected, IsLargeButtonMode()) << c.dialer << "," << c.large;
    }
}

TEST_F(LargeButtonMode, AValueOfAnotherTypeNeverMatches) {
    testing_support::SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", 5);
    // The text "12" looks like the right number but is stored as a string. DialerMode is correct,
    // so the type of this value alone must cause the FALSE.
    testing_support::SetString(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", L"12");
    EXPECT_FALSE(IsLargeButtonMode());
}

} // namespace
