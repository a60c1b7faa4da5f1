// The services and forwarding pages' steps, call by call, against tables: on the services page
// its font and its one entry, and the opening of the selected service (the query, then the
// forwarding sheet unless the query was given up); on the forwarding page the title painter
// installed, the fonts, the shell's set-up, the delay list, the numbers, the boxes, what is enabled
// for the all-calls and no-answer conditions, the number limits; and its commit, with and without a
// change.
#include "forwarding/forwarding_page.h"
#include "forwarding/record.h"
#include "forwarding/service_bridge.h"
#include "forwarding/service_dialogs.h"
#include "forwarding/services_page.h"
#include "settings/library.h"
#include "ui_shared/sheet_common.h"
#include "ui_shared/title_painter.h"

#include "call_recorder.h"
#include "language.h"
#include "library_state.h"
#include "qexstub.h"
#include "registry_fixture.h"
#include "ui_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

struct InitCase {
    const char* what;
    BOOL keepTemplateFonts;
    BOOL active[kConditionCount];
    int noReplyIndex;
    int shownIndex;
    std::vector<std::string> fonts;
    std::vector<std::string> enabling;
};

std::vector<std::string> Enable(std::initializer_list<const char*> ids, bool enable) {
    std::vector<std::string> calls;
    for (const char* id : ids)
        calls.push_back(std::string("EnableWindow(#") + id + (enable ? ", TRUE)" : ", FALSE)"));
    return calls;
}

constexpr unsigned kPageFamilies =
    CallRecorder::kSheet | CallRecorder::kDialog | CallRecorder::kLayout;

class ForwardingPageSequence : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        testing_support::ResetLibraryState();
        // Bound before any recording starts, as it is by the time a page opens.
        testing_support::LanguageModule();
        parent_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent_);
        RegistryTest::TearDown();
    }

    HWND parent_ = nullptr;
};

TEST_F(ForwardingPageSequence, InitialisationStepsInItsOrder) {
    const InitCase cases[] = {
        {"template fonts, all calls and no answer active, no delay reported",
         TRUE,
         {TRUE, TRUE, FALSE, FALSE},
         -1,
         3,
         {},
         Join({Enable({"1021", "1051", "7208", "7207", "1022", "1023", "1052", "1053"}, false),
               {"SendMessageW(#1021, BM_SETCHECK, BST_UNCHECKED, 0)",
                "SendMessageW(#1022, BM_SETCHECK, BST_UNCHECKED, 0)",
                "SendMessageW(#1023, BM_SETCHECK, BST_UNCHECKED, 0)"},
               Enable({"7208", "7207"}, true)})},
        {"the page font, unavailable and busy active",
         FALSE,
         {FALSE, FALSE, TRUE, TRUE},
         2,
         2,
         {"GetDC(page) = d1", "ReleaseDC(page, d1)", "SendMessageW(#1030, WM_SETFONT, ptr, 1)",
          "SendMessageW(#1020, WM_SETFONT, ptr, 1)", "SendMessageW(#1031, WM_SETFONT, ptr, 1)",
          "SendMessageW(#1021, WM_SETFONT, ptr, 1)", "SendMessageW(#7208, WM_SETFONT, ptr, 1)",
          "SendMessageW(#1022, WM_SETFONT, ptr, 1)", "SendMessageW(#1023, WM_SETFONT, ptr, 1)"},
         Join({Enable({"1021", "1051", "1022", "1023", "1052", "1053"}, true),
               Enable({"7208", "7207"}, false)})},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ResetLibraryState();
        g_bDBMUI = c.keepTemplateFonts;
        VideoForwardingRecord queried = {};
        const wchar_t* numbers[] = {L"1", L"2", L"3", L"4"};
        for (int i = 0; i < kConditionCount; ++i) {
            wcscpy(queried.szNumber[i], numbers[i]);
            queried.bActive[i] = c.active[i];
        }
        queried.nNoReplyIndex = c.noReplyIndex;
        PROPSHEETPAGEW sheetPage = {};
        sheetPage.dwSize = sizeof sheetPage;
        sheetPage.lParam = reinterpret_cast<LPARAM>(&queried);

        std::vector<std::string> expected = {
            "GetWindowLongW(#7202, GWL_WNDPROC)",
            "SetWindowLongW(#7202, GWL_WNDPROC, TitleStaticProc) = Static proc"};
        // The desktop sheet's Done button stands in for the one SHInitDialog gives the handset.
        expected =
            Join({expected,
                  c.fonts,
                  {"SHInitDialog(page, mask 1, flags 0x25)", "SHDoneButton(sheet, SHDB_SHOW)"}});
        expected.push_back("LoadStringW(res, 7438, 64)");
        for (int i = 0; i < 6; ++i)
            expected.push_back("SendMessageW(#7207, CB_INSERTSTRING, " + std::to_string(i) +
                               ", ptr)");
        expected.push_back("SendMessageW(#7207, CB_SETCURSEL, " + std::to_string(c.shownIndex) +
                           ", 0)");
        for (int i = 0; i < kConditionCount; ++i)
            expected.push_back("SetWindowTextW(#" + std::to_string(1050 + i) + ", \"" +
                               std::to_string(i + 1) + "\")");
        for (int i = 0; i < kConditionCount; ++i)
            expected.push_back("SendMessageW(#" + std::to_string(1020 + i) + ", BM_SETCHECK, " +
                               (c.active[i] ? "BST_CHECKED" : "BST_UNCHECKED") + ", 0)");
        expected = Join({expected, c.enabling});
        for (int i = 0; i < kConditionCount; ++i)
            expected.push_back("SendMessageW(#" + std::to_string(1050 + i) +
                               ", EM_LIMITTEXT, 64, 0)");

        std::vector<std::string> calls;
        HWND page = nullptr;
        {
            CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
            ASSERT_TRUE(recorder.active());
            recorder.name(testing_support::LanguageModule(), "res");
            recorder.name(reinterpret_cast<const void*>(&TitleStaticProc), "TitleStaticProc");
            recorder.name(parent_, "sheet");
            const WindowNames names(recorder);
            page = CreateDialogParamW(testing_support::LanguageModule(),
                                      MAKEINTRESOURCEW(IDD_FORWARDING_PAGE), parent_,
                                      ForwardingPageProc, reinterpret_cast<LPARAM>(&sheetPage));
            ASSERT_NE(nullptr, page);
            calls = PageCalls(recorder.calls());
        }
        EXPECT_TRUE(SequenceIs(calls, expected));
        EXPECT_EQ(c.shownIndex, queried.nNoReplyIndex) << "kept in the queried record";
        EXPECT_EQ(c.keepTemplateFonts ? 400 : 600, g_PageTheme.nTitleWeight);
        DestroyWindow(page);
    }
}

TEST_F(ForwardingPageSequence, TheServicesPageSetsItsFontThenInsertsItsOneEntry) {
    const struct {
        const char* what;
        BOOL keepTemplateFonts;
        std::vector<std::string> expected;
    } cases[] = {
        {"the template's font",
         TRUE,
         {"LoadStringW(res, 7408, 64)", "SendMessageW(#7206, LB_INSERTSTRING, 0, ptr)"}},
        {"the page font",
         FALSE,
         {"GetDC(page) = d1", "ReleaseDC(page, d1)", "SendMessageW(#1030, WM_SETFONT, ptr, 1)",
          "LoadStringW(res, 7408, 64)", "SendMessageW(#7206, LB_INSERTSTRING, 0, ptr)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_bDBMUI = c.keepTemplateFonts;
        std::vector<std::string> calls;
        HWND page = nullptr;
        {
            CallRecorder recorder(GetModuleHandleW(nullptr), kPageFamilies);
            ASSERT_TRUE(recorder.active());
            recorder.name(testing_support::LanguageModule(), "res");
            const WindowNames names(recorder);
            page = CreateDialogParamW(testing_support::LanguageModule(),
                                      MAKEINTRESOURCEW(IDD_SERVICES_WIDE), parent_,
                                      VideoServicesPageProc, 0);
            ASSERT_NE(nullptr, page);
            calls = PageCalls(recorder.calls());
        }
        EXPECT_TRUE(SequenceIs(calls, c.expected));
        DestroyWindow(page);
    }
}

TEST_F(ForwardingPageSequence, ACommitStoresTheStatusAndEndsOrSendsTheFilteredChange) {
    QexStub_Reset();
    QexStub_SetDelay(30);
    g_bDBMUI = TRUE;
    const struct {
        const char* what;
        const wchar_t* typedBusy; // typed over the queried "4"
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing changed",
         L"4",
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegSetValueExW(k2, "callforwarding", REG_DWORD, 4, 1))", "RegCloseKey(k2)",
          "RegCloseKey(k1)", "EndDialog(page, 0)"}},
        {"the busy number changed, typed with a blank and a capital P",
         L"4-4 P",
         {"FindResourceW(res, 7311, 5) = found",
          "LoadResource(res) = loaded",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)",
          R"(RegCreateKeyExW(k1, "VideoService") = k2)",
          R"(RegSetValueExW(k2, "stbusy", REG_SZ, 6, "44"))",
          "RegCloseKey(k2)",
          "RegCloseKey(k1)",
          "RegFlushKey(HKLM)",
          R"(LoadLibraryW("QEX3GVT.dll") = m1)",
          R"(GetProcAddress(m1, "QEX3GVT_SSCancel") = found)",
          R"(GetProcAddress(m1, "QEX3GVT_GetCF") = found)",
          R"(GetProcAddress(m1, "QEX3GVT_SetCF") = found)",
          R"(GetProcAddress(m1, "QEX3GVT_GetVersion") = found)",
          R"(QEX3GVT_SetCF(dialog, 1135, [0 1 "1"] [1 0 "44"] [0 0 "2"] 20 [0 0 "3"]))",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k3)",
          R"(RegCreateKeyExW(k3, "Phone") = k4)",
          R"(RegSetValueExW(k4, "callforwarding", REG_DWORD, 4, 1))",
          "RegCloseKey(k4)",
          "RegCloseKey(k3)",
          "EndDialog(dialog, 1)",
          "EndDialog(page, 1)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VideoForwardingRecord queried = {};
        const wchar_t* numbers[] = {L"1", L"2", L"3", L"4"};
        for (int i = 0; i < kConditionCount; ++i)
            wcscpy(queried.szNumber[i], numbers[i]);
        queried.bActive[kAllCalls] = TRUE;
        queried.nNoReplyIndex = 3;
        PROPSHEETPAGEW sheetPage = {};
        sheetPage.dwSize = sizeof sheetPage;
        sheetPage.lParam = reinterpret_cast<LPARAM>(&queried);
        UnloadServiceModule();
        std::vector<std::string> calls;
        {
            CallRecorder recorder(GetModuleHandleW(nullptr),
                                  CallRecorder::kRegistry | CallRecorder::kLoader | kPageFamilies);
            ASSERT_TRUE(recorder.active());
            recorder.name(testing_support::LanguageModule(), "res");
            recorder.name(parent_, "sheet");
            const WindowNames names(recorder);
            const HWND page = CreateDialogParamW(
                testing_support::LanguageModule(), MAKEINTRESOURCEW(IDD_FORWARDING_PAGE), parent_,
                ForwardingPageProc, reinterpret_cast<LPARAM>(&sheetPage));
            ASSERT_NE(nullptr, page);
            SetDlgItemTextW(page, IDC_CONDITION_NUMBER + kBusy, c.typedBusy);
            const CallRecorder::Mark opened = recorder.mark();
            ForwardingPageProc(page, WM_COMMAND, IDOK, 0);
            const std::vector<std::string> all = PageCalls(recorder.since(opened));
            // From the commit on: the fields are read in an order of the page's own, and the
            // update dialog's centring is its own table's.
            for (const std::string& line : all) {
                if (line.find(", BM_GETCHECK, 0, 0)") != std::string::npos ||
                    line.find(", CB_GETCURSEL, 0, 0)") != std::string::npos ||
                    line.rfind("GetSystemMetrics(", 0) == 0 ||
                    line.rfind("GetWindowRect(", 0) == 0 || line.rfind("MoveWindow(", 0) == 0)
                    continue;
                calls.push_back(line);
            }
            DestroyWindow(page);
        }
        // The desktop sheet is ended with the page.
        EXPECT_TRUE(
            SequenceIs(calls, Join({c.expected,
                                    {"SendMessageW(sheet, WM_SETREDRAW, 0, 0)",
                                     "PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0)"}})));
        ASSERT_TRUE(QexStub_WaitIdle(uitest::kWaitMs));
    }
    UnloadServiceModule();
}

TEST_F(ForwardingPageSequence, OpeningCallForwardingQueriesThenShowsTheSheetUnlessGivenUp) {
    const std::vector<std::string> query = {
        "FindResourceW(res, 7310, 5) = found",
        "LoadResource(res) = loaded",
        R"(LoadLibraryW("QEX3GVT.dll") = m1)",
        R"(GetProcAddress(m1, "QEX3GVT_SSCancel") = found)",
        R"(GetProcAddress(m1, "QEX3GVT_GetCF") = found)",
        R"(GetProcAddress(m1, "QEX3GVT_SetCF") = found)",
        R"(GetProcAddress(m1, "QEX3GVT_GetVersion") = found)",
        R"(QEX3GVT_GetCF(dialog, 1135, [1 0 ""] [1 0 ""] [1 0 ""] 0 [1 0 ""]))"};
    const std::vector<std::string> cacheRead = {
        R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)",
        R"(RegCreateKeyExW(k1, "VideoService") = k2)",
        R"(RegQueryValueExW(k2, "stbusy", 259) = 2)",
        R"(RegQueryValueExW(k2, "stAllCall", 259) = 2)",
        R"(RegQueryValueExW(k2, "stNoAns", 259) = 2)",
        R"(RegQueryValueExW(k2, "stUnavailiable", 259) = 2)",
        "RegCloseKey(k2)",
        "RegCloseKey(k1)"};
    const struct {
        const char* what;
        bool selected;
        UINT failing;
        std::vector<std::string> expected;
    } cases[] = {
        {"nothing selected", false, 0, {"SendMessageW(#7206, LB_GETCURSEL, 0, 0)"}},
        {"call forwarding answered", true, 0,
         Join({{"SendMessageW(#7206, LB_GETCURSEL, 0, 0)"},
               query,
               cacheRead,
               // The desktop build opens no sheet whose page template it cannot load.
               {"EndDialog(dialog, 1)", "FindResourceW(res, 7306, 5) = found",
                "LoadResource(res) = loaded",
                "PropertySheetW(40, 0x108, page, res, \"\", 1 pages from 0, "
                "ForwardingSheetCallback) = 0"}})},
        {"call forwarding failing and given up", true, 1,
         Join({{"SendMessageW(#7206, LB_GETCURSEL, 0, 0)"},
               query,
               {"MessageBoxW(dialog, 53) = 2", "EndDialog(dialog, 1)"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QexStub_Reset();
        QexStub_SetDelay(30);
        QexStub_SetFailNext(c.failing);
        g_QueryRequest = {};
        testing_support::ResetLibraryState();
        g_bDBMUI = TRUE;
        UnloadServiceModule();
        std::vector<std::string> calls;
        std::vector<std::string> recorded;
        {
            CallRecorder recorder(GetModuleHandleW(nullptr),
                                  CallRecorder::kRegistry | CallRecorder::kLoader | kPageFamilies);
            ASSERT_TRUE(recorder.active());
            recorder.name(testing_support::LanguageModule(), "res");
            recorder.name(reinterpret_cast<const void*>(&ForwardingSheetCallback),
                          "ForwardingSheetCallback");
            recorder.name(reinterpret_cast<const void*>(&ForwardingPageProc), "ForwardingPageProc");
            recorder.setSheetResult(0);
            recorder.answerBoxes({IDCANCEL});
            const WindowNames names(recorder);
            const HWND page = CreateDialogParamW(testing_support::LanguageModule(),
                                                 MAKEINTRESOURCEW(IDD_SERVICES_WIDE), parent_,
                                                 VideoServicesPageProc, 0);
            ASSERT_NE(nullptr, page);
            if (c.selected)
                SendDlgItemMessageW(page, IDC_SERVICES_LIST, LB_SETCURSEL, 0, 0);
            const CallRecorder::Mark opened = recorder.mark();
            VideoServicesPageProc(page, WM_COMMAND, IDC_SERVICES_OPEN, 0);
            recorded = recorder.since(opened);
            // The query dialog's centring and its box's strings are its own table's.
            for (const std::string& line : PageCalls(recorded)) {
                if (line.rfind("GetSystemMetrics(", 0) == 0 ||
                    line.rfind("GetWindowRect(", 0) == 0 || line.rfind("MoveWindow(", 0) == 0 ||
                    line.rfind("LoadStringW(", 0) == 0)
                    continue;
                calls.push_back(line);
            }
            DestroyWindow(page);
        }
        EXPECT_TRUE(SequenceIs(calls, c.expected));
        // The sheet's one page, with the queried record.
        const auto sheet = std::find_if(recorded.begin(), recorded.end(), [](const std::string& l) {
            return l.rfind("PropertySheetW(", 0) == 0;
        });
        if (sheet != recorded.end()) {
            ASSERT_NE(recorded.end(), sheet + 1);
            EXPECT_EQ("  page(40, 0x0, res, 7306, ForwardingPageProc, ptr)", *(sheet + 1));
        }
        EXPECT_TRUE(g_bModalPending);
        ASSERT_TRUE(QexStub_WaitIdle(uitest::kWaitMs));
    }
    UnloadServiceModule();
}

} // namespace
