// The pages' steps, in order, against tables: a relayout from a second template (one template
// read, one deferred-position block, each item found, converted, queued and refreshed), the
// sheet's title line, and the options page's initialisation and size change (its scroll items
// and subclassed controls, each in their order).
#include "options_ui/options_page.h"
#include "settings/library.h"
#include "ui_shared/page_routines.h"

#include "call_recorder.h"
#include "language.h"
#include "library_state.h"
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

// --- the relayout, on the test's own templates

class RelayoutSequence : public ::testing::Test {
  protected:
    void SetUp() override {
        page_ =
            CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100), nullptr, Page, 0);
        ASSERT_NE(nullptr, page_);
    }
    void TearDown() override { DestroyWindow(page_); }
    static INT_PTR CALLBACK Page(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

    // The item's rectangle as the page's pixels.
    std::string Pixels(int x, int y, int cx, int cy) const {
        RECT r = {x, y, x + cx, y + cy};
        MapDialogRect(page_, &r);
        return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
               std::to_string(r.right - r.left) + ", " + std::to_string(r.bottom - r.top);
    }

    HWND page_ = nullptr;
};

TEST_F(RelayoutSequence, OneTemplateReadOneBlockEachItemFoundConvertedQueuedAndRefreshed) {
    SendDlgItemMessageW(page_, 12, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
    SendDlgItemMessageW(page_, 12, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"two"));
    SendDlgItemMessageW(page_, 12, CB_SETCURSEL, 1, 0);
    const std::vector<std::string> expected = {
        "FindResourceW(test, 101, 5) = found",
        "LoadResource(test) = loaded",
        "BeginDeferWindowPos(5) = b1",
        "GetDlgItem(page, 10) = #10",
        "MapDialogRect(page, 40 50 100 62)",
        "DeferWindowPos(b1, #10, null, " + Pixels(40, 50, 60, 12) + ", SWP_NOZORDER) = b1",
        R"(SetDlgItemTextW(page, 10, "Template caption"))",
        "GetDlgItem(page, 11) = #11",
        "MapDialogRect(page, 20 4 90 18)",
        "DeferWindowPos(b1, #11, null, " + Pixels(20, 4, 70, 14) + ", SWP_NOZORDER) = b1",
        "GetDlgItem(page, 12) = #12",
        "MapDialogRect(page, 90 30 140 90)",
        "DeferWindowPos(b1, #12, null, " + Pixels(90, 30, 50, 60) + ", SWP_NOZORDER) = b1",
        "SendDlgItemMessageW(page, 12, CB_GETCURSEL, 0, 0)",
        "SendDlgItemMessageW(page, 12, CB_SETCURSEL, 1, 0)",
        "GetDlgItem(page, 13) = #13",
        "MapDialogRect(page, 90 60 140 90)",
        "DeferWindowPos(b1, #13, null, " + Pixels(90, 60, 50, 30) + ", SWP_NOZORDER) = b1",
        "SendDlgItemMessageW(page, 13, LB_GETCURSEL, 0, 0)",
        "GetDlgItem(page, 14) = #14",
        "MapDialogRect(page, 2 2 32 10)",
        "DeferWindowPos(b1, #14, null, " + Pixels(2, 2, 30, 8) + ", SWP_NOZORDER) = b1",
        R"(SetDlgItemTextW(page, 14, "Other label"))",
        "EndDeferWindowPos(b1)"};
    HWND controls[5];
    for (int id = 10; id <= 14; ++id)
        controls[id - 10] = GetDlgItem(page_, id);
    CallRecorder recorder(GetModuleHandleW(nullptr),
                          CallRecorder::kSheet | CallRecorder::kDialog | CallRecorder::kLayout);
    ASSERT_TRUE(recorder.active());
    recorder.name(GetModuleHandleW(nullptr), "test");
    recorder.name(page_, "page");
    for (int id = 10; id <= 14; ++id)
        recorder.name(controls[id - 10], "#" + std::to_string(id));
    EXPECT_TRUE(RelayoutFromTemplate(GetModuleHandleW(nullptr), page_, 101));
    EXPECT_TRUE(SequenceIs(TopLevel(recorder.calls()), expected));
}

TEST_F(RelayoutSequence, AMissingTemplateIsLookedForAndNothingMoves) {
    CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kSheet | CallRecorder::kLayout);
    ASSERT_TRUE(recorder.active());
    recorder.name(GetModuleHandleW(nullptr), "test");
    EXPECT_FALSE(RelayoutFromTemplate(GetModuleHandleW(nullptr), page_, 999));
    EXPECT_TRUE(SequenceIs(recorder.calls(), {"FindResourceW(test, 999, 5) = null"}));
}

// --- the sheet's title line

TEST(SheetTitleSequence, TheFirstStaticChildTakesTheTitleThenTheDoneButtonShows) {
    const HINSTANCE self = GetModuleHandleW(nullptr);
    testing_support::ResetLibraryState(self);
    const HWND sheet = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 200, nullptr,
                                       nullptr, self, nullptr);
    const HWND button =
        CreateWindowExW(0, L"Button", L"", WS_CHILD, 0, 0, 10, 10, sheet, nullptr, self, nullptr);
    const HWND title =
        CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, sheet, nullptr, self, nullptr);
    const HWND page =
        CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, sheet, nullptr, self, nullptr);
    // The walk from the sheet's first child to the first static one, which is NAME.
    const auto titles = [&](HWND first, const char* name) {
        CallRecorder recorder(self,
                              CallRecorder::kSheet | CallRecorder::kPaint | CallRecorder::kLayout);
        ASSERT_TRUE(recorder.active());
        recorder.name(self, "res");
        recorder.name(sheet, "sheet");
        recorder.name(button, "button");
        recorder.name(first, name);
        recorder.name(page, "page");
        SetSheetTitle(page, 500);
        const std::string n = name;
        EXPECT_TRUE(SequenceIs(
            TopLevel(recorder.calls()),
            {"GetParent(page) = sheet", "GetWindow(sheet, GW_CHILD) = button",
             R"(GetClassNameW(button, 260) = "Button")", "GetWindow(button, GW_HWNDNEXT) = " + n,
             "GetClassNameW(" + n + R"(, 260) = "Static")", "LoadStringW(res, 500, 260)",
             "SetWindowTextW(" + n + R"(, "Title for the test"))",
             "SHDoneButton(sheet, SHDB_SHOW)"}));
    };
    titles(title, "title");
    DestroyWindow(title);
    titles(page, "page");
    DestroyWindow(sheet);
}

// --- the options page

constexpr unsigned kPageFamilies =
    CallRecorder::kSheet | CallRecorder::kDialog | CallRecorder::kLayout;

class OptionsPageSequence : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        testing_support::ResetLibraryState();
        // Bound before any recording starts, as it is by the time a page opens.
        testing_support::LanguageModule();
        parent_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        record_.bShowCallTime = TRUE;
        record_.bAcceptVideoCallMuteVideo = TRUE;
        record_.MuteVideo = 2; // the picture, without a path
        record_.ViewMode = 1;
    }
    void TearDown() override {
        DestroyWindow(parent_);
        RegistryTest::TearDown();
    }
    void Create() {
        sheetPage_.dwSize = sizeof sheetPage_;
        sheetPage_.lParam = reinterpret_cast<LPARAM>(&record_);
        page_ = CreateDialogParamW(testing_support::LanguageModule(),
                                   MAKEINTRESOURCEW(IDD_OPTIONS_WIDE), parent_, VTOptPageProc,
                                   reinterpret_cast<LPARAM>(&sheetPage_));
        ASSERT_NE(nullptr, page_);
    }

    HWND parent_ = nullptr, page_ = nullptr;
    VTOptSetting record_ = {};
    PROPSHEETPAGEW sheetPage_ = {};
};

std::vector<std::string> ListItems(const char* list, std::initializer_list<int> strings) {
    std::vector<std::string> calls;
    int position = 0;
    for (int id : strings) {
        calls.push_back("LoadStringW(res, " + std::to_string(id) + ", 128)");
        calls.push_back("SendMessageW(" + std::string(list) + ", CB_INSERTSTRING, " +
                        std::to_string(position++) + ", ptr)");
    }
    return calls;
}

TEST_F(OptionsPageSequence, InitialisationFillsTicksEnablesThenSubclassesInSlotOrder) {
    struct InitCase {
        const char* what;
        BOOL keepTemplateFonts;
        std::vector<std::string> fonts;
    };
    const InitCase cases[] = {
        {"the template's fonts", TRUE, {}},
        {"the labels' font",
         FALSE,
         {"GetDC(page) = d1", "ReleaseDC(page, d1)", "SendMessageW(#1030, WM_SETFONT, ptr, 1)",
          "SendMessageW(#1032, WM_SETFONT, ptr, 1)", "SendMessageW(#1033, WM_SETFONT, ptr, 1)",
          "SendMessageW(#1034, WM_SETFONT, ptr, 1)", "SendMessageW(#1035, WM_SETFONT, ptr, 1)"}},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_bDBMUI = c.keepTemplateFonts;
        std::vector<std::string> expected = c.fonts;
        for (const auto& part :
             {ListItems("#1040", {7442, 7401, 7402, 7403}),
              std::vector<std::string>{"SendMessageW(#1040, CB_SETCURSEL, 2, 0)"},
              ListItems("#1041", {7407, 7406, 7405, 7404}),
              std::vector<std::string>{
                  "SendMessageW(#1041, CB_SETCURSEL, 1, 0)",
                  "SendMessageW(#1020, BM_SETCHECK, BST_CHECKED, 0)",
                  "SendMessageW(#7204, BM_SETCHECK, BST_CHECKED, 0)",
                  "SendMessageW(#1022, BM_SETCHECK, BST_CHECKED, 0)", "EnableWindow(#7200, TRUE)",
                  "EnableWindow(#7201, TRUE)", "SendMessageW(#1040, CB_SETCURSEL, 3, 0)",
                  "SetWindowLongW(#1040, GWL_WNDPROC, OptionControlProc) = ComboBox proc",
                  "SetWindowLongW(#7200, GWL_WNDPROC, OptionControlProc) = Edit proc",
                  "SetWindowLongW(#7201, GWL_WNDPROC, OptionControlProc) = Button proc",
                  "SetWindowLongW(#1041, GWL_WNDPROC, OptionControlProc) = ComboBox proc",
                  "SetWindowLongW(#7204, GWL_WNDPROC, OptionControlProc) = Button proc",
                  "SetWindowLongW(#1022, GWL_WNDPROC, OptionControlProc) = Button proc",
                  "SetWindowLongW(#1023, GWL_WNDPROC, OptionControlProc) = Button proc",
                  "SetWindowLongW(#1020, GWL_WNDPROC, OptionControlProc) = Button proc",
                  "SetWindowLongW(#1021, GWL_WNDPROC, OptionControlProc) = Button proc"}})
            expected.insert(expected.end(), part.begin(), part.end());
        std::vector<std::string> calls;
        {
            CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
            ASSERT_TRUE(recorder.active());
            recorder.name(testing_support::LanguageModule(), "res");
            recorder.name(reinterpret_cast<const void*>(&OptionControlProc), "OptionControlProc");
            const WindowNames names(recorder);
            Create();
            // How often a control is looked up is the page's own affair; each call names it.
            calls = PageCalls(recorder.calls());
        }
        EXPECT_TRUE(SequenceIs(calls, expected));
        DestroyWindow(page_);
    }
}

TEST_F(OptionsPageSequence, ASizeChangeRecordsAndMovesTheScrollItemsInTheirOrder) {
    g_bDBMUI = TRUE;
    CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
    ASSERT_TRUE(recorder.active());
    recorder.name(testing_support::LanguageModule(), "res");
    const WindowNames names(recorder);
    Create();
    const CallRecorder::Mark init = recorder.mark();
    VTOptPageProc(page_, WM_SIZE, 0, MAKELPARAM(240, 300));
    const std::vector<std::string> calls = recorder.since(init);
    // The template for a screen taller than wide, read once.
    const auto found = std::find_if(calls.begin(), calls.end(), [](const std::string& line) {
        return line.rfind("FindResourceW(", 0) == 0;
    });
    ASSERT_NE(calls.end(), found);
    EXPECT_EQ("FindResourceW(res, 7303, 5) = found", *found);
    EXPECT_EQ(1, std::count_if(calls.begin(), calls.end(), [](const std::string& line) {
                  return line.rfind("FindResourceW(", 0) == 0;
              }));
    EXPECT_EQ(1, std::count_if(calls.begin(), calls.end(), [](const std::string& line) {
                  return line.rfind("BeginDeferWindowPos(", 0) == 0;
              }));
    const char* const scrollOrder[] = {"#1030", "#1040", "#7200", "#7201", "#1032",
                                       "#1041", "#1033", "#7204", "#1022", "#1023",
                                       "#1034", "#1020", "#1021"};
    // After the relayout: the page's height, each scroll item's rectangle in turn, the first
    // one's offset, the scroll bar, and each item moved in turn.
    std::vector<std::string> expected = {"GetWindowRect(page"};
    for (const char* item : scrollOrder)
        expected.push_back(std::string("GetWindowRect(") + item);
    expected.insert(expected.end(), {"ScreenToClient(page", "SetScrollInfo(page"});
    for (const char* item : scrollOrder)
        expected.push_back(std::string("SetWindowPos(") + item);
    std::vector<std::string> steps;
    std::string scrollBar;
    const auto ended = std::find(calls.begin(), calls.end(), "EndDeferWindowPos(b1)");
    ASSERT_NE(calls.end(), ended);
    for (const std::string& line : TopLevel({ended + 1, calls.end()}, "GetDlgItem")) {
        steps.push_back(line.substr(0, line.find_first_of(",)")));
        if (line.rfind("SetScrollInfo(", 0) == 0)
            scrollBar = line;
        if (line.rfind("SetWindowPos(", 0) == 0) {
            EXPECT_NE(std::string::npos,
                      line.find(", 0, 0, SWP_NOSIZE|SWP_NOZORDER|SWP_NOACTIVATE)"))
                << line;
        }
    }
    EXPECT_TRUE(SequenceIs(steps, expected));
    // Range, page and position set together, from 0 to the last item's bottom, at 0.
    EXPECT_EQ(0u,
              scrollBar.rfind("SetScrollInfo(page, SB_VERT, 28, SIF_RANGE|SIF_PAGE|SIF_POS, 0 ", 0))
        << scrollBar;
    EXPECT_NE(std::string::npos, scrollBar.find(", pos 0, redraw)")) << scrollBar;
    DestroyWindow(page_);
}

} // namespace
