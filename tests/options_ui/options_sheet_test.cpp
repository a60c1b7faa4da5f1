// The options sheet driven as a user drives it: CreateVTOpt on a thread of the test, the
// windows found, clicked, selected and typed into, and the registry read back.
#include "ringmos.h"

#include "aygstub.h"
#include "bitmap_file.h"
#include "corestub.h"
#include "import_patch.h"
#include "language.h"
#include "qexstub.h"
#include "registry_fixture.h"
#include "screen.h"
#include "screen_rules.h"
#include "ui_driver.h"
#include "platform/handles.h"
#include "ui_shared/dlgtemplate.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using testing_support::GetValue;
using testing_support::kPhoneKey;
using testing_support::SetDword;
using testing_support::WipeLibraryKeys;
using uitest::ResourceString;
using uitest::Text;

// Look switch for the tests: DialerMode 5 together with LargeMode 12 under this key gives the
// large-button look, and DialerMode 0 gives the normal one. Both values must be written before
// Open, since the pages take their look from them as they are made.
constexpr wchar_t kLargeButtonKey[] = L"SoftWare\\QEX\\Ringmosaic\\LargeBtn";
constexpr wchar_t kLogo[] = L"C:\\windows\\QEXABOUTLOGO.BMP";
constexpr wchar_t kLargeLogo[] = L"C:\\windows\\QEXABOUTLOGO2.BMP";

using testing_support::ClientRectOf;
using testing_support::ExpectedScale;
using testing_support::ScreenHeight;
using testing_support::ScreenWidth;
using testing_support::TallScreen;

// GetModuleHandleW adds no reference, so the handle needs no freeing, but the library has to be
// loaded already. The same handle serves resource lookups, import patches and the file's creation
// year.
HMODULE Library() {
    return GetModuleHandleW(L"ringmos.dll");
}

// A 24-bit bitmap file of the given size.
void WriteBitmapFile(const wchar_t* path, int width, int height) {
    // An assertion in a void helper returns from the helper alone: the test is marked as failed,
    // yet its caller runs on.
    ASSERT_TRUE(testing_support::WriteBitmapFile(path, width, height)) << path;
}

// A control's rectangle as a template item gives it, in the page's pixels at the screen's
// density.
bool TemplateRect(HWND page, WORD templateId, WORD controlId, RECT& out) {
    const HMODULE resources = testing_support::LanguageModule();
    const HRSRC found = FindResourceW(resources, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    if (found == nullptr)
        return false;
    dlgtemplate::Reader reader(LockResource(LoadResource(resources, found)),
                               SizeofResource(resources, found));
    dlgtemplate::Header header;
    dlgtemplate::Item item;
    if (!reader.header(header))
        return false;
    while (reader.next(item)) {
        if (item.id == controlId) {
            out = {item.x, item.y, item.x + item.cx, item.y + item.cy};
            return MapDialogRect(page, &out) != FALSE;
        }
    }
    return false;
}

BOOL CALLBACK CollectText(HWND window, LPARAM parameter) {
    *reinterpret_cast<std::wstring*>(parameter) += Text(window) + L"\n";
    // TRUE keeps the enumeration going. The line break after each text keeps a search from
    // matching across two controls.
    return TRUE;
}

// The arrows lie at fixed places, but the trough parts are found from where the thumb stands at
// the moment of the click.
enum class BarPart { kUpArrow, kDownArrow, kTroughAbove, kTroughBelow };

// A left click on a part of the window's vertical scroll bar, the button's press and release
// as the mouse delivers them: the platform's own scroll bar then tracks the click and sends the
// window its requests.
void ClickScrollBar(HWND window, BarPart part) {
    SCROLLBARINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetScrollBarInfo(window, OBJID_VSCROLL, &info));
    // Entry 0 of rgstate describes the bar as a whole. A hidden bar would take no click, so the
    // test stops here and not at a scroll position that fails to come.
    ASSERT_EQ(0u, info.rgstate[0] & STATE_SYSTEM_INVISIBLE) << "the bar shows";
    const RECT& bar = info.rcScrollBar;
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const int length = bar.bottom - bar.top;
    // A bar this long has room for two arrows of full height with a trough between them, which the
    // positions below count on.
    ASSERT_GT(length, 3 * arrow);
    int y = 0;
    switch (part) {
    case BarPart::kUpArrow:
        y = arrow / 2;
        break;
    case BarPart::kDownArrow:
        y = length - arrow / 2;
        break;
    // Thumb positions count from the bar's top. With arrows of 17 and a thumb starting at 57, the
    // click lands at (17 + 57) / 2 = 37, midway between arrow and thumb.
    case BarPart::kTroughAbove:
        ASSERT_GT(info.xyThumbTop, arrow + 2) << "room above the thumb";
        y = (arrow + info.xyThumbTop) / 2;
        break;
    // The same midpoint on the lower side: with a length of 100, arrows of 17 and a thumb ending
    // at 43, the click lands at (43 + 100 - 17) / 2 = 63.
    case BarPart::kTroughBelow:
        ASSERT_LT(info.xyThumbBottom, length - arrow - 2) << "room below the thumb";
        y = (info.xyThumbBottom + length - arrow) / 2;
        break;
    }
    POINT at = {(bar.left + bar.right) / 2, bar.top + y};
    // Both messages are posted. The press starts a tracking loop that runs until the release, so
    // sending it would block before the release could be queued. The press carries screen
    // coordinates and the release client coordinates, hence the conversion between them.
    PostMessageW(window, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(at.x, at.y));
    ScreenToClient(window, &at);
    PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// The last position the page can scroll to.
int LastScrollPos(HWND page) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(page, SB_VERT, &info);
    // A scroll bar with a page size stops before nMax: with nMax 299 and nPage 100 the last
    // position is 200, where the page shows 200 to 299.
    return info.nMax - static_cast<int>(info.nPage) + 1;
}

class OptionsSheet : public testing_support::RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // The services page is not part of these tests.
        SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"SupportCF", 0);
        // The picker's answers and the input panel's state are held by the stubs and not by the
        // fixture, so they are put back for each test.
        AygStub_ClearPickerAnswers();
        CoreStub_SetSip(0, nullptr, nullptr);
        // The handset's \Windows is C:\windows here.
        SetCurrentDirectoryW(L"C:\\");
        // Without these files the About page has no logo picture to load; a test that needs one
        // writes it before opening the sheet.
        DeleteFileW(kLogo);
        DeleteFileW(kLargeLogo);
    }
    void TearDown() override {
        // A test that stopped at a failed assertion can leave its sheet open. wait(0) tells
        // whether the thread has ended; if not, the posted Cancel lets CreateVTOpt return while
        // the thread object is being destroyed.
        if (ui_ != nullptr) {
            if (!ui_->wait(0) && IsWindow(sheet_))
                PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            ui_.reset();
        }
        RegistryTest::TearDown();
    }

    void Open() {
        result_ = -100;
        ui_ = std::make_unique<uitest::UiThread>([this] { result_ = CreateVTOpt(nullptr); });
        sheet_ = ui_->waitForWindowWith(12320, 2000);
        ASSERT_NE(nullptr, sheet_) << "the sheet did not open";
        Settle();
    }
    // Once the page has handled what it posted to itself while it opened (the first focused
    // control's scroll-into-view, which would otherwise act on a page a test has shortened),
    // and whatever a test's messages made the sheet post since.
    void Settle() { EXPECT_TRUE(ui_->settle()); }
    // Waits for the sheet to close and gives what CreateVTOpt returned.
    int Closed() {
        if (!ui_->wait(10000))
            return -200;
        return result_;
    }
    // The menu bar's Cancel and OK, as the user picks them: the sheet has no buttons of its own.
    int Cancel() {
        PostMessageW(sheet_, WM_COMMAND, 2200, 0);
        return Closed();
    }
    int Confirm() {
        PostMessageW(sheet_, WM_COMMAND, 2201, 0);
        return Closed();
    }

    // Asked afresh on each call, because the current page changes with ShowPage. Item, Click,
    // Ticked, Choose and the scroll helpers all act on the page now shown. Ids such as 1030 and
    // 1032 to 1035 exist on both the options and the About page, so the wrong page can go
    // unnoticed.
    HWND Page() const {
        return reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    HWND Item(int id) const { return GetDlgItem(Page(), id); }
    // The index counts the pages present: the About page is 1 without the services page and 2 with
    // it.
    void ShowPage(int index) { SendMessageW(sheet_, PSM_SETCURSEL, index, 0); }

    void Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }
    bool Ticked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void Choose(int id, int index) {
        SendMessageW(Item(id), CB_SETCURSEL, index, 0);
        SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Item(id)));
    }
    int Chosen(int id) const {
        return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
    }
    void Resize() {
        RECT r = {};
        GetClientRect(Page(), &r);
        SendMessageW(Page(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    }
    int ScrollPos() const { return GetScrollPos(Page(), SB_VERT); }
    // A page shorter than its content on every screen, as a small screen or the input panel
    // makes it: 100 pixels at 96 dpi, as many more as the density has, for the scroll bar's
    // arrows grow with it and need a trough between them.
    static int ShortPageHeight() {
        const handles::WindowDC screen(nullptr);
        return MulDiv(100, GetDeviceCaps(screen.get(), LOGPIXELSY), 96);
    }
    void ShortenPage() {
        RECT r = {};
        GetWindowRect(Page(), &r);
        SetWindowPos(Page(), nullptr, 0, 0, r.right - r.left, ShortPageHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Clicks the parts of the page's scroll bar in turn, each moving the page by its step from
    // where the page stands, and the row with it; gives where the page ended.
    int ClickThroughScrollBar(const std::vector<std::pair<BarPart, int>>& clicks, HWND row) {
        const int top = ClientRectOf(Page(), row).top + ScrollPos();
        int expected = ScrollPos();
        for (size_t i = 0; i < clicks.size(); ++i) {
            expected = std::max(0, std::min(LastScrollPos(Page()), expected + clicks[i].second));
            ClickScrollBar(Page(), clicks[i].first);
            // A click not made has nothing to wait for.
            if (HasFatalFailure())
                return -1;
            const bool moved = ui_->until([&] { return ScrollPos() == expected; });
            EXPECT_TRUE(moved) << "click " << i << ": at " << ScrollPos() << ", not " << expected;
            // The next clicks would be counted from a place the page never reached.
            if (!moved)
                return -1;
            EXPECT_EQ(top - expected, ClientRectOf(Page(), row).top) << "click " << i;
        }
        return expected;
    }

    // A message box of the sheet's thread with the sheet's title, or null.
    HWND WaitForMessageBox() {
        const std::wstring caption = ResourceString(3098);
        return ui_->waitForWindow(
            [&](HWND w) {
                wchar_t className[32] = {};
                GetClassNameW(w, className, 32);
                return wcscmp(className, L"#32770") == 0 && GetDlgItem(w, 12320) == nullptr &&
                       Text(w) == caption;
            },
            2000);
    }

    // Reads the record back through the library's own function. To show that nothing was written
    // at all, tests look for the registry values themselves, since a record comes back either way.
    static VTOptSetting Stored() {
        VTOptSetting s = {};
        GetVTOptSetting(&s);
        return s;
    }

    std::unique_ptr<uitest::UiThread> ui_;
    int result_ = 0;
    HWND sheet_ = nullptr;
};

// The handset's VGA and WVGA screens run at twice the density of the others: the platform
// doubles the templates' text and dialog units there, the library only its own fonts.
TEST_F(OptionsSheet, TheTemplatesTextFollowsTheScreensDensity) {
    const handles::WindowDC screen(nullptr);
    const int density = GetDeviceCaps(screen.get(), LOGPIXELSY);
    EXPECT_EQ(96 * ExpectedScale(), density);
    Open();
    const HMODULE resources = testing_support::LanguageModule();
    const HRSRC found = FindResourceW(resources, MAKEINTRESOURCEW(7301), RT_DIALOG);
    ASSERT_NE(nullptr, found);
    dlgtemplate::Reader reader(LockResource(LoadResource(resources, found)),
                               SizeofResource(resources, found));
    dlgtemplate::Header header;
    ASSERT_TRUE(reader.header(header));
    ASSERT_TRUE(header.hasFont);
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Item(1020), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(-MulDiv(header.pointSize, density, 72), font.lfHeight);
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, OpensDressedWithTheTemplateForTheScreen) {
    Open();
    EXPECT_EQ(ResourceString(3098), Text(sheet_));
    const HWND tabs = GetDlgItem(sheet_, 12320);
    EXPECT_EQ(2, SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)) << "no services page";
    EXPECT_TRUE(GetWindowLongW(tabs, GWL_STYLE) & TCS_BOTTOM);
    const HMENU menu = GetMenu(sheet_);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(2200u, GetMenuItemID(menu, 0));
    EXPECT_EQ(2201u, GetMenuItemID(menu, 1));

    // The labels' font scales with the screen.
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Item(1030), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    EXPECT_EQ(13 * ExpectedScale(), font.lfHeight);

    // Every control stands where the screen's template puts it, also left to right.
    const WORD layout = TallScreen() ? 7303 : 7301;
    for (WORD id :
         {1030, 1040, 7200, 7201, 1032, 1041, 1033, 7204, 1022, 1023, 1034, 1020, 1021, 1035}) {
        RECT want = {};
        ASSERT_TRUE(TemplateRect(Page(), layout, id, want)) << id;
        const RECT got = ClientRectOf(Page(), Item(id));
        EXPECT_EQ(want.left, got.left) << id;
        // The focused control may have been scrolled into view.
        EXPECT_EQ(want.top - ScrollPos(), got.top) << id;
    }
    EXPECT_EQ(1, Cancel());
}

// The caller puts one child of the sheet into the list first, and its parent decides which windows
// count. EnumChildWindows also visits the controls inside the pages, so without the parent test
// each of them would be collected. An empty list would break the call to front().
BOOL CALLBACK CollectVisibleChild(HWND child, LPARAM parameter) {
    auto* found = reinterpret_cast<std::vector<HWND>*>(parameter);
    if (GetParent(child) == GetParent(found->front()) && IsWindowVisible(child))
        found->push_back(child);
    return TRUE;
}

TEST_F(OptionsSheet, ShowsWhatTheHandsetShows) {
    // Replaces the 0 from SetUp, so that all three pages are present and checked.
    SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"SupportCF", 1);
    Open();
    const HWND tabs = GetDlgItem(sheet_, 12320);
    RECT row = {};
    GetWindowRect(tabs, &row);
    EXPECT_EQ(0, row.left);
    EXPECT_EQ(ScreenWidth(), row.right);
    EXPECT_EQ(ScreenHeight(), row.bottom) << "the tabs run along the screen's bottom";
    for (int index : {0, 1, 2}) {
        ShowPage(index);
        // The page's client area starts at the screen's left edge and spans its width, from
        // the menu bar down to the tabs.
        RECT client = {};
        GetClientRect(Page(), &client);
        MapWindowPoints(Page(), nullptr, reinterpret_cast<POINT*>(&client), 2);
        // The client area leaves out a vertical scroll bar that the page shows: on a screen 480
        // wide with a bar of 17, the client ends at 463 while the window still ends at 480.
        const int bar =
            GetWindowLongW(Page(), GWL_STYLE) & WS_VSCROLL ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        EXPECT_EQ(0, client.left) << index;
        EXPECT_EQ(ScreenWidth() - bar, client.right) << index;
        RECT page = {};
        GetWindowRect(Page(), &page);
        EXPECT_EQ(0, page.left) << index;
        EXPECT_EQ(ScreenWidth(), page.right) << index;
        EXPECT_EQ(row.top, page.bottom) << index;
        RECT sheetClient = {};
        GetClientRect(sheet_, &sheetClient);
        MapWindowPoints(sheet_, nullptr, reinterpret_cast<POINT*>(&sheetClient), 2);
        EXPECT_EQ(sheetClient.top, page.top) << index;
        // No OK, Cancel or Apply under the pages: the tabs and the page shown are all there is.
        std::vector<HWND> visible = {tabs};
        EnumChildWindows(sheet_, CollectVisibleChild, reinterpret_cast<LPARAM>(&visible));
        // The enumeration finds the tab control again as a visible child, so the entry that seeded
        // the list is removed; otherwise it would be counted twice.
        visible.erase(visible.begin());
        std::vector<HWND> expected = {tabs, Page()};
        // The enumeration's order need not be that of the expected list, so both are sorted before
        // they are compared.
        std::sort(visible.begin(), visible.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, visible) << index;
    }
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, WithForwardingSupportTheServicesPageStandsInTheMiddle) {
    SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"SupportCF", 1);
    Open();
    EXPECT_EQ(3, SendMessageW(GetDlgItem(sheet_, 12320), TCM_GETITEMCOUNT, 0, 0));
    ShowPage(1);
    EXPECT_NE(nullptr, Item(7206)) << "template 7302, the services list";
    ShowPage(2);
    EXPECT_NE(nullptr, Item(7209)) << "template 7308, the About page";
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, ShowsTheStoredRecord) {
    VTOptSetting s = {};
    s.bShowCallTime = TRUE;
    s.bShowPhoneNum_Name = FALSE;
    // The check box shows the opposite of this field: FALSE appears as a ticked 7204.
    s.bMirrorCamera = FALSE;
    s.bAcceptVideoCallMuteVideo = TRUE;
    s.bMakeVideoCallMuteVideo = FALSE;
    s.MuteVideo = 1;
    s.ViewMode = 3;
    wcscpy(s.PicFileName, L"C:\\pictures\\me.jpg");
    SetVTOptSetting(&s);
    Open();
    EXPECT_TRUE(Ticked(1020));
    EXPECT_FALSE(Ticked(1021));
    EXPECT_TRUE(Ticked(7204)) << "mirror off shows ticked";
    EXPECT_TRUE(Ticked(1022));
    EXPECT_FALSE(Ticked(1023));
    EXPECT_EQ(1, Chosen(1040));
    EXPECT_EQ(3, Chosen(1041));
    EXPECT_EQ(4, SendMessageW(Item(1040), CB_GETCOUNT, 0, 0));
    EXPECT_EQ(4, SendMessageW(Item(1041), CB_GETCOUNT, 0, 0));
    wchar_t item[128] = {};
    SendMessageW(Item(1040), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(ResourceString(7442), item);
    SendMessageW(Item(1041), CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(ResourceString(7404), item);
    // The stored path is shown even though the choice is not the picture item; only its box and
    // the browse button are disabled.
    EXPECT_EQ(L"C:\\pictures\\me.jpg", Text(Item(7200)));
    EXPECT_FALSE(IsWindowEnabled(Item(7200)));
    EXPECT_FALSE(IsWindowEnabled(Item(7201)));
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, APictureChoiceWithoutPathIsStoredAsTheStandardPicture) {
    VTOptSetting s = {};
    // The record asks for a picture but its path is empty. The sheet then opens with item 3
    // selected while the path box and the browse button are enabled, and confirming it stores 3.
    s.MuteVideo = 2;
    SetVTOptSetting(&s);
    Open();
    EXPECT_EQ(3, Chosen(1040));
    EXPECT_TRUE(IsWindowEnabled(Item(7200)));
    EXPECT_TRUE(IsWindowEnabled(Item(7201)));
    EXPECT_EQ(1, Confirm());
    EXPECT_EQ(3u, Stored().MuteVideo);
}

// The picture chosen on the page with no path to it by the time the sheet is confirmed: the
// record goes to the registry as the standard picture, the choice the list falls back to.
TEST_F(OptionsSheet, APictureChosenWithoutPathIsStoredAsTheStandardPicture) {
    struct Case {
        const char* name;
        const wchar_t* storedPath;
        int before; // the choice the sheet opens with
    };
    for (const Case& c :
         {Case{"chosen from the video", L"", 1},
          Case{"its path cleared", L"\\My Documents\\me.jpg", 2},
          Case{"chosen from the standard picture, path cleared", L"\\My Documents\\me.jpg", 3}}) {
        VTOptSetting s = {};
        s.MuteVideo = static_cast<DWORD>(c.before);
        wcscpy(s.PicFileName, c.storedPath);
        SetVTOptSetting(&s);
        Open();
        ASSERT_EQ(c.before, Chosen(1040)) << c.name;
        Choose(1040, 2);
        SetWindowTextW(Item(7200), L"");
        EXPECT_EQ(1, Confirm()) << c.name;
        EXPECT_EQ(3u, Stored().MuteVideo) << c.name;
        EXPECT_EQ(3u, GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"MuteVideo").dword()) << c.name;
        EXPECT_EQ(std::wstring(), Stored().PicFileName) << c.name;
        ui_.reset();
    }
}

TEST_F(OptionsSheet, ThePictureChoiceEnablesPathAndBrowse) {
    Open();
    struct Case {
        int item;
        bool enabled;
    };
    // The order covers the changes in both directions: from 2 to 1, back to 2, and from 2 to 3.
    // Item 2 is the one that enables the two controls.
    for (const Case& c : {Case{2, true}, Case{1, false}, Case{2, true}, Case{3, false}}) {
        Choose(1040, c.item);
        EXPECT_EQ(c.enabled, IsWindowEnabled(Item(7200)) != FALSE) << c.item;
        EXPECT_EQ(c.enabled, IsWindowEnabled(Item(7201)) != FALSE) << c.item;
    }
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, ConfirmingStoresWhatTheUserChose) {
    // Storing an all-zero record first fixes where the controls start, so each click below has a
    // known result: 1020 and 1023 become ticked, and 7204, shown ticked for a FALSE, becomes
    // unticked.
    const VTOptSetting cleared = {};
    SetVTOptSetting(&cleared);
    Open();
    Click(1020);
    Click(7204);
    Click(1023);
    Choose(1040, 1);
    Choose(1041, 2);
    EXPECT_EQ(1, Confirm());
    const VTOptSetting s = Stored();
    EXPECT_EQ(TRUE, s.bShowCallTime);
    EXPECT_EQ(FALSE, s.bShowPhoneNum_Name);
    EXPECT_EQ(TRUE, s.bMirrorCamera) << "7204 showed ticked and was unticked";
    EXPECT_EQ(FALSE, s.bAcceptVideoCallMuteVideo);
    EXPECT_EQ(TRUE, s.bMakeVideoCallMuteVideo);
    EXPECT_EQ(1u, s.MuteVideo);
    EXPECT_EQ(2u, s.ViewMode);
}

TEST_F(OptionsSheet, AnApplyRequestStoresAndClosesTheSheet) {
    Open();
    Click(1020);
    Choose(1041, 1);
    // A program's request: the sheet shows no Apply button.
    PostMessageW(sheet_, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
    EXPECT_EQ(1, Closed()) << "the page confirms the sheet after storing";
    const VTOptSetting s = Stored();
    EXPECT_EQ(TRUE, s.bShowCallTime);
    EXPECT_EQ(1u, s.ViewMode);
}

TEST_F(OptionsSheet, LeavingWithoutConfirmingStoresNothing) {
    struct Way {
        const char* name;
        std::function<void(HWND)> leave;
    };
    // Each entry is one way to leave the sheet. The loop runs them in turn on the same registry,
    // and since none of them may write, each round starts without the values, just as the first
    // one does.
    const Way kWays[] = {
        {"title bar's close box",
         [](HWND sheet) { PostMessageW(sheet, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"menu command 2200", [](HWND sheet) { SendMessageW(sheet, WM_COMMAND, 2200, 0); }},
        {"deactivation towards no window",
         [](HWND sheet) { SendMessageW(sheet, WM_ACTIVATE, WA_INACTIVE, 0); }},
        {"a window coming over the sheet",
         [](HWND sheet) {
             // The flags leave out SWP_NOZORDER, so the message reports a change in the stacking
             // order while place and size stay as they were.
             WINDOWPOS position = {};
             position.hwnd = sheet;
             position.flags = SWP_NOOWNERZORDER | SWP_NOMOVE | SWP_NOSIZE;
             SendMessageW(sheet, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
         }},
    };
    for (const Way& way : kWays) {
        Open();
        Click(1020);
        Choose(1040, 1);
        way.leave(sheet_);
        EXPECT_EQ(1, Closed()) << way.name;
        // The test looks for the values themselves, because a record read back could not tell a
        // value never written from a stored default.
        EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"MuteVideo").present) << way.name;
        EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"bShowCallTime").present) << way.name;
        ui_.reset();
        sheet_ = nullptr;
    }
}

TEST_F(OptionsSheet, DeactivationTowardsAnotherWindowKeepsTheSheet) {
    Open();
    // The last parameter names the window being activated. Here it is a real window, unlike the
    // null in the test above, and the sheet has to stay open.
    SendMessageW(sheet_, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(GetDesktopWindow()));
    Settle();
    EXPECT_TRUE(IsWindow(sheet_));
    // wait(0) giving false means that CreateVTOpt has not returned yet.
    EXPECT_FALSE(ui_->wait(0));
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, TheDoneItemConfirmsTheSheet) {
    Open();
    Click(1020);
    const HMENU menu = GetMenu(sheet_);
    // GetMenuState gives -1 for a command the menu does not have. IDOK is an item of its own
    // beside 2200 and 2201.
    ASSERT_NE(static_cast<UINT>(-1), GetMenuState(menu, IDOK, MF_BYCOMMAND))
        << "activation shows the Done button";
    SendMessageW(sheet_, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(1, Closed());
    EXPECT_EQ(TRUE, Stored().bShowCallTime);
}

TEST_F(OptionsSheet, MenuCommand2201ConfirmsFromEitherPage) {
    for (int page : {0, 1}) {
        // Without the wipe, the second round would open with the call time already ticked by the
        // first, and the click would untick it. SupportCF is written again afterwards so that
        // index 1 stays the About page.
        WipeLibraryKeys();
        SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"SupportCF", 0);
        Open();
        Click(1020);
        ShowPage(page);
        SendMessageW(sheet_, WM_COMMAND, 2201, 0);
        EXPECT_EQ(1, Closed()) << page;
        EXPECT_EQ(TRUE, Stored().bShowCallTime) << page;
        ui_.reset();
        sheet_ = nullptr;
    }
}

TEST_F(OptionsSheet, ThePickerTakesPicturesOnly) {
    struct Case {
        const wchar_t* path;
        bool accepted;
    };
    const Case kCases[] = {{L"C:\\pics\\Photo.JPG", true},
                           {L"C:\\pics\\a.png.txt", true},
                           {L"C:\\gifts\\list.GIF", true},
                           {L"C:\\pics\\a.txt", false}};
    Open();
    Choose(1040, 2);
    for (const Case& c : kCases) {
        SetWindowTextW(Item(7200), L"C:\\before.bmp");
        AygStub_QueuePickerAnswer(c.path, TRUE);
        // Posted: a refusal shows a message box that the click waits for.
        PostMessageW(Item(7201), BM_CLICK, 0, 0);
        if (c.accepted) {
            EXPECT_TRUE(ui_->until([&] { return Text(Item(7200)) == c.path; })) << c.path;
            continue;
        }
        const HWND box = WaitForMessageBox();
        ASSERT_NE(nullptr, box) << c.path;
        std::wstring texts;
        EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
        EXPECT_NE(std::wstring::npos, texts.find(ResourceString(7443))) << c.path;
        EXPECT_EQ(L"", Text(Item(7200))) << "the previous path is not kept";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(ui_->until([&] { return !IsWindow(box); }));
    }

    OPENFILENAMEEX request = {};
    wchar_t title[260] = {};
    EXPECT_EQ(4u, AygStub_PickerCalls(&request, title));
    EXPECT_EQ(84u, request.lStructSize);
    EXPECT_EQ(Page(), request.hwndOwner);
    EXPECT_EQ(nullptr, request.lpstrFilter);
    EXPECT_EQ(260u, request.nMaxFile);
    EXPECT_EQ(0x1800u, request.Flags);
    EXPECT_EQ(0x20002u, request.ExFlags);
    EXPECT_EQ(ResourceString(7444), title);

    // A cancelled picker changes nothing; the path reaches the record when confirmed.
    SetWindowTextW(Item(7200), L"C:\\kept.png");
    AygStub_QueuePickerAnswer(L"C:\\other.png", FALSE);
    SendMessageW(Item(7201), BM_CLICK, 0, 0);
    EXPECT_EQ(L"C:\\kept.png", Text(Item(7200)));
    EXPECT_EQ(1, Confirm());
    const VTOptSetting s = Stored();
    EXPECT_STREQ(L"C:\\kept.png", s.PicFileName);
    EXPECT_EQ(2u, s.MuteVideo);
}

TEST_F(OptionsSheet, RelayoutKeepsTextAndSelections) {
    Open();
    Choose(1040, 2);
    Choose(1041, 1);
    SetWindowTextW(Item(7200), L"C:\\typed.jpg");
    SetWindowTextW(Item(1021), L"changed at run time");
    RECT template1021 = {};
    TemplateRect(Page(), TallScreen() ? 7303 : 7301, 1021, template1021);
    Resize();
    EXPECT_EQ(2, Chosen(1040));
    EXPECT_EQ(1, Chosen(1041));
    EXPECT_EQ(L"C:\\typed.jpg", Text(Item(7200)));
    EXPECT_EQ(L"Show name and number", Text(Item(1021))) << "the template's caption is back";
    EXPECT_EQ(template1021.top, ClientRectOf(Page(), Item(1021)).top);
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, LargeButtonModeOffersTwoLayoutsAndItsOwnCaption) {
    SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", 5);
    SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", 12);
    VTOptSetting s = {};
    // Large-button mode offers two layouts, with indexes 0 and 1, so 3 lies beyond the list.
    s.ViewMode = 3;
    SetVTOptSetting(&s);
    Open();
    EXPECT_EQ(2, SendMessageW(Item(1041), CB_GETCOUNT, 0, 0));
    EXPECT_EQ(-1, Chosen(1041)) << "a stored layout beyond the list selects nothing";
    EXPECT_EQ(ResourceString(7600), Text(Item(1021)));
    Resize();
    EXPECT_EQ(ResourceString(7600), Text(Item(1021))) << "after every relayout";
    EXPECT_EQ(1, Confirm());
    // The list's -1 for no selection, stored as an unsigned 32-bit value.
    EXPECT_EQ(0xFFFFFFFFu, Stored().ViewMode);
}

TEST_F(OptionsSheet, ScrollsItsControlsUpWithoutMovingThemSideways) {
    Open();
    ShortenPage();
    const RECT before = ClientRectOf(Page(), Item(1030));
    SendMessageW(Page(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 30), 0);
    ASSERT_EQ(30, ScrollPos());
    const RECT after = ClientRectOf(Page(), Item(1030));
    EXPECT_EQ(before.top - 30, after.top);
    EXPECT_EQ(before.left, after.left);
    struct Case {
        WORD code, base;
        int expected;
    };
    // Line requests move from where the page stands, as the scroll bar leaves 0 in the high word.
    for (const Case& c :
         {Case{SB_LINEDOWN, 0, 40}, Case{SB_LINEDOWN, 0, 50}, Case{SB_LINEUP, 0, 40},
          Case{SB_THUMBTRACK, 0, 0}, Case{SB_ENDSCROLL, 50, 0}}) {
        SendMessageW(Page(), WM_VSCROLL, MAKEWPARAM(c.code, c.base), 0);
        EXPECT_EQ(c.expected, ScrollPos()) << c.code;
        EXPECT_EQ(before.top - c.expected, ClientRectOf(Page(), Item(1030)).top) << c.code;
    }
    EXPECT_EQ(1, Cancel());
}

// Where the page must stand for the control to end its own height plus 10 above the bottom.
int ScrolledIntoView(HWND page, HWND control, int position) {
    RECT p = {}, r = {};
    GetWindowRect(page, &p);
    GetWindowRect(control, &r);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(page, SB_VERT, &info);
    // Both rectangles are in screen coordinates, so their difference tells how far the control
    // ends below the page. From position 0, a control 20 high that ends 40 below needs 0 + 40 + 20
    // + 10 = 70, or the last position if that comes first.
    const int wanted = position + (r.bottom - p.bottom) + (r.bottom - r.top) + 10;
    const int last = info.nMax - static_cast<int>(info.nPage) + 1;
    return wanted < last ? wanted : last;
}

TEST_F(OptionsSheet, AFocusedControlBelowTheViewIsScrolledIntoIt) {
    Open();
    ShortenPage();
    RECT p = {}, r = {};
    GetWindowRect(Page(), &p);
    GetWindowRect(Item(1023), &r);
    ASSERT_GT(r.bottom, p.bottom) << "the template puts 1023 below the page's visible part";
    // The first control's focus, taken as the sheet opened, may scroll the shortened page
    // before this point: the target is counted from where the page stands.
    const int expected = ScrolledIntoView(Page(), Item(1023), ScrollPos());
    SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(1023)), TRUE);
    EXPECT_TRUE(ui_->until([&] { return ScrollPos() == expected; }))
        << ScrollPos() << " for " << expected;

    // Focus on a control above the view scrolls back up.
    SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(1040)), TRUE);
    EXPECT_TRUE(ui_->until([&] {
        RECT top = {};
        GetWindowRect(Item(1040), &top);
        return top.top >= p.top;
    }));
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, ArrowAndTroughClicksMoveFromWhereThePageStands) {
    Open();
    ShortenPage();
    // The page step is the page's height.
    const int line = 10, page = ShortPageHeight();
    ASSERT_GT(LastScrollPos(Page()), 3 * line + page) << "the page has room to scroll";
    const int position = ClickThroughScrollBar({{BarPart::kDownArrow, line},
                                                {BarPart::kDownArrow, line},
                                                {BarPart::kDownArrow, line},
                                                {BarPart::kTroughBelow, page},
                                                {BarPart::kUpArrow, -line},
                                                {BarPart::kTroughAbove, -page},
                                                {BarPart::kDownArrow, line}},
                                               Item(1030));
    ASSERT_EQ(30, position);

    // The page's own scroll-into-view requests keep their base after the bar's.
    RECT p = {}, r = {};
    GetWindowRect(Page(), &p);
    GetWindowRect(Item(1021), &r);
    ASSERT_GT(r.bottom, p.bottom) << "1021 lies below the view";
    const int below = ScrolledIntoView(Page(), Item(1021), position);
    SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(1021)), TRUE);
    EXPECT_TRUE(ui_->until([&] { return ScrollPos() == below; })) << ScrollPos();
    GetWindowRect(Item(1040), &r);
    ASSERT_LT(r.top, p.top) << "1040 lies above the view";
    const int above =
        std::max(0, below + static_cast<int>((r.top - p.top) - (r.bottom - r.top)) - 10);
    SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(1040)), TRUE);
    EXPECT_TRUE(ui_->until([&] { return ScrollPos() == above; })) << ScrollPos();
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, WithTheInputPanelUpEachSizeKeepsTheFocusVisible) {
    Open();
    ShortenPage();
    SendMessageW(Page(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(1023)), TRUE);
    ASSERT_TRUE(ui_->until([&] { return ScrollPos() > 0; }));
    const int scrolled = ScrollPos();

    // Without the panel a size change returns the page to the top.
    Resize();
    EXPECT_TRUE(ui_->until([&] { return ScrollPos() == 0; }));

    CoreStub_SetSip(SIPF_ON, nullptr, nullptr);
    Resize();
    EXPECT_TRUE(ui_->until([&] { return ScrollPos() == scrolled; }));

    // Following the focus lasts until the page is activated or deactivated.
    CoreStub_SetSip(0, nullptr, nullptr);
    Resize();
    EXPECT_TRUE(ui_->until([&] { return ScrollPos() == scrolled; }));
    SendMessageW(Page(), WM_ACTIVATE, WA_INACTIVE, 0);
    Resize();
    Settle();
    EXPECT_EQ(0, ScrollPos());
    EXPECT_EQ(1, Cancel());
}

TEST_F(OptionsSheet, WithTemplateFontsNoLabelFontIsMade) {
    SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"bDBMUI", 1);
    Open();
    // Equal handles show that the label uses the page's own font and was not given a separate one.
    EXPECT_EQ(SendMessageW(Page(), WM_GETFONT, 0, 0), SendMessageW(Item(1030), WM_GETFONT, 0, 0));
    EXPECT_EQ(1, Cancel());
}

// The About page's large-button rows and logo stand where AboutLargeLayout puts them, in pixels
// of the 480 x 800 and 800 x 480 screens it is made for; elsewhere they stand where they fall.
bool IsLargeTableScreen() {
    const int w = ScreenWidth(), h = ScreenHeight();
    return (w == 480 && h == 800) || (w == 800 && h == 480);
}
constexpr const char kLargeTable[] = "screen pixels of AboutLargeLayout";
const std::initializer_list<testing_support::Exemption> kLargeRows = {
    {0, kLargeTable},    {1030, kLargeTable}, {1035, kLargeTable}, {7209, kLargeTable},
    {1033, kLargeTable}, {1032, kLargeTable}, {1034, kLargeTable}};

TEST_F(OptionsSheet, BothPagesKeepTheScreenRulesInBothLooks) {
    using testing_support::KeepsScreenRules;
    WriteBitmapFile(kLogo, 109, 41);
    WriteBitmapFile(kLargeLogo, 109, 41);
    for (bool large : {false, true}) {
        SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", large ? 5 : 0);
        SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", 12);
        Open();
        EXPECT_TRUE(KeepsScreenRules(Page())) << "options page, large " << large;
        ShowPage(1);
        EXPECT_TRUE(large && !IsLargeTableScreen() ? KeepsScreenRules(Page(), kLargeRows)
                                                   : KeepsScreenRules(Page()))
            << "About page, large " << large;
        EXPECT_EQ(1, Cancel());
        ui_.reset();
        sheet_ = nullptr;
    }
}

// The box that refuses a file that is no picture, as the platform shows it on this screen.
TEST_F(OptionsSheet, TheRefusalBoxKeepsTheScreenRules) {
    Open();
    Choose(1040, 2);
    AygStub_QueuePickerAnswer(L"C:\\pics\\a.txt", TRUE);
    PostMessageW(Item(7201), BM_CLICK, 0, 0);
    const HWND box = WaitForMessageBox();
    ASSERT_NE(nullptr, box);
    // Shown, then fitted when it takes the focus: both are done once the thread has settled.
    EXPECT_TRUE(ui_->settle());
    EXPECT_TRUE(testing_support::KeepsBoxRules(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ui_->until([&] { return !IsWindow(box); }));
    EXPECT_EQ(1, Cancel());
}

// What the pages make from their device context comes out as the handset's: Tahoma at normal
// weight, combined with each page's weight; and every face resolves to the pinned Tahoma.
TEST_F(OptionsSheet, PageFontsAreTheHandsetsInWeightAndFace) {
    // Page indexes here are without the services page, so 1 is the About page. The large look's
    // heights on that page, 43 and 14, are plain pixels, while the other heights grow with the
    // screen's scale.
    struct Expected {
        int page;
        WORD id;
        LONG height, weight;
        const wchar_t* face;
    };
    const int s = ExpectedScale();
    const wchar_t* const large = L"Helvetica Neue LTd Pro 55 Roman";
    const struct {
        bool large;
        std::vector<Expected> fonts;
    } looks[] = {
        {false,
         {{0, 1030, 13 * s, 984, L"Tahoma"},
          {0, 1035, 13 * s, 984, L"Tahoma"},
          {1, 1030, 16 * s, 956, L"Tahoma"},
          {1, 1032, 16 * s, 400, L"Tahoma"}}},
        {true,
         {{0, 1034, 13 * s, 984, L"Tahoma"}, {1, 1030, 43, 500, large}, {1, 1034, 14, 500, large}}},
    };
    for (const auto& look : looks) {
        SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", look.large ? 5 : 0);
        SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", 12);
        Open();
        for (const Expected& e : look.fonts) {
            ShowPage(e.page);
            const auto font = reinterpret_cast<HFONT>(SendMessageW(Item(e.id), WM_GETFONT, 0, 0));
            LOGFONTW made = {};
            // GetObjectW gives 0 when it cannot describe the font, which stops the test before it
            // compares an empty description.
            ASSERT_NE(0, GetObjectW(font, sizeof made, &made)) << e.id;
            EXPECT_EQ(e.weight, made.lfWeight) << e.page << "/" << e.id;
            EXPECT_STREQ(e.face, made.lfFaceName) << e.page << "/" << e.id;
            EXPECT_EQ(0, made.lfWidth) << e.page << "/" << e.id;
            EXPECT_EQ(e.height, made.lfHeight) << e.page << "/" << e.id;
            // Resolving tells which font file really draws the text. The face keeps the requested
            // name, so only the file shows the replacement: 984 and 956 give the bold file, 400
            // and 500 the regular one.
            const auto resolved = testing_support::Resolve(font);
            EXPECT_EQ(e.face, resolved.face) << e.page << "/" << e.id;
            // Weights from 600 up draw with the bold file, as Windows picks faces.
            EXPECT_EQ(e.weight >= 600 ? L"Wine Tahoma Bold" : L"Wine Tahoma Regular", resolved.file)
                << e.page << "/" << e.id;
        }
        // The template's own font, which the other controls keep.
        ShowPage(0);
        const auto dialogFont = reinterpret_cast<HFONT>(SendMessageW(Item(1020), WM_GETFONT, 0, 0));
        EXPECT_TRUE(testing_support::Resolve(dialogFont).IsPinnedTahoma());
        EXPECT_EQ(1, Cancel());
        ui_.reset();
        sheet_ = nullptr;
    }
}

// The replacement function has a fixed signature and cannot carry data, so the screen size it
// reports is held in globals, which are set before the patch is made.
int g_reportedWidth = 0;
int g_reportedHeight = 0;
int WINAPI ReportedMetrics(int index) {
    if (index == SM_CXSCREEN)
        return g_reportedWidth;
    if (index == SM_CYSCREEN)
        return g_reportedHeight;
    // Other metrics stay the real ones. The patch changes the library's import and not the test's,
    // so this call reaches the system and not this function again.
    return GetSystemMetrics(index);
}

// The scale factor never goes back down: this test has a process of its own.
TEST_F(OptionsSheet, OnceRaisedTheScaleFactorStays) {
    // On a screen that already doubles the sizes, the rise from 13 to 26 could not be seen.
    if (ExpectedScale() != 1)
        GTEST_SKIP() << "this screen raises the factor itself";
    auto labelHeight = [this] {
        LOGFONTW font = {};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Item(1030), WM_GETFONT, 0, 0)), sizeof font,
                   &font);
        return font.lfHeight;
    };
    Open();
    EXPECT_EQ(13, labelHeight());
    Cancel();
    ui_.reset();
    sheet_ = nullptr;
    {
        g_reportedWidth = 640;
        g_reportedHeight = 480;
        // The patch lasts to the end of this block, so the last opening sees the real screen
        // again. The 26 found there can then come only from the factor kept by the library.
        testing_support::ImportPatch metrics(Library(), "user32.dll", "GetSystemMetrics",
                                             reinterpret_cast<void*>(&ReportedMetrics));
        ASSERT_TRUE(metrics.active());
        Open();
        EXPECT_EQ(26, labelHeight()) << "a VGA screen";
        Cancel();
        ui_.reset();
        sheet_ = nullptr;
    }
    Open();
    EXPECT_EQ(26, labelHeight()) << "back on this screen";
    EXPECT_EQ(1, Cancel());
}

class AboutPage : public OptionsSheet {
  protected:
    void OpenAbout() {
        Open();
        // Index 1 is the About page only while SupportCF is 0, as SetUp leaves it; with the
        // services page present it would be that page.
        ShowPage(1);
        ASSERT_NE(nullptr, Item(7209)) << "template 7308 is the second page";
    }
    // The run-time logo window: a bitmap static without id.
    HWND Logo() {
        // Goes through the page's direct children. The low four bits of a static's style hold its
        // kind, so the other style bits are masked off before the comparison. Null means that the
        // page has made no logo window.
        for (HWND child = GetWindow(Page(), GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (GetDlgCtrlID(child) == 0 && (GetWindowLongW(child, GWL_STYLE) & 0xF) == SS_BITMAP)
                return child;
        }
        return nullptr;
    }
    static WORD FileYear() {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(Library(), path, MAX_PATH);
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExW(path, GetFileExInfoStandard, &data);
        FILETIME local = {};
        SYSTEMTIME time = {};
        // The year is taken in local time: a file created at 23:30 UTC on 31 December already
        // belongs to the next year in a time zone east of it. The conversion has to come before
        // the split into date fields.
        FileTimeToLocalFileTime(&data.ftCreationTime, &local);
        FileTimeToSystemTime(&local, &time);
        return time.wYear;
    }
};

TEST_F(AboutPage, ShowsTheVersionAndTheFilesYear) {
    OpenAbout();
    const std::wstring version = Text(Item(7209));
    EXPECT_NE(std::wstring::npos, version.find(L"2.5")) << "the library's version";
    // A percent sign left in the text would mean that a part of the format was not filled in.
    EXPECT_EQ(std::wstring::npos, version.find(L'%')) << version;
    const std::wstring year = Text(Item(1033));
    EXPECT_NE(std::wstring::npos, year.find(L'\u00A9')) << year;
    EXPECT_NE(std::wstring::npos, year.find(std::to_wstring(FileYear()))) << year;
    EXPECT_EQ(std::wstring::npos, year.find(L'%')) << year;
    // Activation formats the already formatted texts, which stay as they are.
    SendMessageW(Page(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(version, Text(Item(7209)));
    EXPECT_EQ(year, Text(Item(1033)));
    EXPECT_EQ(1, Cancel());
}

TEST_F(AboutPage, TheVersionLineCarriesTheServiceModulesVersion) {
    // Set before the page opens, because the version line is formatted at that time. The stub
    // keeps its value between tests, so the default is put back at the end.
    QexStub_SetVersion(4242);
    OpenAbout();
    EXPECT_NE(std::wstring::npos, Text(Item(7209)).find(L"4242")) << Text(Item(7209));
    EXPECT_EQ(1, Cancel());
    QexStub_SetVersion(kQexStubDefaultVersion);
}

TEST_F(AboutPage, FormattedTextsAreCutAt255Characters) {
    OpenAbout();
    // Both formats fit in 255 characters; what they make does not, and is cut within the
    // padding, before the numbers.
    const std::wstring version = std::wstring(240, L'v') + L"%40s%lu";
    const std::wstring year = std::wstring(240, L'y') + L"%c%30d";
    SetWindowTextW(Item(7209), version.c_str());
    SetWindowTextW(Item(1033), year.c_str());
    SendMessageW(Page(), WM_ACTIVATE, WA_ACTIVE, 0);
    // 240 letters leave room for 15 characters. %40s pads its text to 40 with blanks in front, and
    // the first 15 of those fill the rest.
    EXPECT_EQ(std::wstring(240, L'v') + std::wstring(15, L' '), Text(Item(7209)));
    EXPECT_EQ(std::wstring(240, L'y') + L"\u00A9" + std::wstring(14, L' '), Text(Item(1033)));
    EXPECT_EQ(1, Cancel());
}

// Wine gives a file's last write time as its creation time and drops a creation time that is
// set: the file's own attributes are read, and its three times then told apart by their years.
FILETIME MidYear(WORD year) {
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = 7;
    time.wDay = 1;
    time.wHour = 12;
    FILETIME file = {};
    SystemTimeToFileTime(&time, &file);
    return file;
}

decltype(&GetFileAttributesExW) g_readAttributes = nullptr;

BOOL WINAPI AttributesOfThreeYears(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID data) {
    if (!g_readAttributes(path, level, data))
        return FALSE;
    auto& attributes = *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(data);
    attributes.ftCreationTime = MidYear(2003);
    attributes.ftLastAccessTime = MidYear(2011);
    attributes.ftLastWriteTime = MidYear(2017);
    return TRUE;
}

TEST_F(AboutPage, TheYearIsTheFilesCreationYear) {
    testing_support::ImportPatch patch(Library(), "kernel32.dll", "GetFileAttributesExW",
                                       reinterpret_cast<void*>(&AttributesOfThreeYears));
    ASSERT_TRUE(patch.active());
    g_readAttributes = patch.original<decltype(&GetFileAttributesExW)>();
    OpenAbout();
    const std::wstring year = Text(Item(1033));
    EXPECT_NE(std::wstring::npos, year.find(L"\u00A9 2003")) << year;
    EXPECT_EQ(std::wstring::npos, year.find(L"2011")) << year;
    EXPECT_EQ(std::wstring::npos, year.find(L"2017")) << year;
    EXPECT_EQ(1, Cancel());
}

BOOL WINAPI UnreadableAttributes(LPCWSTR, GET_FILEEX_INFO_LEVELS, LPVOID) {
    // The caller's buffer is left untouched, as a failing call would leave it.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

TEST_F(AboutPage, AnUnreadableFileDateGivesTheYearZero) {
    // Made before the page opens, because the year line is formatted then. It must also outlive
    // the page, which is why it is a local of the test and not of a smaller block.
    testing_support::ImportPatch patch(Library(), "kernel32.dll", "GetFileAttributesExW",
                                       reinterpret_cast<void*>(&UnreadableAttributes));
    ASSERT_TRUE(patch.active());
    OpenAbout();
    const std::wstring year = Text(Item(1033));
    EXPECT_NE(std::wstring::npos, year.find(L"\u00A9 0")) << year;
    EXPECT_EQ(1, Cancel());
}

TEST_F(AboutPage, TheLogoFollowsItsFileAndTheBlockingKey) {
    struct Case {
        const char* name;
        bool file, blocked;
        bool window, image;
    };
    constexpr Case kCases[] = {{"file", true, false, true, true},
                               {"no file", false, false, true, false},
                               {"blocked", true, true, false, false}};
    for (const Case& c : kCases) {
        WipeLibraryKeys();
        SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"SupportCF", 0);
        DeleteFileW(kLogo);
        if (c.file)
            WriteBitmapFile(kLogo, 60, 20);
        if (c.blocked)
            SetDword(HKEY_LOCAL_MACHINE, L"ControlPanel\\LV", L"any", 1);
        OpenAbout();
        const HWND logo = Logo();
        EXPECT_EQ(c.window, logo != nullptr) << c.name;
        if (logo != nullptr) {
            EXPECT_EQ(c.image, SendMessageW(logo, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0) << c.name;
            const RECT r = ClientRectOf(Page(), logo);
            if (c.image) {
                // Stacked: centred under the version line, the year line below it.
                const int s = ScreenWidth() > 480 ? 2 : 1;
                RECT client = {};
                GetClientRect(Page(), &client);
                EXPECT_EQ((client.right - 60) / 2, r.left) << c.name;
                EXPECT_EQ(ClientRectOf(Page(), Item(7209)).bottom + 6 * s, r.top) << c.name;
                EXPECT_EQ(r.bottom + 6 * s, ClientRectOf(Page(), Item(1033)).top) << c.name;
            } else {
                // An empty logo window is not recorded and stays where it was made.
                EXPECT_EQ(0, r.left) << c.name;
                EXPECT_EQ(0, r.top) << c.name;
            }
        }
        EXPECT_EQ(1, Cancel());
        ui_.reset();
        sheet_ = nullptr;
    }
}

TEST_F(AboutPage, TheNormalLookStacksItsRowsOnEveryRelayout) {
    DeleteFileW(kLogo);
    WriteBitmapFile(kLogo, 60, 20);
    OpenAbout();
    const int s = ScreenWidth() > 480 ? 2 : 1;
    auto expectStacked = [&](const char* when) {
        auto rect = [&](WORD id) { return ClientRectOf(Page(), Item(id)); };
        EXPECT_EQ(12 * s, rect(1030).top) << when;
        EXPECT_EQ(rect(1030).bottom + s, rect(1035).top) << when;
        EXPECT_EQ(rect(1035).bottom + s, rect(7209).top) << when;
        EXPECT_EQ(rect(7209).bottom + 12 * s + 20, rect(1033).top) << when;
        EXPECT_EQ(rect(1033).bottom + 3 * s, rect(1032).top) << when;
        EXPECT_EQ(rect(1032).bottom + 3 * s, rect(1034).top) << when;
    };
    expectStacked("opened");
    RECT page = {};
    GetClientRect(Page(), &page);
    SendMessageW(Page(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(page.right, page.bottom));
    expectStacked("after a relayout");
    EXPECT_EQ(1, Cancel());
}

TEST_F(AboutPage, LargeButtonModePlacesRowsAndLogoAtFixedPixels) {
    SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", 5);
    SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", 12);
    WriteBitmapFile(kLargeLogo, 50, 30);
    OpenAbout();
    const bool tall = ScreenWidth() < ScreenHeight();
    struct Row {
        WORD id;
        LONG fontHeight;
        RECT tall, wide; // left, top, width, unused
    };
    const Row kRows[] = {{1030, 43, {0, 188, 480, 0}, {0, 12, 800, 0}},
                         {1035, 22, {0, 246, 480, 0}, {0, 70, 800, 0}},
                         {7209, 22, {0, 278, 480, 0}, {0, 102, 800, 0}},
                         {1033, 14, {0, 530, 480, 0}, {0, 221, 800, 0}},
                         {1032, 14, {0, 545, 480, 0}, {0, 236, 800, 0}},
                         {1034, 14, {0, 560, 480, 0}, {0, 251, 800, 0}}};
    for (const Row& row : kRows) {
        const RECT& want = tall ? row.tall : row.wide;
        const RECT got = ClientRectOf(Page(), Item(row.id));
        EXPECT_EQ(want.left, got.left) << row.id;
        EXPECT_EQ(want.top, got.top) << row.id;
        EXPECT_EQ(want.right, got.right - got.left) << row.id;
        EXPECT_EQ(SS_CENTER, GetWindowLongW(Item(row.id), GWL_STYLE) & 0xF) << row.id;
        LOGFONTW font = {};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Item(row.id), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        EXPECT_EQ(row.fontHeight, font.lfHeight) << row.id;
        EXPECT_STREQ(L"Helvetica Neue LTd Pro 55 Roman", font.lfFaceName) << row.id;
    }
    const HWND logo = Logo();
    ASSERT_NE(nullptr, logo);
    const RECT r = ClientRectOf(Page(), logo);
    const RECT want =
        tall ? RECT{186, 479, 186 + 109, 479 + 41} : RECT{346, 171, 346 + 109, 171 + 41};
    EXPECT_TRUE(EqualRect(&want, &r))
        << r.left << "," << r.top << " " << r.right << "," << r.bottom;

    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(Page(), SB_VERT, &info);
    if (ScreenWidth() > ScreenHeight())
        EXPECT_GT(info.nMax, 251);
    else
        EXPECT_EQ(0, info.nMax) << "tall and square screens do not scroll";
    EXPECT_EQ(1, Cancel());
}

TEST_F(AboutPage, ArrowAndTroughClicksMoveFromWhereThePageStands) {
    if (ScreenWidth() <= ScreenHeight())
        GTEST_SKIP() << "the About page scrolls on wider than tall screens only";
    OpenAbout();
    // Content taller than the page, as a smaller screen would make it.
    ShortenPage();
    // Unscaled, the page has less than a page step of room: the trough clicks stop at its ends.
    const int line = 10, page = ShortPageHeight();
    ASSERT_GT(LastScrollPos(Page()), 3 * line) << "the page has room to scroll";
    ClickThroughScrollBar({{BarPart::kDownArrow, line},
                           {BarPart::kDownArrow, line},
                           {BarPart::kTroughBelow, page},
                           {BarPart::kUpArrow, -line},
                           {BarPart::kTroughAbove, -page}},
                          Item(1030));
    EXPECT_EQ(1, Cancel());
}

// Every font the library makes, from its creation to its deletion.
std::mutex g_fontLock;
// Filled on the sheet's thread and read on the test's, so each access holds g_fontLock.
std::set<HGDIOBJ> g_liveFonts;
int g_fontsMade = 0;
decltype(&CreateFontIndirectW) g_realCreateFont;
decltype(&DeleteObject) g_realDeleteObject;

// Calls the real function first and records only a font that was really made, so a failed creation
// is not counted as a leak.
HFONT WINAPI CountingCreateFont(const LOGFONTW* font) {
    const HFONT made = g_realCreateFont(font);
    std::lock_guard<std::mutex> guard(g_fontLock);
    if (made != nullptr) {
        g_liveFonts.insert(made);
        ++g_fontsMade;
    }
    return made;
}

// The handle leaves the set before it is deleted. Once deleted, its value may be given to a new
// font on another thread, and erasing it afterwards would lose that font's entry. Objects that are
// not fonts pass through here too and erase nothing.
BOOL WINAPI CountingDeleteObject(HGDIOBJ object) {
    {
        std::lock_guard<std::mutex> guard(g_fontLock);
        g_liveFonts.erase(object);
    }
    return g_realDeleteObject(object);
}

void SetLargeButtonMode(bool on) {
    SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", on ? 5 : 0);
    SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", 12);
}

// The mode is read afresh when a page is destroyed; a change while the sheet is open must not
// keep the fonts of the mode it was opened in.
TEST_F(AboutPage, EveryPageFontIsDeletedWhateverTheModeAtClosing) {
    testing_support::ImportPatch create(Library(), "gdi32.dll", "CreateFontIndirectW",
                                        reinterpret_cast<void*>(&CountingCreateFont));
    testing_support::ImportPatch remove(Library(), "gdi32.dll", "DeleteObject",
                                        reinterpret_cast<void*>(&CountingDeleteObject));
    ASSERT_TRUE(create.active());
    ASSERT_TRUE(remove.active());
    // The counting functions call through these pointers, so both have to be set before a sheet
    // opens and the library starts making fonts.
    g_realCreateFont = create.original<decltype(&CreateFontIndirectW)>();
    g_realDeleteObject = remove.original<decltype(&DeleteObject)>();
    const struct {
        const char* name;
        bool largeAtOpen, largeAtClose;
        bool confirm; // closed with the menu bar's OK, else its Cancel
    } cases[] = {{"large, then normal", true, false, false},
                 {"normal, then large", false, true, true},
                 {"large throughout", true, true, true},
                 {"normal throughout", false, false, false}};
    for (const auto& c : cases) {
        // The services page is wanted here, so that the fonts of all three pages are counted.
        SetDword(HKEY_LOCAL_MACHINE, kPhoneKey, L"SupportCF", 1);
        SetLargeButtonMode(c.largeAtOpen);
        {
            std::lock_guard<std::mutex> guard(g_fontLock);
            g_liveFonts.clear();
            g_fontsMade = 0;
        }
        Open();
        // Options, services and About page, each made and laid out again.
        for (int page = 0; page < 3; ++page) {
            ShowPage(page);
            Resize();
        }
        ASSERT_NE(nullptr, Item(7209)) << c.name << ": the About page is the last";
        // The switch comes after the pages have made their fonts and before they are destroyed,
        // which is the moment at which the mode is read again.
        SetLargeButtonMode(c.largeAtClose);
        EXPECT_EQ(1, c.confirm ? Confirm() : Cancel()) << c.name;
        ui_.reset();
        sheet_ = nullptr;
        // Taken once the thread object is gone, so the pages have had their chance to delete their
        // fonts.
        std::lock_guard<std::mutex> guard(g_fontLock);
        // Without this check an empty set would also pass if the patches had caught no font at
        // all.
        EXPECT_GT(g_fontsMade, 0) << c.name;
        EXPECT_TRUE(g_liveFonts.empty())
            << c.name << ": " << g_liveFonts.size() << " of " << g_fontsMade << " fonts left";
    }
}

TEST_F(AboutPage, MenuCommand2200CancelsFromTheAboutPage) {
    Open();
    // The click has to come before the page change, as 1020 is on the options page. It gives the
    // sheet something to store, so the value's absence afterwards shows that the command
    // cancelled.
    Click(1020);
    ShowPage(1);
    SendMessageW(sheet_, WM_COMMAND, 2200, 0);
    EXPECT_EQ(1, Closed());
    EXPECT_FALSE(GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, L"MuteVideo").present);
}

} // namespace
