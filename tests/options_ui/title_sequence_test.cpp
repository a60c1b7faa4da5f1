// The title painter's calls, in order, against a table: the theme's three system colours, and
// a paint from BeginPaint to EndPaint: the font, brush and pen it makes, selects, puts back and
// deletes, the parent's brush, the rule, the text and its rectangle.
#include "ui_shared/page_routines.h"
#include "ui_shared/sheet_common.h"
#include "ui_shared/title_painter.h"

#include "call_recorder.h"
#include "title_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// Renders colours as the recorder prints them, then checks two recorded call lists: the one left
// by building a PageTheme and the one left by a single repaint of the title window. The paint test
// sets the theme's globals and the window text for each case, lets pending painting finish, and
// builds the expected list from the same inputs. It then starts a recorder, forces one WM_PAINT
// and compares. The order matters throughout, because the lists are compared as sequences.
std::string Hex(COLORREF colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lx", colour);
    return text;
}

TEST(ThemeDefaults, TakeTheWindowHighlightAndFrameColoursInTurn) {
    // The three colours are read before the recorder exists, so that the test's own GetSysColor
    // calls cannot appear in the recorded list.
    const std::string window = Hex(GetSysColor(COLOR_WINDOW));
    const std::string highlight = Hex(GetSysColor(COLOR_HIGHLIGHT));
    const std::string frame = Hex(GetSysColor(COLOR_WINDOWFRAME));
    CallRecorder recorder(GetModuleHandleW(nullptr), CallRecorder::kPaint);
    ASSERT_TRUE(recorder.active());
    const PageTheme theme(nullptr);
    // Desktop Win32 takes the colour indices without the handset's flag bit.
    EXPECT_TRUE(SequenceIs(recorder.calls(), {"GetSysColor(COLOR_WINDOW) = " + window,
                                              "GetSysColor(COLOR_HIGHLIGHT) = " + highlight,
                                              "GetSysColor(COLOR_WINDOWFRAME) = " + frame}));
}

struct PaintCase {
    const char* what;
    int scale;
    BOOL bold;
    bool ownFill;
    const wchar_t* text;
    const char* quoted;
};

class TitleSequence : public title_test::TitleTest {
  protected:
    TitleSequence() : TitleTest(2) {}
};

TEST_F(TitleSequence, APaintMakesSelectsPutsBackAndDeletesInItsOrder) {
    const PaintCase cases[] = {
        {"the parent's brush, weight 600", 1, TRUE, false, L"Call forwarding",
         R"("Call forwarding")"},
        {"its own brush, weight 400, scale 2, no text", 2, FALSE, true, L"", R"("")"},
    };
    const std::string w = std::to_string(width_);
    // The title's client area is half of width_, while the text rectangle further down is measured
    // from the full screen width, so the two must not be swapped.
    const std::string half = std::to_string(width_ / 2);
    const std::string h = std::to_string(title_test::kTitleHeight);
    const std::string rule = std::to_string(title_test::kTitleHeight - 1);
    const std::string quality = std::to_string(GetFontQuality());
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_nScreenScale = c.scale;
        PageTheme::SetTitleBold(c.bold);
        g_PageTheme.crBackground = RGB(200, 10, 10);
        g_PageTheme.crText = RGB(1, 2, 3);
        g_PageTheme.crLine = RGB(4, 5, 6);
        g_PageTheme.dwThemeFlags = c.ownFill ? PageTheme::kFillOwnBackground : 0;
        SetWindowTextW(title_, c.text);
        // Changing the text can leave a paint pending. It is flushed here, before the recorder
        // starts, so that the list holds one paint and not two.
        UpdateWindow(title_);
        std::vector<std::string> expected = {
            "BeginPaint(title) = d1", "GetClientRect(title) = 0 0 " + half + " " + h,
            "CreateFontIndirectW(height " + std::to_string(14 * c.scale) + ", weight " +
                (c.bold ? "600" : "400") + ", charset 1, out 0, clip 1, quality " + quality +
                ", pitch 0, \"Tahoma\") = g1",
            "SelectObject(d1, g1) = o1"};
        // Made objects are numbered g1, g2 and so on, and the objects they displace o1, o2. A fill
        // brush of the title's own takes g2 and o2, which moves the pen on to g3 and o3.
        std::string pen = "g2", previousPen = "o2";
        if (c.ownFill) {
            expected.insert(expected.end(),
                            {"CreateSolidBrush(0x0a0ac8) = g2", "SelectObject(d1, g2) = o2",
                             "FillRect(d1, 0 0 " + half + " " + h + ", g2)"});
            pen = "g3";
            previousPen = "o3";
        } else {
            expected.insert(expected.end(), {"GetParent(title) = host",
                                             "SendMessageW(host, WM_CTLCOLORSTATIC, d1, title)",
                                             "FillRect(d1, 0 0 " + half + " " + h + ", parent)"});
        }
        // A COLORREF keeps red in its lowest byte, so RGB(4, 5, 6) prints as 0x060504. LineTo
        // leaves out its end point: with a width_ of 240 the client is 120 wide, and a line to 121
        // covers columns 0 to 120.
        expected.insert(
            expected.end(),
            {"CreatePen(0, 1, 0x060504) = " + pen, "SelectObject(d1, " + pen + ") = " + previousPen,
             "MoveToEx(d1, 0, " + rule + ")",
             "LineTo(d1, " + std::to_string(width_ / 2 + 1) + ", " + rule + ")",
             "GetWindowTextW(title, 260)", "SetBkMode(d1, TRANSPARENT) = OPAQUE",
             "SetTextColor(d1, 0x030201) = 0x000000", "GetSystemMetrics(SM_CXSCREEN) = " + w,
             "DrawTextW(d1, " + std::string(c.quoted) + ", -1, 6 6 " + std::to_string(width_ - 3) +
                 " " + h + ", DT_WORD_ELLIPSIS)",
             "SetTextColor(d1, 0x000000) = 0x030201", "SetBkMode(d1, OPAQUE) = TRANSPARENT",
             "SelectObject(d1, o1) = g1", "DeleteObject(g1)"});
        // Each object is deselected before it is deleted, since GDI does not properly free an
        // object still selected into a device context. The order is font, own brush if there is
        // one, then pen.
        if (c.ownFill)
            expected.insert(expected.end(), {"SelectObject(d1, o2) = g2", "DeleteObject(g2)"});
        expected.insert(expected.end(), {"SelectObject(d1, " + previousPen + ") = " + pen,
                                         "DeleteObject(" + pen + ")", "EndPaint(title)"});

        CallRecorder recorder(GetModuleHandleW(nullptr),
                              CallRecorder::kPaint | CallRecorder::kDialog | CallRecorder::kSheet);
        ASSERT_TRUE(recorder.active());
        recorder.name(title_, "title");
        recorder.name(host_, "host");
        recorder.name(title_test::ParentBrush(), "parent");
        InvalidateRect(title_, nullptr, FALSE);
        // UpdateWindow sends WM_PAINT straight to the window procedure, so the whole paint has
        // been recorded by the time it returns and no message loop is needed.
        UpdateWindow(title_);
        EXPECT_TRUE(SequenceIs(recorder.calls(), expected));
    }
}

} // namespace
