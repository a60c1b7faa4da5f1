// The options page's steps after its initialisation, in order, against tables: what apply
// reads and stores, each command's reads and enabling, the picture picker, the scroll into
// view of a focused control, the controls' focus handling, activation and the size change's
// look at the input panel; and the reads a font is made from.
#include "options_ui/options_page.h"
#include "settings/library.h"
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"

#include "aygstub.h"
#include "call_recorder.h"
#include "language.h"
#include "library_state.h"
#include "corestub.h"
#include "registry_fixture.h"
#include "ui_driver.h"

#include <ringmos.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The families whose calls the page's tables list. A call of another family leaves no line, so
// widening the mask means going through the tables again.
constexpr unsigned kPageFamilies = CallRecorder::kRegistry | CallRecorder::kSheet |
                                   CallRecorder::kDialog | CallRecorder::kPaint |
                                   CallRecorder::kLayout | CallRecorder::kShell;

// The recorder prints the WPARAM of a posted message as a decimal number, so a handle carried in
// it has to be written the same way. A null handle gives 0.
std::string Number(const void* handle) {
    return std::to_string(reinterpret_cast<ULONG_PTR>(handle));
}

// Holds what the page works on: the settings record, the property sheet page that points to it,
// and a bare popup in place of the sheet. They are members because the page is given their
// addresses and must not outlive them. A test calls Create with its own recorder and then reads
// the page's lines in portions through Since.
class OptionsStepsSequence : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        testing_support::ResetLibraryState();
        // Bound before any recording starts, as it is by the time a page opens.
        testing_support::LanguageModule();
        // Set before any page is made, after the library's state has been reset. The input panel
        // and the picker's answers are cleared here and again in TearDown, so one test's settings
        // do not reach the next.
        g_bDBMUI = TRUE;
        CoreStub_SetSip(0, nullptr, nullptr);
        AygStub_ClearPickerAnswers();
        sheet_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        record_.MuteVideo = 1;
        record_.ViewMode = 1;
        // A stored path, which apply must clear before it reads the field.
        wcscpy(record_.PicFileName, L"C:\\old.bmp");
    }
    void TearDown() override {
        if (page_ != nullptr)
            DestroyWindow(page_);
        DestroyWindow(sheet_);
        // What the page posted to itself and to the sheet is dropped with them.
        MSG message;
        // The messages are removed without being dispatched, so a scroll or button press still
        // waiting is not carried out. The null window makes this take those of any window of the
        // thread.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        CoreStub_SetSip(0, nullptr, nullptr);
        AygStub_ClearPickerAnswers();
        RegistryTest::TearDown();
    }
    // The page, with the recorder naming its controls as they are made.
    void Create(CallRecorder& recorder) {
        // These names must be known before the page is made, as its controls get their procedure
        // while it initialises.
        recorder.name(testing_support::LanguageModule(), "res");
        recorder.name(sheet_, "sheet");
        recorder.name(reinterpret_cast<const void*>(&OptionControlProc), "OptionControlProc");
        {
            const WindowNames names(recorder);
            // The record travels as it does in a real property sheet: WM_INITDIALOG gets the
            // address of the PROPSHEETPAGEW, whose lParam leads to the record.
            sheetPage_.dwSize = sizeof sheetPage_;
            sheetPage_.lParam = reinterpret_cast<LPARAM>(&record_);
            page_ = CreateDialogParamW(testing_support::LanguageModule(),
                                       MAKEINTRESOURCEW(IDD_OPTIONS_WIDE), sheet_, VTOptPageProc,
                                       reinterpret_cast<LPARAM>(&sheetPage_));
        }
        ASSERT_NE(nullptr, page_);
        // The lines of the initialisation end here, so the first Since begins with whatever comes
        // after it.
        from_ = recorder.mark();
    }
    // The page's calls since it was made, or since the last call of this.
    std::vector<std::string> Since(const CallRecorder& recorder) {
        // The mark moves on with each call, so no line is returned twice. Calling it and ignoring
        // the result is how a test drops the lines of its own preparations.
        const std::vector<std::string> calls = recorder.since(from_);
        from_ = recorder.mark();
        return PageCalls(calls);
    }
    HWND Item(int id) const { return GetDlgItem(page_, id); }

    HWND sheet_ = nullptr, page_ = nullptr;
    VTOptSetting record_ = {};
    PROPSHEETPAGEW sheetPage_ = {};
    CallRecorder::Mark from_ = {};
};

// --- apply

TEST_F(OptionsStepsSequence, ApplyReadsTheBoxesListsAndPathThenStoresThenPressesOk) {
    // The list's selection 2 is the one that needs a path. With a path in the field, the path is
    // written back to the field. Without one, the selection is changed to 3 before the record is
    // stored. With selection 1 an empty field has no effect.
    struct ApplyCase {
        const char* what;
        const wchar_t* path;
        int mute;
        std::vector<std::string> kept; // what the path or its absence leads to
    };
    const ApplyCase cases[] = {
        {"a path", L"C:\\pics\\me.jpg", 2, {R"(SetWindowTextW(#7200, "C:\pics\me.jpg"))"}},
        {"the picture without a path", L"", 2, {"SendMessageW(#1040, CB_SETCURSEL, 3, 0)"}},
        {"no picture", L"", 1, {}},
    };
    // The record is kept from case to case, so the second case starts with the path that the first
    // one applied. An empty field must still count as no path there, which holds only if the
    // stored path is cleared first.
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
        ASSERT_TRUE(recorder.active());
        Create(recorder);
        SetWindowTextW(Item(7200), c.path);
        // CB_SETCURSEL does not send CBN_SELCHANGE to the parent, so the page learns of this
        // selection when it applies and not before.
        SendMessageW(Item(1040), CB_SETCURSEL, c.mute, 0);
        // What the controls' procedures do with these is not apply's.
        Since(recorder);
        NMHDR apply = {sheet_, 0, static_cast<UINT>(PSN_APPLY)};
        EXPECT_FALSE(VTOptPageProc(page_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply)));
        const std::vector<std::string> calls = Since(recorder);
        // Reading the path runs the field's subclass procedure, whose steps are its own table's.
        std::vector<std::string> rest =
            Without(calls, {"GetWindowLongW(#7200, GWL_ID)", "CallWindowProcW("});
        // The store's own steps are its table's: here, that they come in one run, and where.
        const size_t stored = static_cast<size_t>(
            std::find_if(rest.begin(), rest.end(),
                         [](const std::string& line) { return line.rfind("Reg", 0) == 0; }) -
            rest.begin());
        // Without this check an empty run would be marked at the end of the list, and the failure
        // would not say that nothing was stored.
        ASSERT_NE(rest.size(), stored) << "nothing stored";
        size_t end = stored;
        while (end < rest.size() && rest[end].rfind("Reg", 0) == 0)
            ++end;
        rest.erase(rest.begin() + static_cast<long>(stored), rest.begin() + static_cast<long>(end));
        rest.insert(rest.begin() + static_cast<long>(stored), "(the record stored)");
        // The five boxes, in an order the page chooses; then the rest in order.
        EXPECT_TRUE(SequenceIs(
            rest, Join({AnyOrder({"SendMessageW(#1020, BM_GETCHECK, 0, 0)",
                                  "SendMessageW(#1021, BM_GETCHECK, 0, 0)",
                                  "SendMessageW(#1022, BM_GETCHECK, 0, 0)",
                                  "SendMessageW(#1023, BM_GETCHECK, 0, 0)",
                                  "SendMessageW(#7204, BM_GETCHECK, 0, 0)"}),
                        {"SendMessageW(#1040, CB_GETCURSEL, 0, 0)",
                         "SendMessageW(#1041, CB_GETCURSEL, 0, 0)", "GetWindowTextW(#7200, 260)"},
                        c.kept,
                        {"(the record stored)", "GetParent(page) = sheet",
                         "PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0)"}})));
        // Each case needs a fresh page, and the null keeps TearDown from destroying this one a
        // second time.
        DestroyWindow(page_);
        page_ = nullptr;
    }
}

// --- commands

TEST_F(OptionsStepsSequence, EachCommandReadsOrEnablesInItsOrder) {
    struct CommandCase {
        WORD id, notification;
        int muteSelection;
        std::vector<std::string> calls;
    };
    // The boxes and the first list do not look at the notification: BN_SETFOCUS and CBN_DROPDOWN
    // lead to the same reads as a click or a change. Selection 2 enables the button and then the
    // path field; another selection disables them in the opposite order. The second list, the path
    // field and the picker button's focus make no calls, yet the page still answers TRUE.
    const CommandCase cases[] = {
        {1020, BN_CLICKED, 1, {"SendMessageW(#1020, BM_GETCHECK, 0, 0)"}},
        {1021, BN_CLICKED, 1, {"SendMessageW(#1021, BM_GETCHECK, 0, 0)"}},
        {1022, BN_SETFOCUS, 1, {"SendMessageW(#1022, BM_GETCHECK, 0, 0)"}},
        {1023, BN_CLICKED, 1, {"SendMessageW(#1023, BM_GETCHECK, 0, 0)"}},
        {7204, BN_CLICKED, 1, {"SendMessageW(#7204, BM_GETCHECK, 0, 0)"}},
        {1040,
         CBN_SELCHANGE,
         2,
         {"SendMessageW(#1040, CB_GETCURSEL, 0, 0)", "EnableWindow(#7201, TRUE)",
          "EnableWindow(#7200, TRUE)"}},
        {1040,
         CBN_DROPDOWN,
         1,
         {"SendMessageW(#1040, CB_GETCURSEL, 0, 0)", "EnableWindow(#7200, FALSE)",
          "EnableWindow(#7201, FALSE)"}},
        {1041, CBN_SELCHANGE, 1, {}},
        {2200,
         0,
         1,
         {"GetParent(page) = sheet", "PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0)"}},
        {2201,
         0,
         1,
         {"GetParent(page) = sheet", "PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0)"}},
        {7201, BN_SETFOCUS, 1, {}},
        {7200, EN_CHANGE, 1, {}},
    };
    CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
    ASSERT_TRUE(recorder.active());
    Create(recorder);
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.notification));
        // One page serves all the cases, so the selection is set for each of them, and the Since
        // below it drops the line this leaves.
        SendMessageW(Item(1040), CB_SETCURSEL, c.muteSelection, 0);
        Since(recorder);
        EXPECT_TRUE(VTOptPageProc(page_, WM_COMMAND, MAKEWPARAM(c.id, c.notification), 0));
        EXPECT_TRUE(SequenceIs(Since(recorder), c.calls));
    }
}

// The three texts are loaded before the picker opens, even if it is then cancelled. A cancelled
// picker leaves the field as it was; a file that is not accepted empties the field first and shows
// the message box after that.
TEST_F(OptionsStepsSequence, ThePickerLoadsItsTextsAsksThenSetsThePathOrWarns) {
    struct PickCase {
        const wchar_t* chosen; // null: cancelled
        std::vector<std::string> after;
    };
    const std::string asked = R"(GetOpenFileNameEx(84, page, filter null, file 260 cleared, )"
                              R"(title "Choose a picture", flags 0x1800, ex 0x20002) = )";
    // The extension is matched without regard to case, as Photo.JPG is taken. It need not end the
    // name: a.png.txt is taken for the .png inside it, while a.txt is refused.
    const PickCase cases[] = {
        {L"C:\\pics\\Photo.JPG",
         {asked + R"("C:\pics\Photo.JPG")", R"(SetWindowTextW(#7200, "C:\pics\Photo.JPG"))"}},
        {L"C:\\pics\\a.png.txt",
         {asked + R"("C:\pics\a.png.txt")", R"(SetWindowTextW(#7200, "C:\pics\a.png.txt"))"}},
        {L"C:\\pics\\a.txt",
         {asked + R"("C:\pics\a.txt")", R"(SetWindowTextW(#7200, ""))",
          "MessageBoxW(page, 48) = 1"}},
        {nullptr, {asked + "FALSE"}},
    };
    CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
    ASSERT_TRUE(recorder.active());
    Create(recorder);
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.chosen != nullptr ? "chosen" : "cancelled");
        AygStub_QueuePickerAnswer(c.chosen != nullptr ? c.chosen : L"", c.chosen != nullptr);
        // The refused file is the one case with three lines, the third being the box, so an answer
        // is queued for that case alone. A line added to another case's list would upset this test
        // of the size.
        recorder.answerBoxes(c.after.size() == 3 ? std::vector<int>{IDOK} : std::vector<int>{});
        Since(recorder);
        EXPECT_TRUE(VTOptPageProc(page_, WM_COMMAND, MAKEWPARAM(7201, BN_CLICKED), 0));
        EXPECT_TRUE(SequenceIs(Since(recorder),
                               Join({{"LoadStringW(res, 7444, 260)", "LoadStringW(res, 7443, 260)",
                                      "LoadStringW(res, 3098, 260)"},
                                     c.after})));
        // The flag must be down again after each way out: accepted, refused or cancelled.
        EXPECT_FALSE(g_bModalPending);
    }
}

// --- scrolling a focused control into view

TEST_F(OptionsStepsSequence, EnsureVisibleReadsBothRectanglesAndThePositionThenScrollsOnce) {
    // A control outside the page leads to one posted scroll request, and a control inside it to
    // none, though the same three reads come first in each case.
    CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
    ASSERT_TRUE(recorder.active());
    Create(recorder);
    // A short page: the last box lies below it; a box moved above it lies above.
    SetWindowPos(page_, nullptr, 0, 0, 240, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    // Moved by hand because nothing lies above the page while its position is 0.
    const HWND above = Item(1030);
    SetWindowPos(above, nullptr, 0, -40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT p = {};
    GetWindowRect(page_, &p);
    struct EnsureCase {
        const char* what;
        HWND control;
        std::vector<std::string> posted;
    };
    // Works out the position the request must carry. Below the page it is the distance by which
    // the control sticks out plus the control's height: 30 below with a height of 20 gives 50.
    // Above, it is the distance from the page's top less the height: -40 with a height of 20 gives
    // -60, which becomes 0, since the high word cannot hold a negative position. The line step
    // itself is added later, by the scroll request.
    auto base = [&](HWND control, bool up) {
        RECT r = {};
        GetWindowRect(control, &r);
        const int b = up ? 2 * r.top - r.bottom - p.top : 2 * r.bottom - p.bottom - r.top;
        return std::to_string(MAKEWPARAM(up ? SB_LINEUP : SB_LINEDOWN, b < 0 ? 0 : b));
    };
    const HWND below = Item(1021);
    const HWND inside = Item(1040);
    const EnsureCase cases[] = {
        {"below", below, {"PostMessageW(page, WM_VSCROLL, " + base(below, false) + ", page)"}},
        {"above", above, {"PostMessageW(page, WM_VSCROLL, " + base(above, true) + ", page)"}},
        {"inside", inside, {}},
    };
    recorder.name(above, "above");
    recorder.name(below, "below");
    recorder.name(inside, "inside");
    // The requests are posted and not dispatched here, so the page stays at position 0 and the
    // rectangles measured above hold for the later cases.
    for (const EnsureCase& c : cases) {
        SCOPED_TRACE(c.what);
        Since(recorder);
        EXPECT_FALSE(
            VTOptPageProc(page_, UM_ENSUREVISIBLE, reinterpret_cast<WPARAM>(c.control), 0));
        EXPECT_TRUE(
            SequenceIs(Since(recorder),
                       Join({{"GetWindowRect(page)", "GetWindowRect(" + std::string(c.what) + ")",
                              "GetScrollInfo(page, SB_VERT, 28, SIF_POS) = pos 0"},
                             c.posted})));
    }
}

TEST_F(OptionsStepsSequence, AScrollRequestSetsThePositionReadsItBackThenMovesEachItem) {
    CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
    ASSERT_TRUE(recorder.active());
    Create(recorder);
    // A page shorter than its items, so that it can scroll.
    SetWindowPos(page_, nullptr, 0, 0, 240, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    // Called directly so that the scroll range is set and the items are placed at position 0
    // before either is read.
    VTOptPageProc(page_, WM_SIZE, 0, MAKELPARAM(240, 120));
    SCROLLINFO bar = {};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(page_, SB_VERT, &bar));
    const int height = static_cast<int>(bar.nPage);
    // The highest position a scroll bar accepts, given its range and page: a maximum of 399 with a
    // page of 120 gives 399 - 120 + 1 = 280.
    const int last = bar.nMax - static_cast<int>(bar.nPage) + 1;
    // The line down case asks for 50 + 10 = 60, which must be reachable without being cut short.
    ASSERT_LT(60, last) << "the page does not scroll";
    // The order in which the page moves its items, which is not the order of their numbers.
    const int scrollOrder[] = {1030, 1040, 7200, 7201, 1032, 1041, 1033,
                               7204, 1022, 1023, 1034, 1020, 1021};
    // The items' places at position 0, where the size change has put them.
    std::vector<POINT> places;
    for (int id : scrollOrder) {
        RECT r = {};
        GetWindowRect(Item(id), &r);
        // Turned into the page's client coordinates, because those are what SetWindowPos takes for
        // a child window.
        POINT at = {r.left, r.top};
        ScreenToClient(page_, &at);
        places.push_back(at);
    }
    struct ScrollCase {
        WORD code;
        bool moves;
        int target;
    };
    const int base = 50;
    // The target is counted from the position in the message, 50, and not from where the bar
    // stands. The codes that do not move the page must leave no line, SB_TOP and SB_BOTTOM among
    // them.
    const ScrollCase cases[] = {
        {SB_LINEUP, true, base - 10},
        {SB_LINEDOWN, true, base + 10},
        {SB_PAGEUP, true, base - height},
        {SB_PAGEDOWN, true, base + height},
        {SB_THUMBTRACK, true, base},
        {SB_THUMBPOSITION, false, 0},
        {SB_TOP, false, 0},
        {SB_BOTTOM, false, 0},
        {SB_ENDSCROLL, false, 0},
    };
    int at = 0;
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.code);
        Since(recorder);
        // The page's own request, as its scroll into view posts it.
        EXPECT_FALSE(VTOptPageProc(page_, WM_VSCROLL, MAKEWPARAM(c.code, base),
                                   reinterpret_cast<LPARAM>(page_)));
        std::vector<std::string> expected;
        if (c.moves) {
            // The page hands over the raw target and lets the bar limit it, which is why it reads
            // the position back. With a page of 120, a page up from 50 asks for -70 and reads 0.
            // The items are placed from the position read, each at its recorded place less that
            // position, so repeated scrolling adds up no error.
            at = std::min(std::max(c.target, 0), last);
            expected = {"SetScrollInfo(page, SB_VERT, 28, SIF_POS, 0 0, page 0, pos " +
                            std::to_string(c.target) + ", redraw)",
                        "GetScrollInfo(page, SB_VERT, 28, SIF_POS) = pos " + std::to_string(at)};
            for (size_t i = 0; i < std::size(scrollOrder); ++i)
                expected.push_back("SetWindowPos(#" + std::to_string(scrollOrder[i]) + ", null, " +
                                   std::to_string(places[i].x) + ", " +
                                   std::to_string(places[i].y - at) +
                                   ", 0, 0, SWP_NOSIZE|SWP_NOZORDER|SWP_NOACTIVATE)");
        }
        EXPECT_TRUE(SequenceIs(TopLevel(Since(recorder)), expected));
    }
}

// The procedure finds the saved procedure by the control's number. On focus it first asks the
// page, by a posted message, to bring the control into view; then it passes the message on. A
// control with no saved procedure still makes the request, but nothing is called after it.
TEST_F(OptionsStepsSequence, AControlFindsItsSlotAsksForViewOnFocusThenCallsItsProcedure) {
    CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
    ASSERT_TRUE(recorder.active());
    Create(recorder);
    const HWND path = Item(7200);
    const HWND label = Item(1030); // no slot
    struct FocusCase {
        const char* what;
        HWND control;
        UINT message;
        std::vector<std::string> calls;
    };
    const FocusCase cases[] = {
        {"focus",
         path,
         WM_SETFOCUS,
         {"GetWindowLongW(#7200, GWL_ID)", "GetParent(#7200) = page",
          "PostMessageW(page, UM_ENSUREVISIBLE, " + Number(path) + ", 0)",
          "CallWindowProcW(Edit proc, #7200, WM_SETFOCUS, 0, 0)"}},
        {"another message",
         path,
         WM_GETDLGCODE,
         {"GetWindowLongW(#7200, GWL_ID)",
          "CallWindowProcW(Edit proc, #7200, WM_GETDLGCODE, 0, 0)"}},
        {"no slot",
         label,
         WM_SETFOCUS,
         {"GetWindowLongW(#1030, GWL_ID)", "GetParent(#1030) = page",
          "PostMessageW(page, UM_ENSUREVISIBLE, " + Number(label) + ", 0)"}},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.what);
        Since(recorder);
        // Called directly and not through SendMessageW, so that the label, which has no slot, goes
        // through it as well.
        OptionControlProc(c.control, c.message, 0, 0);
        EXPECT_TRUE(SequenceIs(Since(recorder), c.calls));
    }
}

// --- activation and the size change's input panel

TEST_F(OptionsStepsSequence, ASizeChangeFollowsTheFocusFromAPanelSeenUpUntilActivation) {
    // The page remembers that it has seen the panel up. From then on a size change brings the
    // focused control into view, even after the panel has gone down, and activation in either
    // direction ends this.
    CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
    ASSERT_TRUE(recorder.active());
    Create(recorder);
    SetFocus(Item(7200));
    const HWND focus = GetFocus();
    // The field may not get the focus, as the sheet is never shown. The expected lines take what
    // GetFocus gives, so the test holds in both cases, with 0 as the posted handle when there is
    // none.
    const std::string focused =
        "GetFocus() = " + std::string(focus == Item(7200) ? "#7200" : "null");
    const std::string posted = "PostMessageW(page, UM_ENSUREVISIBLE, " + Number(focus) + ", 0)";
    // From the panel's query on: what comes before it is the size change's other table.
    auto sized = [&]() {
        Since(recorder);
        EXPECT_FALSE(VTOptPageProc(page_, WM_SIZE, 0, MAKELPARAM(240, 300)));
        const std::vector<std::string> calls = TopLevel(Since(recorder));
        const size_t asked =
            static_cast<size_t>(std::find_if(calls.begin(), calls.end(),
                                             [](const std::string& line) {
                                                 return line.rfind("SipGetInfo(", 0) == 0;
                                             }) -
                                calls.begin());
        EXPECT_NE(calls.size(), asked);
        EXPECT_LT(0u, asked);
        // The lambda returns a value, so it cannot use the ASSERT macros, which return nothing.
        // This guard keeps the index below from running off either end of the list.
        if (asked == 0 || asked >= calls.size())
            return std::vector<std::string>{};
        // After the scroll items' move to 0, the last of them.
        EXPECT_EQ(0u, calls[asked - 1].rfind("SetWindowPos(#1021, null, ", 0)) << calls[asked - 1];
        return std::vector<std::string>(calls.begin() + static_cast<long>(asked), calls.end());
    };
    const std::string down = "SipGetInfo(48) = flags 0x0";
    const std::string up = "SipGetInfo(48) = flags 0x1";
    EXPECT_TRUE(SequenceIs(sized(), {down}));
    CoreStub_SetSip(SIPF_ON, nullptr, nullptr);
    EXPECT_TRUE(SequenceIs(sized(), {up, focused, posted}));
    // The panel is down here, as in the first size change, but it has been seen up since, so the
    // focus is still followed.
    CoreStub_SetSip(0, nullptr, nullptr);
    EXPECT_TRUE(SequenceIs(sized(), {down, focused, posted}));
    Since(recorder);
    // Losing activation makes no call, yet it clears the memory of the panel, as the next size
    // change shows.
    EXPECT_FALSE(VTOptPageProc(page_, WM_ACTIVATE, WA_INACTIVE, 0));
    EXPECT_TRUE(SequenceIs(Since(recorder), std::vector<std::string>{}));
    EXPECT_TRUE(SequenceIs(sized(), {down}));

    CoreStub_SetSip(SIPF_ON, nullptr, nullptr);
    EXPECT_TRUE(SequenceIs(sized(), {up, focused, posted}));
    CoreStub_SetSip(0, nullptr, nullptr);
    EXPECT_FALSE(VTOptPageProc(page_, WM_ACTIVATE, WA_ACTIVE, 0));
    // The page is the sheet's only child here and its class is not Static, so the search for a
    // title goes on to the next window and ends without one. The done button is shown all the
    // same.
    EXPECT_TRUE(
        SequenceIs(TopLevel(Since(recorder)),
                   {"GetParent(page) = sheet", "GetWindow(sheet, GW_CHILD) = page",
                    R"(GetClassNameW(page, 260) = "#32770")", "GetWindow(page, GW_HWNDNEXT) = null",
                    "SHDoneButton(sheet, SHDB_SHOW)"}));
    EXPECT_TRUE(SequenceIs(sized(), {down}));
}

// --- the reads a font is made from

TEST(FontSequence, AContextsFontIsReadThenMadeWithTheSizeWeightAndFace) {
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    // The italic, the fixed pitch and the face are there to show what is carried over from the
    // context's font: pitch 49 is FIXED_PITCH, 1, with FF_MODERN, 48. The height of 10 is there to
    // be replaced by 20.
    LOGFONTW base = {};
    base.lfHeight = 10;
    base.lfWeight = FW_NORMAL;
    base.lfItalic = TRUE;
    base.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    wcscpy(base.lfFaceName, L"Courier New");
    const HFONT font = CreateFontIndirectW(&base);
    const HGDIOBJ previous = SelectObject(dc, font);
    // Deleted at once, so the handle no longer names a context: no font can be read from it, and
    // none must be made.
    const HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    struct FontCase {
        const char* what;
        HDC dc;
        const wchar_t* face;
        LONG weight;
        std::vector<std::string> calls;
    };
    // The weight is ORed into the context's: 400 | 700 is 956, and 400 | 0 stays 400. A null
    // context is allowed and starts from an empty description, so the weight is 700 alone and the
    // pitch 0. A context that gives no font ends the work after the first call.
    const FontCase cases[] = {
        {"a context's font",
         dc,
         nullptr,
         FW_BOLD,
         {"GetCurrentObject(dc, OBJ_FONT) = font", "GetObjectW(font, 92) = 92",
          "CreateFontIndirectW(height 20, weight 956, italic 1, underline 0, strike-out 0, "
          "charset 1, out 0, clip 0, quality 5, pitch 49, \"Courier New\") = g1"}},
        {"a face over the context's",
         dc,
         L"Tahoma",
         0,
         {"GetCurrentObject(dc, OBJ_FONT) = font", "GetObjectW(font, 92) = 92",
          "CreateFontIndirectW(height 20, weight 400, italic 1, underline 0, strike-out 0, "
          "charset 1, out 0, clip 0, quality 5, pitch 49, \"Tahoma\") = g2"}},
        {"no context",
         nullptr,
         nullptr,
         FW_BOLD,
         {"CreateFontIndirectW(height 20, weight 700, charset 1, out 0, clip 0, quality 5, "
          "pitch 0, \"\") = g3"}},
        {"a context gone", gone, nullptr, FW_BOLD, {"GetCurrentObject(gone, OBJ_FONT) = null"}},
    };
    // The quality is decided at its first use and then kept, so asking for it here leaves that
    // decision out of the recorded lines.
    GetFontQuality();
    CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kPaint | CallRecorder::kMade);
    ASSERT_TRUE(recorder.active());
    recorder.name(dc, "dc");
    recorder.name(gone, "gone");
    recorder.name(font, "font");
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.what);
        const CallRecorder::Mark from = recorder.mark();
        const HFONT made = CreateUIFont(c.dc, c.face, 20, c.weight);
        EXPECT_EQ(c.dc != gone, made != nullptr);
        EXPECT_TRUE(SequenceIs(recorder.since(from), c.calls));
        if (made != nullptr)
            DeleteObject(made);
    }
    // The font must be out of the context before it is deleted, so the previous one is selected
    // again first.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}

} // namespace
