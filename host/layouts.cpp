// layouts, layout ID, render ID FILE.png, render all DIR: the call-screen templates of
// ringmos.dll, read from its resources through FindResourceW as the phone application reads
// them, listed, dumped item by item and drawn as pictures.
#include "arguments.h"
#include "commands.h"
#include "output.h"

#include "layout_catalogue.h"
#include "platform/handles.h"
#include "ui_shared/dlgtemplate.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// ---- the templates ----

struct Control {
    dlgtemplate::Item item;
    // The class as text, worked out once by ClassName, so that the styles, colours and labels can
    // compare it without looking at ordinals.
    std::wstring cls;
    bool visible() const { return (item.style & WS_VISIBLE) != 0; }
};

struct Layout {
    std::wstring name;
    // Points at the catalogue's own string and is not a copy.
    const wchar_t* family = L"";
    dlgtemplate::Header header;
    std::vector<Control> controls;
    // Stays false until Read has gone through the items without a failure; controls may then hold
    // only the items before the bad one.
    bool complete = false;
};

// The library as resources only, the way the phone application reads its templates.
handles::Module LoadDataModule() {
    // Loaded as a data file, the library does not run its entry point and its exports cannot be
    // called; the handle serves the resource functions only.
    return handles::Module(LoadLibraryExW(L"ringmos.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

// An entry is known by its name or, when that is null, by its number in decimal. This text is also
// what FindEntry compares and what "render all" uses for the file names.
std::wstring EntryName(const layouts::CatalogueEntry& e) {
    return e.name != nullptr ? std::wstring(e.name) : std::to_wstring(e.id);
}

LPCWSTR ResourceId(const layouts::CatalogueEntry& e) {
    return e.name != nullptr ? e.name : MAKEINTRESOURCEW(e.id);
}

// Compares text without regard to case. Numbers are compared as text too, so an entry 105 is found
// by "105" but not by "0105".
const layouts::CatalogueEntry* FindEntry(const wchar_t* text) {
    for (const layouts::CatalogueEntry& e : layouts::kCatalogue) {
        if (_wcsicmp(EntryName(e).c_str(), text) == 0)
            return &e;
    }
    return nullptr;
}

// A dialog template gives a class either as a string or as an ordinal for a system class. The
// string is taken with its length, so no terminator is relied on; an ordinal not listed here, say
// 200, becomes "#200".
std::wstring ClassName(const dlgtemplate::Field& f) {
    if (!f.isOrdinal)
        return std::wstring(f.text, f.length);
    switch (f.ordinal) {
    case dlgtemplate::kButton:
        return L"Button";
    case dlgtemplate::kEdit:
        return L"Edit";
    case dlgtemplate::kStatic:
        return L"Static";
    case dlgtemplate::kListBox:
        return L"ListBox";
    case dlgtemplate::kScrollBar:
        return L"ScrollBar";
    case dlgtemplate::kComboBox:
        return L"ComboBox";
    }
    return L"#" + std::to_wstring(f.ordinal);
}

// False means there is nothing to show: the template is missing or its header is malformed. A bad
// item further on still gives true, with the items read so far and complete left false, so callers
// must check complete as well.
bool Read(HMODULE module, const layouts::CatalogueEntry& e, Layout& out) {
    out = Layout();
    out.name = EntryName(e);
    out.family = e.family;
    HRSRC found = FindResourceW(module, ResourceId(e), RT_DIALOG);
    // Each step passes a null on, so the single test of data covers a failed find, load or lock.
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) {
        Err(L"ringmos_host: ringmos.dll has no template %ls\n", out.name.c_str());
        return false;
    }
    dlgtemplate::Reader reader(data, SizeofResource(module, found));
    if (!reader.header(out.header)) {
        Err(L"ringmos_host: template %ls: malformed header\n", out.name.c_str());
        return false;
    }
    Control c;
    while (reader.next(c.item)) {
        c.cls = ClassName(c.item.windowClass);
        out.controls.push_back(c);
    }
    // next() returns false both at the end and at a bad item; only failed() tells the two apart.
    out.complete = !reader.failed();
    if (!out.complete)
        Err(L"ringmos_host: template %ls: malformed after %u items\n", out.name.c_str(),
            static_cast<unsigned>(out.controls.size()));
    return true;
}

// The rectangle in pixels. Every call-screen template has DS_USEPIXELS; any other would be in
// dialog units of the system font (GetDialogBaseUnits: x * base / 4, y * base / 8).
RECT PixelRect(const Layout& t, short x, short y, short cx, short cy) {
    RECT r = {x, y, x + cx, y + cy};
    if ((t.header.style & dlgtemplate::kUsePixels) == 0) {
        const LONG base = GetDialogBaseUnits();
        const int bx = LOWORD(base), by = HIWORD(base);
        // The far edges are scaled as positions, not as widths, so controls that touch in dialog
        // units still touch in pixels. With bx 6, x 3 and cx 3 the right edge is 6 * 6 / 4 = 9;
        // scaling 3 twice would round 4.5 up each time and give 10.
        r = {MulDiv(r.left, bx, 4), MulDiv(r.top, by, 8), MulDiv(r.right, bx, 4),
             MulDiv(r.bottom, by, 8)};
    }
    return r;
}

RECT ControlRect(const Layout& t, const Control& c) {
    return PixelRect(t, c.item.x, c.item.y, c.item.cx, c.item.cy);
}

// The rectangle starts at 0,0, so its right and bottom edges are the width and height.
SIZE TemplateSize(const Layout& t) {
    const RECT r = PixelRect(t, 0, 0, t.header.cx, t.header.cy);
    return {r.right, r.bottom};
}

// Wholly outside the template, or of no area: the control shows nothing.
bool Parked(const Layout& t, const Control& c) {
    const RECT r = ControlRect(t, c);
    const SIZE s = TemplateSize(t);
    // An edge that only touches the border counts as outside: in a template 240 wide, a control at
    // x 240 is parked and one at x 239 with some width is not.
    return r.left >= s.cx || r.top >= s.cy || r.right <= 0 || r.bottom <= 0;
}

// ---- styles in words ----

struct Flag {
    DWORD bits;
    const wchar_t* name;
};

// Needs all bits of a flag to be set, then clears them from rest. A bit is thus named once, by the
// first entry that claims it, and what remains in rest has no name yet.
void AppendFlags(std::wstring& out, DWORD& rest, const Flag* flags, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if ((rest & flags[i].bits) == flags[i].bits && flags[i].bits != 0) {
            out += out.empty() ? L"" : L"|";
            out += flags[i].name;
            rest &= ~flags[i].bits;
        }
    }
}

// Takes the length from the array itself, so a table can grow without a count to keep in step.
template <size_t N> void AppendFlags(std::wstring& out, DWORD& rest, const Flag (&flags)[N]) {
    AppendFlags(out, rest, flags, N);
}

// Shows the bits that no table named as one hex number, so no part of a style is lost: a rest of
// 0x44 adds "0x44".
void AppendRest(std::wstring& out, DWORD rest) {
    if (rest != 0) {
        wchar_t hex[16];
        swprintf(hex, 16, L"0x%lX", rest);
        out += out.empty() ? L"" : L"|";
        out += hex;
    }
}

// WS_CAPTION contains the bit of WS_BORDER, so it must stand before it. The other way round,
// WS_BORDER would clear that bit and a caption would never be recognised.
constexpr Flag kWindowFlags[] = {
    {WS_POPUP, L"WS_POPUP"},     {WS_CHILD, L"WS_CHILD"},     {WS_VISIBLE, L"WS_VISIBLE"},
    {WS_CAPTION, L"WS_CAPTION"}, {WS_BORDER, L"WS_BORDER"},   {WS_VSCROLL, L"WS_VSCROLL"},
    {WS_GROUP, L"WS_GROUP"},     {WS_TABSTOP, L"WS_TABSTOP"},
};

// The window flags come first, then the dialog's own, then the rest in hex: 0x80C00040 gives
// WS_POPUP|WS_CAPTION|DS_SETFONT.
std::wstring TemplateStyleWords(DWORD style) {
    static constexpr Flag dialog[] = {{dlgtemplate::kUsePixels, L"DS_USEPIXELS"},
                                      {DS_SETFONT, L"DS_SETFONT"}};
    std::wstring out;
    AppendFlags(out, style, kWindowFlags);
    AppendFlags(out, style, dialog);
    AppendRest(out, style);
    return out.empty() ? L"0" : out;
}

std::wstring ExStyleWords(DWORD ex) {
    static constexpr Flag flags[] = {{0x80000000, L"WS_EX_CAPTIONOKBTN"}};
    std::wstring out;
    AppendFlags(out, ex, flags);
    AppendRest(out, ex);
    return out.empty() ? L"0" : out;
}

std::wstring ControlStyleWords(const Control& c) {
    DWORD style = c.item.style;
    std::wstring out;
    AppendFlags(out, style, kWindowFlags);
    // The low 16 bits mean something different for each class, so they are split off and compared
    // as a whole value. For a Button 0x5001000B leaves 0x000B here, and the result is
    // WS_CHILD|WS_VISIBLE|WS_TABSTOP|BS_OWNERDRAW.
    const DWORD low = style & 0xFFFF;
    style &= ~0xFFFFul;
    std::wstring kind;
    if (c.cls == L"Button") {
        kind = low == BS_OWNERDRAW    ? L"BS_OWNERDRAW"
               : low == BS_PUSHBUTTON ? L"BS_PUSHBUTTON"
                                      : L"";
    } else if (c.cls == L"Static") {
        kind = low == SS_RIGHT ? L"SS_RIGHT" : low == SS_BITMAP ? L"SS_BITMAP" : L"SS_LEFT";
    } else if (c.cls == L"ComboBox" && low == CBS_DROPDOWNLIST) {
        kind = L"CBS_DROPDOWNLIST";
    } else if (c.cls == L"Edit" && low == ES_AUTOHSCROLL) {
        kind = L"ES_AUTOHSCROLL";
    } else if (c.cls == L"SysListView32" && low == 0x480D) {
        // Spelled out only for this exact combination: 0x0001, 0x0004, 0x0008, 0x0800 and 0x4000
        // add up to 0x480D. Any other list view style goes out in hex.
        kind = L"LVS_REPORT|LVS_SINGLESEL|LVS_SHOWSELALWAYS|LVS_ALIGNLEFT|LVS_NOCOLUMNHEADER";
    }
    if (!kind.empty() || (low == 0 && c.cls == L"Static")) {
        out += out.empty() ? L"" : L"|";
        out += kind;
    } else {
        // With no name for them, the low bits go back into style so that AppendRest prints them: a
        // Button with 0x0009 ends in "0x9".
        style |= low;
    }
    AppendRest(out, style);
    return out;
}

std::wstring FontText(const dlgtemplate::Header& h) {
    if (!h.hasFont)
        return L"-";
    return std::to_wstring(h.pointSize) + L"pt " + std::wstring(h.face.text, h.face.length);
}

// ---- layouts, layout ----

void PrintSummary(const Layout& t) {
    // The count printed is the one the header states, not the number of controls read, so the two
    // can differ for a malformed template. The widths must stay in step with the headings in
    // ListLayouts.
    Out(L"%-22ls %4dx%-4d 0x%08lX %-43ls 0x%08lX %-11ls %3u  %ls\n", t.name.c_str(), t.header.cx,
        t.header.cy, t.header.style, TemplateStyleWords(t.header.style).c_str(), t.header.exStyle,
        FontText(t.header).c_str(), t.header.cdit, t.family);
}

int ListLayouts() {
    const handles::Module module = LoadDataModule();
    if (module.get() == nullptr) {
        Err(L"ringmos_host: cannot load ringmos.dll\n");
        return kExitNoCall;
    }
    // The style heading is 54 wide because it covers two columns below it: 10 for the hex value, a
    // space and 43 for the words.
    Out(L"%-22ls %-9ls %-54ls %-10ls %-11ls %3ls  %ls\n", L"template", L"size", L"style",
        L"exstyle", L"font", L"n", L"family");
    int rc = kExitSuccess;
    for (const layouts::CatalogueEntry& e : layouts::kCatalogue) {
        Layout t;
        // A template that cannot be read is left out, but the listing goes on and the exit code
        // records the failure.
        if (!Read(module.get(), e, t)) {
            rc = kExitNoCall;
            continue;
        }
        PrintSummary(t);
    }
    return rc;
}

int PrintLayout(const layouts::CatalogueEntry& e) {
    const handles::Module module = LoadDataModule();
    Layout t;
    if (module.get() == nullptr || !Read(module.get(), e, t))
        return kExitNoCall;
    PrintSummary(t);
    Out(L"extended style %ls\n", ExStyleWords(t.header.exStyle).c_str());
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const Control& c = t.controls[i];
        const dlgtemplate::Item& it = c.item;
        wchar_t rect[48];
        // These are the numbers as stored in the template, not converted to pixels; only the
        // parked column goes through PixelRect.
        swprintf(rect, 48, L"%d,%d %dx%d", it.x, it.y, it.cx, it.cy);
        Out(L"%2u %5u %-26ls 0x%08lX %-17ls %-7ls %-6ls ex 0x%lX %ls", static_cast<unsigned>(i),
            it.id, c.cls.c_str(), it.style, rect, c.visible() ? L"visible" : L"hidden",
            Parked(t, c) ? L"parked" : L"-", it.exStyle, ControlStyleWords(c).c_str());
        if (it.title.length != 0)
            Out(L" \"%ls\"", std::wstring(it.title.text, it.title.length).c_str());
        Out(L"\n");
    }
    return t.complete ? 0 : 1;
}

// ---- render ----

template <typename T> class Com {
  public:
    Com() = default;
    // Copying is barred because two holders of one pointer would both release it.
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() {
        if (p_ != nullptr)
            p_->Release();
    }
    // Hands out the address for a call to fill in. It does not release a pointer already held, so
    // use it once, on an empty object.
    T** put() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

  private:
    T* p_ = nullptr;
};

class ComApartment {
  public:
    // S_FALSE, for a thread already initialised in this mode, counts as success and needs its
    // CoUninitialize too. A failed call must not be balanced by one, hence ok_.
    ComApartment() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (ok_)
            CoUninitialize();
    }

  private:
    bool ok_;
};

// The pixels are borrowed: they belong to the DIB section in Render and go when that bitmap is
// deleted.
struct Picture {
    int width = 0, height = 0;
    BYTE* bits = nullptr; // 32-bit BGRA, top-down
};

bool WritePng(const Picture& p, const wchar_t* path) {
    // Declared in the order of use, so the frame is released first and the factory last. All of
    // them must be gone before the caller's ComApartment ends.
    Com<IWICImagingFactory> factory;
    Com<IWICStream> stream;
    Com<IWICBitmapEncoder> encoder;
    Com<IWICBitmapFrameEncode> frame;
    // SetPixelFormat may replace this with the nearest format the encoder supports. The comparison
    // afterwards makes that a failure, since WritePixels would otherwise read the BGRA bytes as
    // something else.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    const UINT stride = static_cast<UINT>(p.width) * 4;
    // Each step needs the one before it, and && stops at the first failure. The frame has to be
    // committed before the encoder.
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory,
                                      reinterpret_cast<void**>(factory.put()))) &&
           SUCCEEDED(factory->CreateStream(stream.put())) &&
           SUCCEEDED(stream->InitializeFromFilename(path, GENERIC_WRITE)) &&
           SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) &&
           SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(frame.put(), nullptr)) &&
           SUCCEEDED(frame->Initialize(nullptr)) &&
           SUCCEEDED(frame->SetSize(static_cast<UINT>(p.width), static_cast<UINT>(p.height))) &&
           SUCCEEDED(frame->SetPixelFormat(&format)) &&
           IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
           SUCCEEDED(frame->WritePixels(static_cast<UINT>(p.height), stride,
                                        stride * static_cast<UINT>(p.height), p.bits)) &&
           SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

// Outline colours by kind of class.
COLORREF KindColour(const std::wstring& cls) {
    // Must be tested before the MS_PHONE_ prefix below, which would match this class as well.
    if (cls == L"MS_PHONE_BUTTON")
        return RGB(0, 70, 200);
    if (cls == L"Button")
        return RGB(0, 140, 60);
    if (cls == L"Static")
        return RGB(200, 110, 0);
    // rfind with position 0 looks only at the start of the string, so this is a test for a prefix.
    if (cls.rfind(L"QEX_", 0) == 0 || cls.rfind(L"CUST_", 0) == 0)
        return RGB(190, 0, 120);
    if (cls.rfind(L"MS_PHONE_", 0) == 0)
        return RGB(20, 120, 160);
    return RGB(110, 50, 170);
}

constexpr int kMargin = 12;
constexpr int kTitleHeight = 22;
constexpr int kPanelWidth = 330;
constexpr int kLine = 14;

void DrawControls(HDC dc, const Layout& t, POINT origin, HFONT small) {
    const handles::SelectedObject font(dc, small);
    SetBkMode(dc, TRANSPARENT);
    // With no fill, controls that overlap leave each other's outlines visible.
    const handles::SelectedObject brush(dc, GetStockObject(NULL_BRUSH));
    std::vector<bool> labelled(t.controls.size(), false);
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const Control& c = t.controls[i];
        if (Parked(t, c))
            continue;
        RECT r = ControlRect(t, c);
        OffsetRect(&r, origin.x, origin.y);
        const COLORREF colour = KindColour(c.cls);
        const handles::Pen pen(CreatePen(c.visible() ? PS_SOLID : PS_DOT, 1, colour));
        const handles::SelectedObject usePen(dc, pen.get());
        // Rectangle leaves out the right and bottom edges, so a control without width or height is
        // widened to at least one pixel.
        Rectangle(dc, r.left, r.top, std::max(r.right, r.left + 1), std::max(r.bottom, r.top + 1));
        if (labelled[i])
            continue;
        // Controls on one rectangle share one label.
        std::wstring ids, classes;
        // Starts at i itself and gathers the later controls with the same rectangle, marking them
        // so that their turn draws only the outline. Two Statics 101 and 102 on one spot get
        // "101/102" above a single "Static".
        for (size_t j = i; j < t.controls.size(); ++j) {
            const Control& o = t.controls[j];
            if (labelled[j] || Parked(t, o) || o.item.x != c.item.x || o.item.y != c.item.y ||
                o.item.cx != c.item.cx || o.item.cy != c.item.cy)
                continue;
            labelled[j] = true;
            ids += (ids.empty() ? L"" : L"/") + std::to_wstring(o.item.id);
            if (classes.find(o.cls) == std::wstring::npos)
                classes += (classes.empty() ? L"" : L"/") + o.cls;
        }
        const std::wstring label = ids + L"\n" + classes;
        SetTextColor(dc, colour);
        RECT text = r;
        InflateRect(&text, -2, -1);
        DrawTextW(dc, label.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_NOPREFIX);
    }
}

// Beside the picture: the parked controls with where they are parked, then the shown ones,
// each in item order.
int DrawList(HDC dc, const Layout& t, int left, int y, bool parked) {
    // Draws one of the two lists and returns where the next may start, one blank line below the
    // last entry.
    const wchar_t* head = parked ? L"Parked (wholly outside, or of no area):" : L"Shown:";
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, left, y, head, static_cast<int>(wcslen(head)));
    y += kLine + 2;
    for (const Control& c : t.controls) {
        if (Parked(t, c) != parked)
            continue;
        wchar_t line[160];
        const int n = swprintf(line, 160, L"%5u %ls %ls%d,%d %dx%d%ls", c.item.id, c.cls.c_str(),
                               parked ? L"at " : L"", c.item.x, c.item.y, c.item.cx, c.item.cy,
                               c.visible() ? L"" : L", hidden");
        SetTextColor(dc, KindColour(c.cls));
        TextOutW(dc, left, y, line, n);
        y += kLine;
    }
    return y + kLine;
}

void DrawPanel(HDC dc, const Layout& t, int left, HFONT small) {
    const handles::SelectedObject font(dc, small);
    // The length of the parked list decides where the shown one begins, so it has to be drawn
    // first.
    const int y = DrawList(dc, t, left, kMargin + kTitleHeight, true);
    DrawList(dc, t, left, y, false);
}

bool Render(const Layout& t, const wchar_t* path) {
    const SIZE area = TemplateSize(t);
    Picture p;
    // Margin, template, a gap of two margins, then the panel: a template 240 wide gives 12 + 240 +
    // 24 + 330 = 606.
    p.width = kMargin + area.cx + 2 * kMargin + kPanelWidth;
    // The taller of template and panel decides. Every control appears in exactly one list, and the
    // four extra lines hold the two headings and the gap between the lists. With 20 controls and a
    // height of 320 the panel needs 12 + 22 + 24 * 14 + 12 = 382 against 366.
    p.height = std::max<int>(kMargin + kTitleHeight + area.cy + kMargin,
                             kMargin + kTitleHeight +
                                 (static_cast<int>(t.controls.size()) + 4) * kLine + kMargin);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = p.width;
    bi.bmiHeader.biHeight = -p.height; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bitmap owns the memory that bits points to, so it must live until WritePng has returned.
    const handles::Bitmap bitmap(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    const handles::MemoryDC dc(CreateCompatibleDC(nullptr));
    if (bitmap.get() == nullptr || dc.get() == nullptr)
        return false;
    p.bits = static_cast<BYTE*>(bits);
    {
        // Selected for this block only, so the bitmap is out of the DC again before its pixels are
        // changed and written.
        const handles::SelectedObject target(dc.get(), bitmap.get());
        const RECT all = {0, 0, p.width, p.height};
        FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const POINT origin = {kMargin, kMargin + kTitleHeight};
        const RECT screen = {origin.x, origin.y, origin.x + area.cx, origin.y + area.cy};
        const handles::Brush paper(CreateSolidBrush(RGB(238, 238, 238)));
        FillRect(dc.get(), &screen, paper.get());
        const handles::Font big(CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                            ANTIALIASED_QUALITY, 0, L"Tahoma"));
        const handles::Font small(CreateFontW(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                                              0, ANTIALIASED_QUALITY, 0, L"Tahoma"));
        {
            // The inner block puts the old font back before big is deleted; a font must not be
            // deleted while it is selected.
            const handles::SelectedObject font(dc.get(), big.get());
            SetBkMode(dc.get(), TRANSPARENT);
            wchar_t title[160];
            const int n = swprintf(title, 160, L"%ls  %dx%d  %ls  (%u controls)", t.name.c_str(),
                                   area.cx, area.cy, t.family, t.header.cdit);
            TextOutW(dc.get(), kMargin, kMargin, title, n);
        }
        // What lies beyond the template's edges is not on the screen.
        IntersectClipRect(dc.get(), screen.left, screen.top, screen.right, screen.bottom);
        DrawControls(dc.get(), t, origin, small.get());
        // Lifts the clipping again, because the panel lies outside the template's area and would
        // not show.
        SelectClipRgn(dc.get(), nullptr);
        DrawPanel(dc.get(), t, origin.x + area.cx + 2 * kMargin, small.get());
        // GDI may batch its drawing, so it has to be flushed before the program touches the pixels
        // directly.
        GdiFlush();
    }
    // The alpha is the fourth byte of each pixel. Left at 0, the PNG would be fully transparent.
    for (int i = 0; i < p.width * p.height; ++i)
        p.bits[i * 4 + 3] = 0xFF; // GDI leaves alpha at 0
    return WritePng(p, path);
}

// A template with a malformed item is still drawn as far as it was read and its path printed, but
// the result is kExitNoCall.
int RenderOne(HMODULE module, const layouts::CatalogueEntry& e, const std::wstring& path) {
    Layout t;
    if (!Read(module, e, t))
        return kExitNoCall;
    if (!Render(t, path.c_str())) {
        Err(L"ringmos_host: cannot write %ls\n", path.c_str());
        return kExitNoCall;
    }
    Out(L"%ls\n", path.c_str());
    return t.complete ? kExitSuccess : kExitNoCall;
}

} // namespace

int RunLayouts(const HostCommand& command, int argc, wchar_t** argv) {
    if (argc > 1)
        return Refuse(command.usage, L"unexpected argument \"%ls\"", argv[1]);
    return ListLayouts();
}

int RunLayout(const HostCommand& command, int argc, wchar_t** argv) {
    if (argc < 2)
        return Refuse(command.usage, L"which template? (layouts lists them)");
    if (argc > 2)
        return Refuse(command.usage, L"unexpected argument \"%ls\"", argv[2]);
    const layouts::CatalogueEntry* e = FindEntry(argv[1]);
    if (e == nullptr)
        return Refuse(command.usage, L"no call-screen template %ls (layouts lists them)", argv[1]);
    return PrintLayout(*e);
}

int RunRender(const HostCommand& command, int argc, wchar_t** argv) {
    if (argc < 3)
        return Refuse(command.usage,
                      argc < 2 ? L"which template?" : L"the picture's file is missing");
    if (argc > 3)
        return Refuse(command.usage, L"unexpected argument \"%ls\"", argv[3]);
    // "all" is matched exactly and before the catalogue, so it never reaches FindEntry.
    const bool all = wcscmp(argv[1], L"all") == 0;
    const layouts::CatalogueEntry* e = all ? nullptr : FindEntry(argv[1]);
    if (!all && e == nullptr)
        return Refuse(command.usage, L"no call-screen template %ls (layouts lists them)", argv[1]);
    // Declared before any WIC object is made, so COM stays initialised on this thread until the
    // last picture is written.
    ComApartment com;
    const handles::Module module = LoadDataModule();
    if (module.get() == nullptr) {
        Err(L"ringmos_host: cannot load ringmos.dll\n");
        return kExitNoCall;
    }
    if (all) {
        // The result is not checked because the call also fails when the folder already exists. It
        // makes only the last folder of the path; if the folder is still missing, each picture
        // reports that it cannot be written.
        CreateDirectoryW(argv[2], nullptr);
        int rc = kExitSuccess;
        // One failure does not stop the others. RenderOne returns only kExitSuccess or
        // kExitNoCall, so the OR cannot mix different failure codes.
        for (const layouts::CatalogueEntry& entry : layouts::kCatalogue)
            rc |= RenderOne(module.get(), entry,
                            std::wstring(argv[2]) + L"\\" + EntryName(entry) + L".png");
        return rc;
    }
    return RenderOne(module.get(), *e, argv[2]);
}
