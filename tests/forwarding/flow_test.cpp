// Call forwarding from the services page to the network and back, driven as a user drives it:
// select the entry, open it, edit the forwarding page, confirm, and read back what was sent,
// cached and stored.
#include "forwarding/record.h"
#include "platform/sheet_controls.h"
#include "settings/library.h"
#include "ui_shared/sheet_common.h"
#include "ui_shared/title_painter.h"

#include "forwarding_fixture.h"
#include "import_patch.h"
#include "language.h"
#include "qexstub.h"
#include "screen_rules.h"
#include "service_log.h"

#include <ringmos.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;
using namespace uitest;

namespace {

constexpr wchar_t kService[] = L"Software\\QEX\\VideoService";
const HKEY HKLM = HKEY_LOCAL_MACHINE;

void ChooseDelay(HWND top, int index) {
    HWND list = Control(top, IDC_NOREPLY_LIST);
    SendMessageW(list, CB_SETCURSEL, index, 0);
    SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_NOREPLY_LIST, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// Inside the screen and, for a control, inside the visible part of its page.
testing::AssertionResult Visible(HWND window) {
    RECT r, bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(window, &r);
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) {
        RECT page;
        GetWindowRect(GetParent(window), &page);
        IntersectRect(&bounds, &bounds, &page);
    }
    RECT both;
    IntersectRect(&both, &r, &bounds);
    if (EqualRect(&both, &r))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
}

class ForwardingFlowTest : public ForwardingTest {
  protected:
    void SetUp() override {
        ForwardingTest::SetUp();
        OpenServicesPage();
    }

    // Selects call forwarding and opens it; returns the forwarding sheet once it shows.
    HWND OpenForwarding() {
        SendMessageW(Control(services_, IDC_SERVICES_LIST), LB_SETCURSEL, 0, 0);
        Press(page_, IDC_SERVICES_OPEN);
        return ui_->waitForWindowWith(IDC_NOREPLY_LIST);
    }
};

TEST_F(ForwardingFlowTest, TypicalRequestFromQueryToUpdateAndBack) {
    wchar_t entry[64] = {};
    SendMessageW(Control(services_, IDC_SERVICES_LIST), LB_GETTEXT, 0,
                 reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(ResourceString(7408), entry);

    QexStubState net = {};
    net.bActive[QEX_BUSY] = TRUE;
    wcscpy(net.szNumber[QEX_BUSY], L"555");
    net.bActive[QEX_NO_ANSWER] = TRUE; // the network leaves the number out
    net.dwNoReplyTime = 15;
    QexStub_SetState(&net);
    SetString(HKLM, kService, L"stNoAns", L"777");

    HWND sheet = OpenForwarding();
    ASSERT_NE(nullptr, sheet);
    EXPECT_TRUE(Visible(GetParent(Control(sheet, 1020)))) << "the page";
    const int pageControls[] = {
        IDC_TITLE, IDC_LABEL_MAIN,    IDC_LABEL_NOTE,  1020, 1021, 1022, 1023, 1050, 1051, 1052,
        1053,      IDC_NOREPLY_LABEL, IDC_NOREPLY_LIST};
    for (int id : pageControls)
        EXPECT_TRUE(Visible(Control(sheet, id))) << id;
    EXPECT_EQ(reinterpret_cast<LONG>(TitleStaticProc),
              GetWindowLongW(Control(sheet, IDC_TITLE), GWL_WNDPROC));
    EXPECT_EQ(1u, ServiceCalls(QEX_CALL_GETCF).size());

    // The queried state, numbers from the network or the cache.
    EXPECT_FALSE(Checked(sheet, 1020));
    EXPECT_TRUE(Checked(sheet, 1021));
    EXPECT_FALSE(Checked(sheet, 1022));
    EXPECT_TRUE(Checked(sheet, 1023));
    EXPECT_EQ(L"555", Text(Control(sheet, 1053)));
    EXPECT_EQ(L"777", Text(Control(sheet, 1051)));
    HWND delay = Control(sheet, IDC_NOREPLY_LIST);
    EXPECT_EQ(6, SendMessageW(delay, CB_GETCOUNT, 0, 0));
    EXPECT_EQ(2, SendMessageW(delay, CB_GETCURSEL, 0, 0));
    EXPECT_TRUE(Enabled(sheet, IDC_NOREPLY_LIST));
    wchar_t item[64] = {};
    SendMessageW(delay, CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(item));
    wchar_t expected[64] = {};
    wsprintfW(expected, ResourceString(IDS_NOREPLY_FORMAT).c_str(), 30);
    EXPECT_STREQ(expected, item);

    // Busy off, a new no-answer number and a longer delay; unavailable untouched.
    Click(sheet, 1023);
    Type(sheet, 1051, L"8-8 8");
    ChooseDelay(sheet, 5);
    Done(sheet);
    ASSERT_TRUE(ui_->waitGone(sheet));

    const auto sets = ServiceCalls(QEX_CALL_SETCF);
    ASSERT_EQ(1u, sets.size());
    const VTServiceRequest& sent = sets[0].request;
    EXPECT_FALSE(sent.allCalls.bSelect);
    EXPECT_TRUE(sent.busy.bSelect);
    EXPECT_FALSE(sent.busy.bActive);
    EXPECT_TRUE(sent.noAnswer.bSelect);
    EXPECT_TRUE(sent.noAnswer.bActive);
    EXPECT_EQ(std::wstring(L"888"), sent.noAnswer.szNumber);
    EXPECT_EQ(30u, sent.dwNoReplyTime);
    EXPECT_FALSE(sent.unavailable.bSelect);
    EXPECT_EQ(L"888", GetValue(HKLM, kService, L"stNoAns").text());
    EXPECT_EQ(L"555", GetValue(HKLM, kService, L"stbusy").text());
    EXPECT_FALSE(GetValue(HKLM, kService, L"stAllCall").present);
    EXPECT_FALSE(GetValue(HKLM, kService, L"stUnavailiable").present);
    EXPECT_EQ(0u, GetValue(HKLM, kPhoneKey, L"callforwarding").dword());
    EXPECT_TRUE(GetValue(HKLM, kPhoneKey, L"callforwarding").present);

    // A second query shows the new state; then all calls go on.
    sheet = OpenForwarding();
    ASSERT_NE(nullptr, sheet);
    EXPECT_FALSE(Checked(sheet, 1023));
    EXPECT_TRUE(Checked(sheet, 1021));
    EXPECT_EQ(L"888", Text(Control(sheet, 1051)));
    EXPECT_EQ(5, SendMessageW(Control(sheet, IDC_NOREPLY_LIST), CB_GETCURSEL, 0, 0));
    Click(sheet, 1020);
    Type(sheet, 1050, L"+(0)1-2 p3#x");
    Done(sheet);
    ASSERT_TRUE(ui_->waitGone(sheet));
    const auto second = ServiceCalls(QEX_CALL_SETCF);
    ASSERT_EQ(2u, second.size());
    EXPECT_TRUE(second[1].request.allCalls.bSelect);
    EXPECT_EQ(std::wstring(L"+012p3#"), second[1].request.allCalls.szNumber);
    EXPECT_TRUE(second[1].request.noAnswer.bSelect); // unchecked by all calls
    EXPECT_FALSE(second[1].request.noAnswer.bActive);
    EXPECT_FALSE(second[1].request.busy.bSelect);
    EXPECT_EQ(1u, GetValue(HKLM, kPhoneKey, L"callforwarding").dword());
    EXPECT_EQ(L"+012p3#", GetValue(HKLM, kService, L"stAllCall").text());

    sheet = OpenForwarding();
    ASSERT_NE(nullptr, sheet);
    EXPECT_TRUE(Checked(sheet, 1020));
    EXPECT_FALSE(Enabled(sheet, 1021));
    EXPECT_TRUE(Enabled(sheet, 1050));
    Done(sheet); // nothing changed
    ASSERT_TRUE(ui_->waitGone(sheet));
    EXPECT_EQ(2u, ServiceCalls(QEX_CALL_SETCF).size());
}

struct VisibleChildren {
    HWND parent;
    int count;
};

BOOL CALLBACK CountVisibleChild(HWND child, LPARAM parameter) {
    auto* children = reinterpret_cast<VisibleChildren*>(parameter);
    if (GetParent(child) == children->parent && IsWindowVisible(child))
        ++children->count;
    return TRUE;
}

TEST_F(ForwardingFlowTest, TheForwardingPageIsTheScreenBelowItsTitle) {
    HWND sheet = OpenForwarding();
    ASSERT_NE(nullptr, sheet);
    const HWND page = GetParent(Control(sheet, 1020));
    // The page's client area starts at the screen's left edge, spans its width and reaches
    // its bottom, right below the sheet's title and menu.
    RECT client = {};
    GetClientRect(page, &client);
    MapWindowPoints(page, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT sheetClient = {};
    GetClientRect(sheet, &sheetClient);
    MapWindowPoints(sheet, nullptr, reinterpret_cast<POINT*>(&sheetClient), 2);
    EXPECT_EQ(0, client.left);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), client.right);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), client.bottom);
    EXPECT_EQ(sheetClient.top, client.top);
    // Neither tab nor buttons: the page alone, confirmed by Done.
    VisibleChildren children = {sheet, 0};
    EnumChildWindows(sheet, CountVisibleChild, reinterpret_cast<LPARAM>(&children));
    EXPECT_EQ(1, children.count);
    Done(sheet);
    EXPECT_TRUE(ui_->waitGone(sheet));
}

TEST_F(ForwardingFlowTest, ServicesPageTakesTheTemplateOfTheScreensShape) {
    RECT list, open;
    GetWindowRect(Control(services_, IDC_SERVICES_LIST), &list);
    GetWindowRect(Control(services_, IDC_SERVICES_OPEN), &open);
    // Wide (and square) screens put Open beside the list, tall ones below it.
    if (GetSystemMetrics(SM_CYSCREEN) > GetSystemMetrics(SM_CXSCREEN))
        EXPECT_GE(open.top, list.bottom);
    else
        EXPECT_GE(open.left, list.right);
    EXPECT_TRUE(Visible(Control(services_, IDC_SERVICES_OPEN)));
    EXPECT_TRUE(Visible(Control(services_, IDC_LABEL_MAIN)));
}

// Every window of the flow as this screen shows it: the services page, the query dialog and
// the box of a failed query, the forwarding page, the update dialog and the box of a failed
// update.
TEST_F(ForwardingFlowTest, EveryWindowKeepsTheScreenRules) {
    using testing_support::KeepsBoxRules;
    using testing_support::KeepsScreenRules;
    EXPECT_TRUE(KeepsScreenRules(page_)) << "services page";
    auto other = [this](std::initializer_list<HWND> known) {
        return ui_->waitForWindow(
            [known](HWND w) { return std::find(known.begin(), known.end(), w) == known.end(); });
    };

    QexStub_SetSilent(TRUE);
    SendMessageW(Control(services_, IDC_SERVICES_LIST), LB_SETCURSEL, 0, 0);
    Press(page_, IDC_SERVICES_OPEN);
    HWND query = other({services_});
    EXPECT_TRUE(KeepsScreenRules(query)) << "query dialog";
    Press(query, IDCANCEL);
    ASSERT_TRUE(ui_->waitGone(query));

    QexStub_SetSilent(FALSE);
    QexStub_SetFailNext(1);
    Press(page_, IDC_SERVICES_OPEN);
    HWND box = ui_->waitForRetryBox();
    // Shown, then fitted when it takes the focus.
    EXPECT_TRUE(ui_->settle());
    EXPECT_TRUE(KeepsBoxRules(box)) << "failed query";
    Press(box, IDRETRY);
    HWND sheet = ui_->waitForWindowWith(IDC_NOREPLY_LIST);
    ASSERT_NE(nullptr, sheet);
    EXPECT_TRUE(KeepsScreenRules(sheet)) << "forwarding page";

    QexStub_SetSilent(TRUE);
    Click(sheet, 1023);
    Type(sheet, 1053, L"555");
    Done(sheet);
    HWND update = other({services_, sheet});
    EXPECT_TRUE(KeepsScreenRules(update)) << "update dialog";
    Press(update, IDCANCEL);
    ASSERT_TRUE(ui_->waitGone(update));

    QexStub_SetSilent(FALSE);
    QexStub_SetFailNext(1);
    Done(sheet);
    box = ui_->waitForRetryBox();
    // Shown, then fitted when it takes the focus.
    EXPECT_TRUE(ui_->settle());
    EXPECT_TRUE(KeepsBoxRules(box)) << "failed update";
    Press(box, IDCANCEL);
    EXPECT_TRUE(ui_->waitGone(sheet));
}

// The pages' own fonts: the handset's user interface font at the page's weight, resolved to
// the pinned Tahoma.
TEST_F(ForwardingFlowTest, PageFontsAreTheHandsetsInWeightAndFace) {
    auto expectPageFont = [](HWND control) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW made = {};
        ASSERT_NE(0, GetObjectW(font, sizeof made, &made)) << GetDlgCtrlID(control);
        EXPECT_EQ(500, made.lfWeight) << GetDlgCtrlID(control);
        EXPECT_STREQ(L"Tahoma", made.lfFaceName) << GetDlgCtrlID(control);
        EXPECT_EQ(13 * g_nScreenScale, made.lfHeight) << GetDlgCtrlID(control);
        const auto resolved = testing_support::Resolve(font);
        EXPECT_EQ(L"Tahoma", resolved.face) << GetDlgCtrlID(control);
        EXPECT_EQ(L"Wine Tahoma Regular", resolved.file) << GetDlgCtrlID(control);
    };
    expectPageFont(Control(page_, IDC_LABEL_MAIN));
    HWND sheet = OpenForwarding();
    ASSERT_NE(nullptr, sheet);
    for (int id :
         {int{IDC_LABEL_MAIN}, 1020, int{IDC_LABEL_NOTE}, 1021, int{IDC_NOREPLY_LABEL}, 1022, 1023})
        expectPageFont(Control(sheet, id));
    const auto edit = reinterpret_cast<HFONT>(SendMessageW(Control(sheet, 1050), WM_GETFONT, 0, 0));
    EXPECT_TRUE(testing_support::Resolve(edit).IsPinnedTahoma()) << "the template's font";
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_TRUE(ui_->waitGone(sheet));
}

TEST_F(ForwardingFlowTest, OpenWithoutSelectionOpensNothing) {
    Press(page_, IDC_SERVICES_OPEN);
    ASSERT_TRUE(ui_->settle());
    EXPECT_EQ(nullptr, ui_->find([this](HWND w) { return w != services_; }));
    EXPECT_TRUE(g_bModalPending);
    EXPECT_EQ(0u, QexStub_Log(nullptr, 0));
}

TEST_F(ForwardingFlowTest, CancelledOrFailedQueryShowsNoSheet) {
    QexStub_SetSilent(TRUE);
    SendMessageW(Control(services_, IDC_SERVICES_LIST), LB_SETCURSEL, 0, 0);
    Press(page_, IDC_SERVICES_OPEN);
    HWND query = ui_->waitForWindow([this](HWND w) { return w != services_; });
    ASSERT_NE(nullptr, query);
    Press(query, IDCANCEL);
    ASSERT_TRUE(ui_->waitGone(query));
    EXPECT_EQ(1u, ServiceCalls(QEX_CALL_SSCANCEL).size());

    QexStub_SetSilent(FALSE);
    QexStub_SetFailNext(1);
    Press(page_, IDC_SERVICES_OPEN);
    HWND box = ui_->waitForRetryBox();
    ASSERT_NE(nullptr, box);
    Press(box, IDCANCEL);
    ASSERT_TRUE(ui_->waitGone(box));
    ASSERT_TRUE(ui_->settle());
    EXPECT_EQ(nullptr,
              ui_->find([](HWND w) { return Descendant(w, IDC_NOREPLY_LIST) != nullptr; }));
}

TEST_F(ForwardingFlowTest, MenuCommandsPressTheSheetButtonsAfterwards) {
    const struct {
        WORD command;
        bool stored;
    } cases[] = {{IDM_SHEET_CANCEL, false}, {IDM_SHEET_CONFIRM, true}};
    for (const auto& c : cases) {
        // The page runs on the sheet's thread, which may already have acted on the posted
        // button by the time this thread looks: only the outcome is checked.
        SendMessageW(page_, WM_COMMAND, c.command, 0);
        EXPECT_TRUE(ui_->waitGone(services_)) << c.command;
        EXPECT_TRUE(ui_->wait());
        // Only a confirmed sheet stores the options.
        EXPECT_EQ(c.stored, GetValue(HKLM, kPhoneKey, L"bShowCallTime").present) << c.command;
        WipeLibraryKeys();
        OpenServicesPage();
    }
}

LONG g_doneButtonCalls = 0;
BOOL WINAPI CountingDoneButton(HWND, DWORD) {
    InterlockedIncrement(&g_doneButtonCalls);
    return TRUE;
}

TEST_F(ForwardingFlowTest, OnlyKeyboardActivationSetsTheTitle) {
    // SetSheetTitle always ends by showing the Done button: its calls tell the title set.
    testing_support::ImportPatch done(GetModuleHandleW(nullptr), "aygshell.dll", "SHDoneButton",
                                      reinterpret_cast<void*>(&CountingDoneButton));
    ASSERT_TRUE(done.active());
    g_doneButtonCalls = 0;
    SendMessageW(page_, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_EQ(0, g_doneButtonCalls);
    SendMessageW(page_, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(1, g_doneButtonCalls);
}

TEST_F(ForwardingFlowTest, ThePageFontDiesWithThePage) {
    const HGDIOBJ font =
        reinterpret_cast<HGDIOBJ>(SendMessageW(Control(page_, IDC_LABEL_MAIN), WM_GETFONT, 0, 0));
    ASSERT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(font));
    PostMessageW(services_, WM_COMMAND, IDM_SHEET_CANCEL, 0);
    ASSERT_TRUE(ui_->waitGone(services_));
    EXPECT_TRUE(ui_->wait());
    EXPECT_EQ(0u, GetObjectType(font)) << "deleted at WM_DESTROY";
    OpenServicesPage();
}

} // namespace
