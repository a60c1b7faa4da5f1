// The title painter, on a window of the test's own with a title control 7202, read back from
// the screen.
#include "ui_shared/title_painter.h"

#include "library_state.h"
#include "platform/handles.h"
#include "title_host.h"
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using title_test::kParentColour;
using title_test::kTitleHeight;
using title_test::Picture;
using TitlePainter = title_test::TitleTest;

// Paints a title control with the library's procedure and judges the result by the pixels read
// back, then checks the default values of the page theme without any window. The painting tests
// change the text, the scale or the global theme and paint again, comparing with system colours or
// with a second picture. Both fixtures reset the library's state before each test, so a changed
// scale or theme does not reach the next one.
class PageThemeDefaults : public ::testing::Test {
  protected:
    void SetUp() override { testing_support::ResetLibraryState(); }
};

TEST_F(TitlePainter, DrawsTextInHighlightOverTheParentsBrushWithARuleBelow) {
    const Picture p = Paint(L"Forwarding");
    // Both points must be free of text: (1, 1) lies inside the inset of 6, and the other is at the
    // right edge in row 45, above the rule in row 47.
    EXPECT_EQ(kParentColour, p.at(1, 1));
    EXPECT_EQ(kParentColour, p.at(width_ - 1, kTitleHeight - 3));
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    for (int x = 0; x < width_; ++x)
        ASSERT_EQ(frame, p.at(x, kTitleHeight - 1)) << x;

    const COLORREF text = GetSysColor(COLOR_HIGHLIGHT);
    int textPixels = 0;
    // Only pixels of exactly the text colour count. Smoothed glyph edges are blends of two
    // colours, so the limit is a low one.
    for (COLORREF c : p.pixels)
        textPixels += c == text ? 1 : 0;
    EXPECT_GT(textPixels, 20);
    const RECT ink = Ink(p, kParentColour);
    EXPECT_GE(ink.left, 6);
    EXPECT_GE(ink.top, 6);
}

TEST_F(TitlePainter, FontIsTwiceAsHighAtScaleTwo) {
    // The two letters reach above and below the line of small letters, so the ink's height follows
    // the font's height.
    const RECT small = Ink(Paint(L"Hg"), kParentColour);
    g_nScreenScale = 2;
    const RECT large = Ink(Paint(L"Hg"), kParentColour);
    const double ratio = static_cast<double>(large.bottom - large.top) / (small.bottom - small.top);
    // Glyphs are fitted to whole pixels, so the ratio is only near 2.
    EXPECT_GT(ratio, 1.6);
    EXPECT_LT(ratio, 2.4);
}

TEST_F(TitlePainter, ALongTitleEndsInAnEllipsisAtAWordBoundary) {
    std::wstring longTitle = L"Forward video calls when busy and when there is no answer";
    // Lengthens the text so that it overflows a wide screen as well.
    for (int i = 0; i < 3; ++i)
        longTitle += L" and more words";
    const Picture painted = Paint(longTitle.c_str());

    // The text as the platform shortens it in the same font and space.
    LOGFONTW font = {};
    // Every font field has to agree with what the painter uses at scale 1, as the pictures are
    // compared pixel by pixel at the end.
    font.lfHeight = 14;
    font.lfWeight = g_PageTheme.nTitleWeight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfClipPrecision = CLIP_CHARACTER_PRECIS;
    font.lfQuality = GetFontQuality();
    wcscpy(font.lfFaceName, L"Tahoma");
    std::vector<wchar_t> shortened(longTitle.begin(), longTitle.end());
    // DT_MODIFYSTRING writes the ellipsis into the buffer and may add up to four characters. The 8
    // extra zeros leave room for them and for the terminator.
    shortened.resize(longTitle.size() + 8, L'\0');
    {
        const handles::Font made(CreateFontIndirectW(&font));
        const handles::WindowDC dc(title_);
        const handles::SelectedObject selected(dc.get(), made.get());
        // The text's space in the title: 6 in from the left and top, and 3 short of the right
        // edge.
        RECT space = {6, 6, width_ - 3, kTitleHeight};
        // DT_CALCRECT keeps the call from drawing, so it only shortens the string in the buffer.
        DrawTextW(dc.get(), shortened.data(), -1, &space,
                  DT_CALCRECT | DT_WORD_ELLIPSIS | DT_MODIFYSTRING | DT_SINGLELINE);
    }
    const std::wstring expected(shortened.data());
    // If the text fitted, both paintings would show the same string and the comparison would prove
    // nothing.
    ASSERT_NE(longTitle, expected);
    ASSERT_NE(std::wstring::npos, expected.find(L"..."));

    // The shortened text fits as it stands, so painting it gives the picture that the long title
    // must match.
    const Picture reference = Paint(expected.c_str());
    EXPECT_EQ(reference.pixels, painted.pixels);
}

TEST_F(TitlePainter, AnEmptyTitlePaintsTheBackgroundAndTheRuleOnly) {
    const Picture p = Paint(L"");
    const RECT ink = Ink(p, kParentColour);
    // Ink starts with a right edge of -1 and raises it only on finding a pixel of another colour,
    // so a negative value means it found none.
    EXPECT_LT(ink.right, 0) << "nothing but background above the rule";
    EXPECT_EQ(GetSysColor(COLOR_WINDOWFRAME), p.at(width_ / 2, kTitleHeight - 1));
}

TEST_F(TitlePainter, OwnFillUsesTheThemesBackground) {
    g_PageTheme.dwThemeFlags |= PageTheme::kFillOwnBackground;
    g_PageTheme.crBackground = RGB(200, 10, 10);
    const Picture p = Paint(L"Own");
    // The parent still offers its own brush, so this colour can only come from the theme.
    EXPECT_EQ(RGB(200, 10, 10), p.at(1, 1));
}

// The platform's static class erases with no brush, so the title here is of a class that has
// one: what the default handling would erase to shows.
TEST_F(TitlePainter, EraseBackgroundLeavesTheOldPixels) {
    constexpr COLORREF kClassColour = RGB(0, 0, 250), kOld = RGB(250, 250, 0);
    const handles::Brush classBrush(CreateSolidBrush(kClassColour)); // outlives the class
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = classBrush.get();
    wc.lpszClassName = L"ErasingTitle";
    ASSERT_NE(0, RegisterClassW(&wc));
    const HWND erasing =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, width_, kTitleHeight,
                        host_, reinterpret_cast<HMENU>(kTitleControlId), wc.hInstance, nullptr);
    // The new window covers the same area as the title, which is hidden and the host repainted so
    // that neither disturbs the pixels read back.
    ShowWindow(title_, SW_HIDE);
    UpdateWindow(host_);
    handles::WindowDC context(erasing);
    const HDC dc = context.get();
    const handles::Brush old(CreateSolidBrush(kOld));
    const RECT r = {0, 0, width_, kTitleHeight};
    // Fills the window with the old colour, has the given procedure erase it, and returns its
    // answer with the pixel at (1, 1).
    auto erase = [&](WNDPROC proc) {
        FillRect(dc, &r, old.get());
        const LRESULT answer =
            CallWindowProcW(proc, erasing, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        GdiFlush();
        return std::make_pair(answer, Capture(erasing).at(1, 1));
    };
    // Shows first that an erase would be visible here; otherwise the old colour surviving below
    // would mean nothing.
    EXPECT_EQ(kClassColour, erase(DefWindowProcW).second) << "the default handling erases";
    EXPECT_EQ(std::make_pair(LRESULT{0}, kOld), erase(TitleStaticProc));
    // The order is fixed: the device context is released while its window exists, and the class
    // can be unregistered only once its window is gone.
    context.reset();
    DestroyWindow(erasing);
    UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

TEST_F(TitlePainter, OtherMessagesGoToTheDefaultProcedure) {
    // Setting and reading the text are both messages to the control, so they pass through the
    // installed procedure in each direction.
    SetWindowTextW(title_, L"kept");
    wchar_t text[16] = {};
    GetWindowTextW(title_, text, 16);
    EXPECT_STREQ(L"kept", text);
}

TEST_F(PageThemeDefaults, AreTheSystemColoursAndFixedMetrics) {
    // Not a real window: the constructor is expected only to keep the value.
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    PageTheme theme(owner);
    EXPECT_EQ(owner, theme.hwndOwner);
    EXPECT_EQ(nullptr, theme.pfnSavedTitleProc);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), theme.crBackground);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), theme.crText);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWFRAME), theme.crLine);
    EXPECT_EQ(600, theme.nTitleWeight);
    EXPECT_EQ(0u, theme.uDrawTextFormat);
    EXPECT_EQ(1, theme.nLineWidth);
    EXPECT_EQ(6, theme.nTextInset);
    EXPECT_EQ(0u, theme.dwThemeFlags);

    // Of 0x7, InitDefaults clears bit 0 and leaves 0x6. It puts the line width back from 3 to 1
    // but keeps the owner.
    theme.dwThemeFlags = 0x7;
    theme.nLineWidth = 3;
    theme.InitDefaults();
    EXPECT_EQ(0x6u, theme.dwThemeFlags) << "only bit 0 is cleared";
    EXPECT_EQ(1, theme.nLineWidth);
    EXPECT_EQ(owner, theme.hwndOwner);

    EXPECT_EQ(600, g_PageTheme.nTitleWeight);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), g_PageTheme.crText);
}

TEST_F(PageThemeDefaults, SetTitleBoldChangesTheGlobalWeight) {
    // The function is static and works on g_PageTheme, so it affects every title painted from it
    // afterwards. FALSE gives weight 400 and TRUE gives 600, which is also the default.
    PageTheme::SetTitleBold(FALSE);
    EXPECT_EQ(400, g_PageTheme.nTitleWeight);
    PageTheme::SetTitleBold(TRUE);
    EXPECT_EQ(600, g_PageTheme.nTitleWeight);
}

} // namespace
