// The forwarding page on its own sheet, opened with a queried record as the services page
// opens it, and driven as a user drives it.
#include "forwarding/record.h"
#include "settings/library.h"
#include "ui_shared/title_painter.h"

#include "forwarding_fixture.h"
#include "library_state.h"
#include "qexstub.h"
#include "service_log.h"

#include <commctrl.h>

#include <string>

using namespace testing_support;
using namespace uitest;

namespace {

using ForwardingPageTest = ForwardingTest;

TEST_F(ForwardingPageTest, UnreportedDelayShowsTwentySecondsAndCountsAsUnchanged) {
    for (int reported : {-1, 6}) {
        record_ = {};
        record_.bActive[kAllCalls] = TRUE;
        wcscpy(record_.szNumber[kAllCalls], L"100");
        record_.nNoReplyIndex = reported;
        ASSERT_NE(nullptr, OpenForwardingSheet());
        EXPECT_EQ(3, SendMessageW(Control(sheet_, IDC_NOREPLY_LIST), CB_GETCURSEL, 0, 0));
        EXPECT_EQ(3, record_.nNoReplyIndex) << reported;
        // Nothing edited: the queried flag is stored and no update goes out.
        Done(sheet_);
        EXPECT_TRUE(Ended(sheet_));
        EXPECT_TRUE(ServiceCalls(QEX_CALL_SETCF).empty());
        EXPECT_EQ(1u, GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"callforwarding").dword());
        ui_.reset();
    }
}

TEST_F(ForwardingPageTest, AllCallsTakesTheOtherConditionsAwayAndGivesThemBack) {
    record_.bActive[kNoAnswer] = TRUE;
    record_.bActive[kBusy] = TRUE;
    ASSERT_NE(nullptr, OpenForwardingSheet());
    EXPECT_TRUE(Enabled(sheet_, IDC_NOREPLY_LIST));
    Click(sheet_, 1020);
    for (int id : {1021, 1022, 1023}) {
        EXPECT_FALSE(Checked(sheet_, id)) << id;
        EXPECT_FALSE(Enabled(sheet_, id)) << id;
    }
    for (int id : {1051, 1052, 1053, int{IDC_NOREPLY_LIST}, int{IDC_NOREPLY_LABEL}})
        EXPECT_FALSE(Enabled(sheet_, id)) << id;
    EXPECT_TRUE(Enabled(sheet_, 1050));

    Click(sheet_, 1020);
    for (int id : {1021, 1022, 1023, 1051, 1052, 1053})
        EXPECT_TRUE(Enabled(sheet_, id)) << id;
    EXPECT_FALSE(Checked(sheet_, 1021));
    EXPECT_FALSE(Enabled(sheet_, IDC_NOREPLY_LIST));
    Click(sheet_, 1021);
    EXPECT_TRUE(Enabled(sheet_, IDC_NOREPLY_LIST));
    EXPECT_TRUE(Enabled(sheet_, IDC_NOREPLY_LABEL));
}

TEST_F(ForwardingPageTest, QueriedAllCallsWithNoAnswerLeavesTheDelayEnabled) {
    record_.bActive[kAllCalls] = TRUE;
    record_.bActive[kNoAnswer] = TRUE;
    ASSERT_NE(nullptr, OpenForwardingSheet());
    EXPECT_FALSE(Checked(sheet_, 1021));
    EXPECT_FALSE(Enabled(sheet_, 1021));
    EXPECT_TRUE(Enabled(sheet_, IDC_NOREPLY_LIST));
}

TEST_F(ForwardingPageTest, EditsSelectExactlyTheChangedConditions) {
    const struct {
        const char* edit;
        void (*apply)(HWND sheet);
        bool selected[QEX_CONDITIONS]; // request order: all calls, busy, no answer, unavailable
        const wchar_t* busyNumber;
    } cases[] = {
        {"delay only",
         [](HWND s) { SendMessageW(Control(s, IDC_NOREPLY_LIST), CB_SETCURSEL, 0, 0); },
         {false, false, true, false},
         L"555"},
        {"busy number typed differently, the same once filtered",
         [](HWND s) { Type(s, 1053, L"5-55"); },
         {false, true, false, false},
         L"555"},
        {"unavailable on with a number",
         [](HWND s) {
             Click(s, 1022);
             Type(s, 1052, L"(030) 12");
         },
         {false, false, false, true},
         L"555"},
    };
    for (const auto& c : cases) {
        QexStub_ClearLog();
        record_ = {};
        record_.bActive[kBusy] = TRUE;
        wcscpy(record_.szNumber[kBusy], L"555");
        record_.nNoReplyIndex = 2;
        ASSERT_NE(nullptr, OpenForwardingSheet());
        c.apply(sheet_);
        Done(sheet_);
        EXPECT_TRUE(Ended(sheet_)) << c.edit;
        const auto sets = ServiceCalls(QEX_CALL_SETCF);
        ASSERT_EQ(1u, sets.size()) << c.edit;
        const VTServiceRequest& r = sets[0].request;
        const BOOL selected[] = {r.allCalls.bSelect, r.busy.bSelect, r.noAnswer.bSelect,
                                 r.unavailable.bSelect};
        for (int i = 0; i < QEX_CONDITIONS; ++i)
            EXPECT_EQ(c.selected[i], selected[i] != FALSE) << c.edit << " slot " << i;
        EXPECT_EQ(std::wstring(c.busyNumber), r.busy.szNumber) << c.edit;
        ui_.reset();
    }
    EXPECT_EQ(std::wstring(L"03012"), ServiceCalls(QEX_CALL_SETCF)[0].request.unavailable.szNumber);
}

TEST_F(ForwardingPageTest, RefusedOrCancelledUpdateKeepsThePageOpen) {
    record_.nNoReplyIndex = 2;
    ASSERT_NE(nullptr, OpenForwardingSheet());
    Click(sheet_, 1023); // busy on without a number
    Done(sheet_);
    HWND box = ui_->waitForRetryBox();
    ASSERT_NE(nullptr, box);
    Press(box, IDCANCEL);
    ASSERT_TRUE(ui_->waitGone(box));
    EXPECT_TRUE(ui_->settle() && IsWindowVisible(sheet_));
    EXPECT_TRUE(ServiceCalls(QEX_CALL_SETCF).empty());

    QexStub_SetSilent(TRUE);
    Type(sheet_, 1053, L"555");
    Done(sheet_);
    HWND update = ui_->waitForWindow([this](HWND w) { return w != sheet_; });
    ASSERT_NE(nullptr, update);
    Press(update, IDCANCEL);
    ASSERT_TRUE(ui_->waitGone(update));
    EXPECT_TRUE(ui_->settle() && IsWindowVisible(sheet_));
    EXPECT_EQ(1u, ServiceCalls(QEX_CALL_SETCF).size());
}

TEST_F(ForwardingPageTest, UpdateGivenUpAfterFailureEndsThePage) {
    record_.nNoReplyIndex = 2;
    QexStub_SetFailNext(1);
    ASSERT_NE(nullptr, OpenForwardingSheet());
    Click(sheet_, 1021);
    Type(sheet_, 1051, L"1");
    Done(sheet_);
    HWND box = ui_->waitForRetryBox();
    ASSERT_NE(nullptr, box);
    Press(box, IDCANCEL);
    EXPECT_TRUE(Ended(sheet_));
    EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"callforwarding").present);
}

TEST_F(ForwardingPageTest, PageFontUnlessTheTemplateFontsAreKept) {
    const struct {
        BOOL dbmui;
        bool ownFont;
        int titleWeight;
    } cases[] = {{FALSE, true, 600}, {TRUE, false, 400}};
    for (const auto& c : cases) {
        testing_support::ResetLibraryState(); // kept fonts lower the title's weight for good
        g_bDBMUI = c.dbmui;
        record_ = {};
        ASSERT_NE(nullptr, OpenForwardingSheet());
        const auto font = [this](int id) {
            return SendMessageW(Control(sheet_, id), WM_GETFONT, 0, 0);
        };
        // Edits always keep the template's font.
        for (int id : {1030, 1020, 1031, 1021, 7208, 1022, 1023})
            EXPECT_EQ(c.ownFont, font(id) != font(1050)) << c.dbmui << " control " << id;
        EXPECT_EQ(c.titleWeight, g_PageTheme.nTitleWeight) << c.dbmui;
        Done(sheet_);
        EXPECT_TRUE(Ended(sheet_));
        ui_.reset();
    }
}

// Static, because a posted message carries only the pointer and the page reads the structure after
// PostMessageW has returned. The cast is needed since PSN_APPLY is negative and the code field is
// unsigned.
NMHDR g_apply = {nullptr, 0, static_cast<UINT>(PSN_APPLY)};

TEST_F(ForwardingPageTest, ApplyCommitsAsDoneDoes) {
    record_.nNoReplyIndex = 2;
    ASSERT_NE(nullptr, OpenForwardingSheet());
    Click(sheet_, 1020);
    Type(sheet_, 1050, L"9");
    HWND page = GetParent(Control(sheet_, 1020));
    g_apply.hwndFrom = sheet_;
    PostMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&g_apply));
    EXPECT_TRUE(Ended(sheet_));
    ASSERT_EQ(1u, ServiceCalls(QEX_CALL_SETCF).size());
    EXPECT_EQ(1u, GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"callforwarding").dword());
}

} // namespace
