// The About page's steps, in order, against tables: its initialisation in either look (the
// fonts made from the page's context, the texts formatted with the service's version, the
// logo loaded and given to its window), the large look's size change, activation, the menu's
// commands and the releases at its end.
#include "forwarding/service_bridge.h"
#include "options_ui/about_page.h"
#include "settings/library.h"
#include "ui_shared/sheet_common.h"

#include "bitmap_file.h"
#include "call_recorder.h"
#include "language.h"
#include "library_state.h"
#include "registry_fixture.h"
#include "ui_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The page asks for its logos as \Windows\..., with no drive, so the files written here are found
// because SetUp makes C: the current drive.
constexpr wchar_t kLogo[] = L"C:\\windows\\QEXABOUTLOGO.BMP";
constexpr wchar_t kLargeLogo[] = L"C:\\windows\\QEXABOUTLOGO2.BMP";
constexpr wchar_t kLargeButtonKey[] = L"SoftWare\\QEX\\Ringmosaic\\LargeBtn";

// Calls outside these families leave no line in the lists, so adding a family here can add lines
// that every table using the mask must then expect.
constexpr unsigned kAboutFamilies =
    CallRecorder::kRegistry | CallRecorder::kLoader | CallRecorder::kSheet | CallRecorder::kDialog |
    CallRecorder::kPaint | CallRecorder::kLayout | CallRecorder::kMade | CallRecorder::kShell;

// Gives each test a clean registry, a service module not yet loaded, both logo files and a bare
// popup standing in for the property sheet. A test calls Large first if it wants the large look,
// then names the known handles on its recorder, then calls Create. The test destroys the page
// itself; TearDown removes the sheet, the module and the files.
class AboutSequence : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        testing_support::ResetLibraryState();
        // Bound before any recording starts, as it is by the time a page opens.
        testing_support::LanguageModule();
        // Each table sees the service module looked for afresh.
        UnloadServiceModule();
        // The logos' paths are of the current drive.
        SetCurrentDirectoryW(L"C:\\");
        // The two bitmaps differ in size so that a table shows which one was loaded: 60 by 20
        // comes back as the normal logo's client rectangle, 109 by 41 as the large one's.
        ASSERT_TRUE(WriteBitmapFile(kLogo, 60, 20));
        ASSERT_TRUE(WriteBitmapFile(kLargeLogo, 109, 41));
        sheet_ = CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override {
        DestroyWindow(sheet_);
        UnloadServiceModule();
        DeleteFileW(kLogo);
        DeleteFileW(kLargeLogo);
        RegistryTest::TearDown();
    }
    // These values must be in the registry before Create, because the look is chosen while the
    // page initialises. They stay until the keys are wiped, so a loop that calls this leaves the
    // later cases large as well.
    void Large() {
        SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"DialerMode", 5);
        SetDword(HKEY_LOCAL_MACHINE, kLargeButtonKey, L"LargeMode", 12);
    }
    // The expected lines are written with these names instead of handle values, which differ from
    // run to run. Call it before the steps to be recorded.
    void Name(CallRecorder& recorder) {
        // The library's own handle names its file and its windows' module; its resources come
        // from the language module bound to it.
        recorder.name(g_hInstance, "lib");
        recorder.name(testing_support::LanguageModule(), "res");
        recorder.name(sheet_, "sheet");
        recorder.name(GetStockObject(SYSTEM_FONT), "system font");
    }
    // CreateDialogParamW sends WM_INITDIALOG before it returns, so by the end of this call the
    // whole initialisation has run and a recorder started earlier holds its steps.
    void Create() {
        page_ = CreateDialogParamW(testing_support::LanguageModule(),
                                   MAKEINTRESOURCEW(IDD_ABOUT_WIDE), sheet_, AboutPageProc, 0);
        ASSERT_NE(nullptr, page_);
    }

    HWND sheet_ = nullptr, page_ = nullptr;
};

// The year the library's file was made, as the year line shows it.
std::string BuildYear() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_hInstance, path, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    FILETIME local = {};
    SYSTEMTIME time = {};
    // The time is turned into local time before the year is taken, so a file made around New Year
    // gives the local year and not the UTC one. A failure at any of the three steps gives "0".
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data) ||
        !FileTimeToLocalFileTime(&data.ftCreationTime, &local) ||
        !FileTimeToSystemTime(&local, &time))
        return "0";
    return std::to_string(time.wYear);
}

// The version and year lines formatted, each read as its own format; the service stand-in
// answers 0x10002. Where the version and the library file's date are asked for is left open, as
// long as each comes before its text is set (and the date's steps in their order).
std::vector<std::string> Texts() {
    // The service's 0x10002 is printed in decimal: 65536 + 2 = 65538. The same lines hold at
    // initialisation, size change and activation. From the second time on, the text read is the
    // finished one, with no format left in it, and it has to come out unchanged. The \x00a9 stands
    // in a raw string, so it is the recorder's escaped spelling of the sign and not the character
    // itself.
    return Join(
        {{"GetWindowTextW(#7209, 256)"},
         Earlier({"QEX3GVT_GetVersion() = 0x10002"}),
         {R"(SetWindowTextW(#7209, "Version 2.5, service 65538"))", "GetWindowTextW(#1033, 256)"},
         Earlier({R"(GetModuleFileNameW(lib, 260) = "ringmos.dll")",
                  R"(GetFileAttributesExW("ringmos.dll", 0) = TRUE)", "FileTimeToLocalFileTime()",
                  "FileTimeToSystemTime()"}),
         {R"(SetWindowTextW(#1033, "Copyright \x00a9 )" + BuildYear() + "\")"}});
}

// The calls whose place is not fixed: the service module's load, the large-button mode's reads
// (before the look's first step) and the screen's metrics (which of the two is read first).
std::vector<std::string> Open() {
    // Each entry is the start of a line, up to the opening bracket, so these calls are left out
    // whatever their arguments are.
    return Ignoring({"LoadLibraryW(", "GetProcAddress(", "RegistryGetDWORD(", "GetSystemMetrics("});
}

// The context's font as the desktop reads it (Tahoma at 400, see platform/desktop.h), with
// the weight ORed in.
std::string Font(int height, int weight, const char* face) {
    // The caller passes the weight already combined. ORing is not adding: 400 | 700 is 956, while
    // 400 | 500 stays 500, since the bits of 400 are all in 500. Quality 5 is CLEARTYPE_QUALITY,
    // so the table expects a user-interface language that gets that quality.
    return "CreateFontIndirectW(height " + std::to_string(height) + ", weight " +
           std::to_string(weight) + ", charset 1, out 0, clip 0, quality 5, pitch 34, \"" + face +
           "\")";
}

constexpr char kLargeFace[] = "Helvetica Neue LTd Pro 55 Roman";
// A row's style once centred: the templates' child, visible, group and sibling-clipping bits
// kept, the type bits replaced by SS_CENTER.
constexpr char kCentredRowStyle[] = "WS_CHILD|WS_VISIBLE|WS_CLIPSIBLINGS|WS_GROUP|SS_CENTER";
// Each row is a control and its font height. The order matters: it is the order in which the page
// dresses the rows, reads their places and moves them. The heights are kept as text and turned
// into numbers where a font line is built.
constexpr const char* kLargeRows[][2] = {{"#1030", "43"}, {"#1035", "22"}, {"#7209", "22"},
                                         {"#1033", "14"}, {"#1032", "14"}, {"#1034", "14"}};

// Both fonts are made from the one context before any text is formatted, and they are set after
// the texts: the bold g1 on #1030 and the plain g2 on #1032. The context is released before the
// logo is begun. The registry open that gives 2, file not found, means that nothing blocks the
// logo, so its window is made, and the bitmap loaded is the third object, g3.
TEST_F(AboutSequence, TheNormalLookMakesItsTwoFontsFormatsSetsThemThenMakesTheLogo) {
    CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
    ASSERT_TRUE(recorder.active());
    Name(recorder);
    const WindowNames names(recorder);
    Create();
    // What follows the logo, the stacked arrangement, is the page's own.
    EXPECT_TRUE(SequenceIs(
        PageCalls(recorder.calls()),
        Join(
            {Open(),
             {"GetDC(page) = d1", "GetCurrentObject(d1, OBJ_FONT) = system font",
              Font(16, 400 | 700, "Tahoma") + " = g1",
              "GetCurrentObject(d1, OBJ_FONT) = system font", Font(16, 400, "Tahoma") + " = g2"},
             Texts(),
             {"SendMessageW(#1030, WM_SETFONT, g1, 1)", "SendMessageW(#1032, WM_SETFONT, g2, 1)",
              "ReleaseDC(page, d1)", R"(RegOpenKeyExW(HKLM, "ControlPanel\LV", access 0x0) = 2)",
              R"(CreateWindowExW(0x0, "static", null, WS_CHILD|WS_VISIBLE|SS_BITMAP, 0, 0, 0, 0, page, 0, lib, null) = #0)",
              R"(SHLoadDIBitmap("\Windows\QEXABOUTLOGO.BMP") = g3)",
              "SendMessageW(#0, STM_SETIMAGE, 0, g3)", "GetClientRect(#0) = 0 0 60 20"},
             AndMore()})));
    DestroyWindow(page_);
}

// The dressing of the rows is the same in the three cases; what differs is the logo's part and
// whether its window's place is taken. With a missing file the window is still made, but it gets
// no image and its rectangle is not read. With the blocking key there, no window is made at all.
// The rows' own rectangles are read in each case.
TEST_F(AboutSequence, TheLargeLookFormatsThenDressesEachRowThenMakesTheLogoAndPlacesTheRows) {
    struct LogoCase {
        const char* what;
        bool blocked, file;
        std::vector<std::string> logo;
        std::vector<std::string> placed; // the rows' windows whose places are taken
    };
    const std::string created =
        R"(CreateWindowExW(0x0, "static", null, WS_CHILD|WS_VISIBLE|SS_BITMAP, 0, 0, 0, 0, page, 0, lib, null) = #0)";
    const std::string key = R"(RegOpenKeyExW(HKLM, "ControlPanel\LV", access 0x0) = )";
    const LogoCase cases[] = {
        {"a logo",
         false,
         true,
         {key + "2", created, R"(SHLoadDIBitmap("\Windows\QEXABOUTLOGO2.BMP") = g7)",
          "SendMessageW(#0, STM_SETIMAGE, 0, g7)", "GetClientRect(#0) = 0 0 109 41"},
         {"#0"}},
        {"no logo file",
         false,
         false,
         {key + "2", created, R"(SHLoadDIBitmap("\Windows\QEXABOUTLOGO2.BMP") = null)"},
         {}},
        {"the logo blocked", true, true, {key + "k1", "RegCloseKey(k1)"}, {}},
    };
    for (const LogoCase& c : cases) {
        SCOPED_TRACE(c.what);
        Large();
        // The key's existence is what blocks the logo: the table shows it opened and closed with
        // no value read between. The value written here serves to create the key.
        if (c.blocked)
            SetDword(HKEY_LOCAL_MACHINE, L"ControlPanel\\LV", L"Any", 1);
        if (!c.file)
            DeleteFileW(kLargeLogo);
        std::vector<std::string> expected = Join({Open(), {"GetDC(page) = d1"}});
        const std::vector<std::string> texts = Texts();
        expected.insert(expected.end(), texts.begin(), texts.end());
        // Six rows take the fonts g1 to g6, which is why the logo's bitmap is g7 in the cases
        // above. A row added to the table moves that number too.
        int made = 0;
        for (const auto& row : kLargeRows) {
            const std::string font = "g" + std::to_string(++made);
            // Unlike the normal look, each row is finished before the next begins: its font is
            // made and set, then its style is read and written back centred.
            expected.insert(
                expected.end(),
                {"GetCurrentObject(d1, OBJ_FONT) = system font",
                 Font(std::stoi(row[1]), 500, kLargeFace) + " = " + font,
                 "SendMessageW(" + std::string(row[0]) + ", WM_SETFONT, " + font + ", 1)",
                 "GetWindowLongW(" + std::string(row[0]) + ", GWL_STYLE)",
                 "SetWindowLongW(" + std::string(row[0]) + ", GWL_STYLE, " + kCentredRowStyle +
                     ")"});
        }
        expected.push_back("ReleaseDC(page, d1)");
        expected.insert(expected.end(), c.logo.begin(), c.logo.end());
        for (const std::string& window : c.placed)
            expected.push_back("GetWindowRect(" + window + ")");
        for (const auto& row : kLargeRows)
            expected.push_back("GetWindowRect(" + std::string(row[0]) + ")");
        {
            // The recorder covers the page's creation alone. The expected lines, with the test's
            // own reading of the file's date, are complete before it starts, and the cleanup
            // follows after its scope.
            CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
            ASSERT_TRUE(recorder.active());
            Name(recorder);
            const WindowNames names(recorder);
            Create();
            EXPECT_TRUE(SequenceIs(PageCalls(recorder.calls()), expected));
        }
        // Puts the start state back for the next case: Large writes its keys again, and the logo
        // file returns after the case that deleted it. In the blocked case the file is present, so
        // the key alone keeps the logo away.
        DestroyWindow(page_);
        WipeLibraryKeys();
        ASSERT_TRUE(WriteBitmapFile(kLargeLogo, 109, 41));
    }
}

// Sends the initialisation message a second time to a page that already owns its six fonts. The
// result must be six pairs of a deletion and a creation, so the old font of a row goes before its
// new one is made and none is left behind.
TEST_F(AboutSequence, ASecondInitialisationDeletesEachRowsFontBeforeMakingItsNext) {
    Large();
    Create();
    CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
    ASSERT_TRUE(recorder.active());
    Name(recorder);
    recorder.name(page_, "page");
    AboutPageProc(page_, WM_INITDIALOG, 0, 0);
    std::vector<std::string> fonts;
    // Up to the context's release: the logo's bitmap is replaced after it.
    for (const std::string& line : PageCalls(recorder.calls())) {
        if (line.rfind("ReleaseDC(", 0) == 0)
            break;
        // The lines are cut at the bracket because the order is the point here; the first fonts
        // were made before this recorder existed.
        if (line.rfind("DeleteObject(", 0) == 0 || line.rfind("CreateFontIndirectW(", 0) == 0)
            fonts.push_back(line.substr(0, line.find('(')));
    }
    std::vector<std::string> expected;
    for (size_t row = 0; row < std::size(kLargeRows); ++row)
        expected.insert(expected.end(), {"DeleteObject", "CreateFontIndirectW"});
    EXPECT_TRUE(SequenceIs(fonts, expected));
    DestroyWindow(page_);
}

// Initialisation is recorded too, so that the controls have their names, and the mark then leaves
// its lines out. The steps run in phases: the relayout, the reading of the places, the scroll
// range, the texts and last the moves.
TEST_F(AboutSequence, TheLargeLooksSizeChangeRelaysPlacesScrollsFormatsThenMovesEachRow) {
    Large();
    CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
    ASSERT_TRUE(recorder.active());
    Name(recorder);
    const WindowNames names(recorder);
    Create();
    const CallRecorder::Mark init = recorder.mark();
    EXPECT_FALSE(AboutPageProc(page_, WM_SIZE, 0, MAKELPARAM(240, 300)));
    // The relayout's own steps are another table's; the screen is taller than wide.
    std::vector<std::string> expected = Join({Open(),
                                              Later({"FindResourceW(res, 7307, 5) = found"}),
                                              Later({"EndDeferWindowPos(b1)"}),
                                              {"GetWindowRect(#0)"}});
    for (const auto& row : kLargeRows)
        expected.push_back("GetWindowRect(" + std::string(row[0]) + ")");
    // The range 0 to 0 with a page of 0 means that there is nothing to scroll; the scroll test
    // below relies on this.
    expected.insert(expected.end(), {"GetWindowRect(page)",
                                     "SetScrollInfo(page, SB_VERT, 28, SIF_RANGE|SIF_PAGE|SIF_POS, "
                                     "0 0, page 0, pos 0, redraw)"});
    const std::vector<std::string> texts = Texts();
    expected.insert(expected.end(), texts.begin(), texts.end());
    // HWND_TOPMOST, as the logo has a window, shows as the value it shares.
    expected.push_back("SetWindowPos(#0, invalid, 186, 479, 109, 41, SWP_SHOWWINDOW)");
    const int tops[] = {188, 246, 278, 530, 545, 560};
    // The moves set the top and the width of 480 but keep the height, so the expected height is
    // read from the window as it now stands. The + 1 skips the # to leave the control's number.
    for (size_t row = 0; row < std::size(kLargeRows); ++row) {
        RECT r = {};
        GetWindowRect(GetDlgItem(page_, std::stoi(kLargeRows[row][0] + 1)), &r);
        expected.push_back("SetWindowPos(" + std::string(kLargeRows[row][0]) + ", invalid, 0, " +
                           std::to_string(tops[row]) + ", 480, " +
                           std::to_string(r.bottom - r.top) + ", SWP_SHOWWINDOW)");
    }
    EXPECT_TRUE(SequenceIs(PageCalls(recorder.since(init)), expected));
    DestroyWindow(page_);
}

// The position comes from the message's high word, 20, and not from the bar: a line down asks for
// 20 + 10 = 30 and a line up for 20 - 10 = 10, although the bar stands at 0.
TEST_F(AboutSequence, AScrollRequestSetsThePositionReadsItBackThenMovesEachRecordedWindow) {
    Large();
    CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
    ASSERT_TRUE(recorder.active());
    Name(recorder);
    const WindowNames names(recorder);
    Create();
    AboutPageProc(page_, WM_SIZE, 0, MAKELPARAM(240, 300));
    struct ScrollCase {
        WORD code;
        int target; // -1: nothing happens
    };
    // The screen is taller than wide: no paging step, and a range that keeps the page at 0.
    const ScrollCase cases[] = {{SB_LINEDOWN, 30}, {SB_LINEUP, 10},     {SB_PAGEDOWN, 20},
                                {SB_PAGEUP, 20},   {SB_THUMBTRACK, 20}, {SB_THUMBPOSITION, -1},
                                {SB_ENDSCROLL, -1}};
    // The logo comes first, then the rows in their usual order. The places are those the size
    // change gave them, and since the position read back is 0 for each request, they are used
    // unchanged.
    const char* const windows[] = {"#0", "#1030", "#1035", "#7209", "#1033", "#1032", "#1034"};
    const int x[] = {186, 0, 0, 0, 0, 0, 0};
    const int y[] = {479, 188, 246, 278, 530, 545, 560};
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.code);
        const CallRecorder::Mark before = recorder.mark();
        EXPECT_FALSE(AboutPageProc(page_, WM_VSCROLL, MAKEWPARAM(c.code, 20),
                                   reinterpret_cast<LPARAM>(page_)));
        const std::vector<std::string> calls = recorder.since(before);
        std::vector<std::string> expected;
        if (c.target >= 0) {
            expected = {"SetScrollInfo(page, SB_VERT, 28, SIF_POS, 0 0, page 0, pos " +
                            std::to_string(c.target) + ", redraw)",
                        "GetScrollInfo(page, SB_VERT, 28, SIF_POS) = pos 0"};
            for (size_t i = 0; i < std::size(windows); ++i)
                expected.push_back("SetWindowPos(" + std::string(windows[i]) + ", null, " +
                                   std::to_string(x[i]) + ", " + std::to_string(y[i]) +
                                   ", 0, 0, SWP_NOSIZE)");
        }
        EXPECT_TRUE(SequenceIs(TopLevel(calls), expected));
    }
    DestroyWindow(page_);
}

TEST_F(AboutSequence, ActivationFormatsTheTextsThenSetsTheTitle) {
    // Made before the page so that it is the sheet's first child: the page looks for the title
    // among the sheet's children by the class name Static.
    const HWND title = CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 10, 10, sheet_, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    Create();
    // The version is asked for through a load the recorder sees.
    UnloadServiceModule();
    for (const WORD state : {WA_INACTIVE, WA_ACTIVE}) {
        SCOPED_TRACE(state);
        CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
        ASSERT_TRUE(recorder.active());
        Name(recorder);
        recorder.name(page_, "page");
        recorder.name(title, "title");
        // The page existed before this recorder, so the controls that appear in the lines are
        // named by hand.
        for (int id : {7209, 1033})
            recorder.name(GetDlgItem(page_, id), "#" + std::to_string(id));
        EXPECT_FALSE(AboutPageProc(page_, WM_ACTIVATE, state, 0));
        const std::vector<std::string> calls = PageCalls(recorder.calls());
        // Losing activation must leave no line at all, not even a reading of the texts.
        if (state == WA_INACTIVE) {
            EXPECT_TRUE(SequenceIs(calls, std::vector<std::string>{}));
            continue;
        }
        EXPECT_TRUE(SequenceIs(
            calls, Join({Open(),
                         Texts(),
                         {"GetParent(page) = sheet", "GetWindow(sheet, GW_CHILD) = title",
                          R"(GetClassNameW(title, 260) = "Static")", "LoadStringW(res, 7212, 260)",
                          R"(SetWindowTextW(title, "About video calls"))",
                          "SHDoneButton(sheet, SHDB_SHOW)"}})));
    }
    DestroyWindow(page_);
}

// The page answers TRUE for the two commands it handles and FALSE for others, here a neighbouring
// number and IDOK, which must reach nobody.
TEST_F(AboutSequence, TheMenusCommandsPressTheSheetsButtonsAndNoOther) {
    struct CommandCase {
        WORD id;
        BOOL handled;
        std::vector<std::string> calls;
    };
    const CommandCase cases[] = {
        {2200,
         TRUE,
         {"GetParent(page) = sheet", "PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0)"}},
        {2201,
         TRUE,
         {"GetParent(page) = sheet", "PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0)"}},
        {2202, FALSE, {}},
        {IDOK, FALSE, {}},
    };
    Create();
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.id);
        CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
        ASSERT_TRUE(recorder.active());
        Name(recorder);
        recorder.name(page_, "page");
        EXPECT_EQ(c.handled, AboutPageProc(page_, WM_COMMAND, c.id, 0));
        EXPECT_TRUE(SequenceIs(recorder.calls(), c.calls));
    }
    DestroyWindow(page_);
    // The presses were posted and not sent, so they still wait in the queue; they are taken out
    // without being dispatched.
    MSG message;
    while (PeekMessageW(&message, sheet_, PSM_PRESSBUTTON, PSM_PRESSBUTTON, PM_REMOVE)) {
    }
}

// The recorder has to run from before the page is made, since the objects get their g numbers as
// they are created.
TEST_F(AboutSequence, TheEndDeletesTheLooksFontsThenTheLogosBitmap) {
    struct EndCase {
        const char* what;
        bool large;
        int fonts;
    };
    // The static control never frees its bitmap: the page does, last.
    for (const EndCase& c : {EndCase{"normal", false, 2}, EndCase{"large", true, 6}}) {
        SCOPED_TRACE(c.what);
        if (c.large)
            Large();
        CallRecorder recorder(GetModuleHandleW(nullptr), kAboutFamilies);
        ASSERT_TRUE(recorder.active());
        Name(recorder);
        const WindowNames names(recorder);
        Create();
        const CallRecorder::Mark init = recorder.mark();
        DestroyWindow(page_);
        const std::vector<std::string> calls = recorder.since(init);
        std::vector<std::string> expected;
        // The one beyond the fonts is the bitmap: g3 after two fonts, g7 after six.
        for (int font = 1; font <= c.fonts + 1; ++font)
            expected.push_back("DeleteObject(g" + std::to_string(font) + ")");
        EXPECT_TRUE(SequenceIs(TopLevel(calls), expected));
    }
}

// --- the routines' own steps

TEST_F(AboutSequence, TheBuildYearReadsTheFilesNameAttributesAndTimesInTurn) {
    // Read before the recorder starts, so that the helper's own calls are not among the lines.
    const std::string year = BuildYear();
    CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kMade);
    ASSERT_TRUE(recorder.active());
    recorder.name(g_hInstance, "lib");
    EXPECT_EQ(year, std::to_string(GetModuleBuildYear(g_hInstance)));
    // No module is loaded at this address, so the name comes back empty, the year is 0 and neither
    // the attributes nor the times are asked for.
    const HMODULE gone = reinterpret_cast<HMODULE>(0x10);
    recorder.name(gone, "gone");
    EXPECT_EQ(0, GetModuleBuildYear(gone));
    EXPECT_TRUE(
        SequenceIs(TopLevel(recorder.calls()),
                   {R"(GetModuleFileNameW(lib, 260) = "ringmos.dll")",
                    R"(GetFileAttributesExW("ringmos.dll", 0) = TRUE)", "FileTimeToLocalFileTime()",
                    "FileTimeToSystemTime()", "GetModuleFileNameW(gone, 260) = 0"}));
}
} // namespace
