// The recorder's rows and shims for painting.
#include "recorder_shims.h"

namespace testing_support::recorder {
namespace {

DWORD WINAPI RecordGetSysColor(int index) {
    const long line = Begin("GetSysColor(" + ColourIndexName(index) + ")");
    const DWORD colour = Real<&RecordGetSysColor>(index);
    End(line, Format("0x%06lx", colour));
    return colour;
}

HDC WINAPI RecordBeginPaint(HWND window, PAINTSTRUCT* paint) {
    const long line = Begin("BeginPaint(" + NameOf(window) + ")");
    const HDC dc = Real<&RecordBeginPaint>(window, paint);
    End(line, dc == nullptr ? "null" : Assign(dc, 'd'));
    return dc;
}

BOOL WINAPI RecordEndPaint(HWND window, const PAINTSTRUCT* paint) {
    Begin("EndPaint(" + NameOf(window) + ")");
    return Real<&RecordEndPaint>(window, paint);
}

BOOL WINAPI RecordGetClientRect(HWND window, RECT* rect) {
    const long line = Begin("GetClientRect(" + NameOf(window) + ")");
    const BOOL ok = Real<&RecordGetClientRect>(window, rect);
    End(line, ok ? RectOf(rect) : "failed");
    return ok;
}

HWND WINAPI RecordGetParent(HWND window) {
    const long line = Begin("GetParent(" + NameOf(window) + ")");
    const HWND parent = Real<&RecordGetParent>(window);
    End(line, NameOf(parent));
    return parent;
}

int WINAPI RecordGetWindowTextW(HWND window, LPWSTR text, int size) {
    std::string call = "GetWindowTextW(" + NameOf(window) + Format(", %d", size);
    if (text != nullptr && size > 0 && text[0] != 0)
        call += ", buffer not cleared";
    Begin(call + ")");
    return Real<&RecordGetWindowTextW>(window, text, size);
}

HFONT WINAPI RecordCreateFontIndirectW(const LOGFONTW* f) {
    std::string call =
        Format("CreateFontIndirectW(height %ld, weight %ld", f->lfHeight, f->lfWeight);
    if (f->lfWidth != 0 || f->lfEscapement != 0 || f->lfOrientation != 0)
        call += Format(", width %ld, escapement %ld, orientation %ld", f->lfWidth, f->lfEscapement,
                       f->lfOrientation);
    if (f->lfItalic != 0 || f->lfUnderline != 0 || f->lfStrikeOut != 0)
        call += Format(", italic %u, underline %u, strike-out %u", f->lfItalic, f->lfUnderline,
                       f->lfStrikeOut);
    call += Format(", charset %u, out %u, clip %u, quality %u, pitch %u, ", f->lfCharSet,
                   f->lfOutPrecision, f->lfClipPrecision, f->lfQuality, f->lfPitchAndFamily) +
            Quoted(f->lfFaceName) + ")";
    const long line = Begin(call);
    const HFONT font = Real<&RecordCreateFontIndirectW>(f);
    End(line, font == nullptr ? "null" : Assign(font, 'g'));
    return font;
}

HBRUSH WINAPI RecordCreateSolidBrush(COLORREF colour) {
    const long line = Begin(Format("CreateSolidBrush(0x%06lx)", colour));
    const HBRUSH brush = Real<&RecordCreateSolidBrush>(colour);
    End(line, brush == nullptr ? "null" : Assign(brush, 'g'));
    return brush;
}

HPEN WINAPI RecordCreatePen(int style, int width, COLORREF colour) {
    const long line = Begin(Format("CreatePen(%d, %d, 0x%06lx)", style, width, colour));
    const HPEN pen = Real<&RecordCreatePen>(style, width, colour);
    End(line, pen == nullptr ? "null" : Assign(pen, 'g'));
    return pen;
}

HGDIOBJ WINAPI RecordSelectObject(HDC dc, HGDIOBJ object) {
    const long line = Begin("SelectObject(" + NameOf(dc) + ", " + NameOf(object) + ")");
    const HGDIOBJ previous = Real<&RecordSelectObject>(dc, object);
    End(line, previous == nullptr ? "null" : NamedOr(previous, 'o'));
    return previous;
}

BOOL WINAPI RecordDeleteObject(HGDIOBJ object) {
    Begin("DeleteObject(" + NameOf(object) + ")");
    return Real<&RecordDeleteObject>(object);
}

int WINAPI RecordFillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    Begin("FillRect(" + NameOf(dc) + ", " + RectOf(rect) + ", " + NameOf(brush) + ")");
    return Real<&RecordFillRect>(dc, rect, brush);
}

BOOL WINAPI RecordMoveToEx(HDC dc, int x, int y, POINT* previous) {
    Begin("MoveToEx(" + NameOf(dc) + Format(", %d, %d", x, y) + (previous ? ", previous)" : ")"));
    return Real<&RecordMoveToEx>(dc, x, y, previous);
}

BOOL WINAPI RecordLineTo(HDC dc, int x, int y) {
    Begin("LineTo(" + NameOf(dc) + Format(", %d, %d)", x, y));
    return Real<&RecordLineTo>(dc, x, y);
}

int WINAPI RecordSetBkMode(HDC dc, int mode) {
    const long line = Begin("SetBkMode(" + NameOf(dc) + ", " + BackgroundModeName(mode) + ")");
    const int previous = Real<&RecordSetBkMode>(dc, mode);
    End(line, BackgroundModeName(previous));
    return previous;
}

COLORREF WINAPI RecordSetTextColor(HDC dc, COLORREF colour) {
    const long line = Begin("SetTextColor(" + NameOf(dc) + Format(", 0x%06lx)", colour));
    const COLORREF previous = Real<&RecordSetTextColor>(dc, colour);
    End(line, Format("0x%06lx", previous));
    return previous;
}

int WINAPI RecordDrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format) {
    Begin("DrawTextW(" + NameOf(dc) + ", " + Quoted(text) + Format(", %d, ", length) +
          RectOf(rect) + ", " + DrawFormatName(format) + ")");
    return Real<&RecordDrawTextW>(dc, text, length, rect, format);
}

} // namespace

const std::vector<RecordedApi>& PaintCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("user32.dll", GetSysColor, kPaint),
        RECORDED("user32.dll", BeginPaint, kPaint),
        RECORDED("user32.dll", EndPaint, kPaint),
        RECORDED("user32.dll", GetClientRect, kPaint),
        RECORDED("user32.dll", GetParent, kPaint),
        RECORDED("user32.dll", GetWindowTextW, kPaint),
        RECORDED("user32.dll", FillRect, kPaint),
        RECORDED("user32.dll", DrawTextW, kPaint),
        RECORDED("gdi32.dll", CreateFontIndirectW, kPaint),
        RECORDED("gdi32.dll", CreateSolidBrush, kPaint),
        RECORDED("gdi32.dll", CreatePen, kPaint),
        RECORDED("gdi32.dll", SelectObject, kPaint),
        RECORDED("gdi32.dll", DeleteObject, kPaint),
        RECORDED("gdi32.dll", MoveToEx, kPaint),
        RECORDED("gdi32.dll", LineTo, kPaint),
        RECORDED("gdi32.dll", SetBkMode, kPaint),
        RECORDED("gdi32.dll", SetTextColor, kPaint),
    };
    return rows;
}

} // namespace testing_support::recorder
