#include "screen_rules.h"

#include "platform/handles.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace testing_support {

namespace {

// The buffer starts zeroed, so a failed call gives an empty name that matches no class.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// #32770 is the system's own class for dialogs, which the pages of a property sheet have too.
bool IsDialog(HWND window) {
    return ClassOf(window) == L"#32770";
}

// Window class names ignore case, so the comparison must as well.
bool IsClass(HWND window, const wchar_t* name) {
    return _wcsicmp(ClassOf(window).c_str(), name) == 0;
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

// With two points MapWindowPoints converts both corners of the rectangle, and a null target means
// the screen.
RECT ClientOnScreen(HWND window) {
    RECT r = {};
    GetClientRect(window, &r);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// The rectangle and the description are taken once, at collection, so the later checks and their
// messages speak of the same moment.
struct Control {
    HWND window;
    int id;
    RECT rect; // on the screen
    std::string name;
};

std::string Describe(HWND window, const RECT& r) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    std::ostringstream out;
    out << Narrow(ClassOf(window)) << " " << GetDlgCtrlID(window) << " \"" << Narrow(text)
        << "\" at " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
    return out.str();
}

BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// The controls are a dialog's children; the pages of a sheet are dialogs that hold them.
std::vector<Control> VisibleControls(HWND top, std::initializer_list<Exemption> exempt) {
    std::vector<HWND> all;
    EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&all));
    std::vector<Control> found;
    // EnumChildWindows goes down to every depth. Asking for a dialog as direct parent drops inner
    // parts such as the edit inside a combo box, and IsWindowVisible also looks at the ancestors,
    // so controls on a hidden page drop out.
    for (HWND child : all) {
        if (!IsWindowVisible(child) || IsDialog(child) || !IsDialog(GetParent(child)))
            continue;
        const int id = GetDlgCtrlID(child);
        if (std::any_of(exempt.begin(), exempt.end(),
                        [&](const Exemption& e) { return e.id == id; }))
            continue;
        Control c{child, id, {}, {}};
        GetWindowRect(child, &c.rect);
        c.name = Describe(child, c.rect);
        found.push_back(c);
    }
    return found;
}

// Where the control may stand: the screen, cut by every window it lies in. A page that
// scrolls lets a control lie below its visible part as long as scrolling brings it in.
SCROLLINFO VerticalScroll(HWND window) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // A window without a scroll bar makes the call fail. The zeroed result then has nMax equal to
    // nMin, which Placement reads as not scrolling.
    if (!GetScrollInfo(window, SB_VERT, &info))
        info = SCROLLINFO{};
    return info;
}

std::string Placement(const Control& c) {
    RECT bounds = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND scrolling = nullptr;
    // The climb ends after the first window without WS_CHILD, because GetParent would go on to
    // that window's owner, which does not clip it. That last window's client area is still cut in
    // before the break.
    for (HWND a = GetParent(c.window); a != nullptr; a = GetParent(a)) {
        const RECT client = ClientOnScreen(a);
        IntersectRect(&bounds, &bounds, &client);
        if (scrolling == nullptr && (StyleOf(a) & WS_VSCROLL) &&
            VerticalScroll(a).nMax > VerticalScroll(a).nMin)
            scrolling = a;
        if (!(StyleOf(a) & WS_CHILD))
            break;
    }
    // Sideways comes first and is final, as only vertical scrolling can excuse a control.
    if (c.rect.left < bounds.left || c.rect.right > bounds.right)
        return "runs past the screen's side or its window's";
    if (c.rect.top >= bounds.top && c.rect.bottom <= bounds.bottom)
        return {};
    if (scrolling == nullptr)
        return "runs past the screen's bottom or its window's, and nothing scrolls it";
    // Positions are turned into places in the page's content by adding the scroll position. With
    // the page's top at 50 and nPos 20, a control at 300 on the screen lies at 270 in the content.
    // With nMax 399 and nPage 200 the last position is 200, and if 200 px are visible, content
    // down to 400 can be reached.
    const SCROLLINFO info = VerticalScroll(scrolling);
    const int pageTop = ClientOnScreen(scrolling).top;
    const int contentTop = c.rect.top - pageTop + info.nPos;
    const int contentBottom = c.rect.bottom - pageTop + info.nPos;
    const int lastPos = info.nMax - std::max<int>(static_cast<int>(info.nPage), 1) + 1;
    const int visible = bounds.bottom - pageTop;
    if (contentTop < 0 || contentBottom > std::max(lastPos, 0) + visible)
        return "lies where scrolling its page does not reach";
    return {};
}

// Labels and group boxes may share space with other controls, a group box by its very purpose, so
// they are left out of the overlap rule.
bool IsInput(HWND window) {
    if (IsClass(window, L"Static"))
        return false;
    if (IsClass(window, L"Button") && (StyleOf(window) & BS_TYPEMASK) == BS_GROUPBOX)
        return false;
    return true;
}

// WM_GETFONT answers null when the control draws in the system font, so that font is measured
// instead.
HGDIOBJ ControlFont(HWND window) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    return font != nullptr ? font : GetStockObject(SYSTEM_FONT);
}

// A device context of the control's window with the control's own font in it.
struct FontInDc {
    // The font is selected into the context, so context must stay declared before font: members
    // are built in that order and destroyed in reverse.
    explicit FontInDc(HWND window) : context(window), font(context.get(), ControlFont(window)) {}
    HDC dc() const { return context.get(); }
    handles::WindowDC context; // released after the font is deselected
    handles::SelectedObject font;
};

// Where a control draws its text: the room it has inside its client rectangle, how it lays the
// text out there, and the rectangle the text takes (client coordinates, cut to the room).
struct TextLayout {
    bool drawn = false; // a text control with a text
    RECT room = {};
    SIZE need = {};
    RECT ink = {};
};

TextLayout LayOut(HWND window) {
    TextLayout t;
    RECT client = {};
    GetClientRect(window, &client);
    t.room = client;
    wchar_t text[260] = {};
    GetWindowTextW(window, text, 260);
    const DWORD style = StyleOf(window);
    FontInDc font(window);
    UINT format = DT_CALCRECT | DT_EXPANDTABS;
    bool centreAcross = false, centreDown = false, right = false;
    if (IsClass(window, L"Static")) {
        const DWORD type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE &&
            type != SS_LEFTNOWORDWRAP)
            return t;
        format |= (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) ? DT_SINGLELINE : DT_WORDBREAK;
        if (style & SS_NOPREFIX)
            format |= DT_NOPREFIX;
        centreAcross = type == SS_CENTER;
        right = type == SS_RIGHT;
        centreDown = (style & SS_CENTERIMAGE) != 0;
    } else if (IsClass(window, L"Button")) {
        const DWORD type = style & BS_TYPEMASK;
        format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        centreDown = true;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            // The raised edge and the focus rectangle inside it.
            InflateRect(&t.room, -(GetSystemMetrics(SM_CXEDGE) + 1),
                        -(GetSystemMetrics(SM_CYEDGE) + 1));
            centreAcross = true;
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
            // The glyph and the gap of half a digit that the button leaves before its text.
            INT digit = 0;
            GetCharWidth32W(font.dc(), L'0', L'0', &digit);
            t.room.left += GetSystemMetrics(SM_CXMENUCHECK) + digit / 2;
        } else {
            return t;
        }
    } else {
        return t;
    }
    if (text[0] == 0)
        return t;
    t.drawn = true;
    RECT need = {0, 0, t.room.right - t.room.left, 0};
    DrawTextW(font.dc(), text, -1, &need, format);
    t.need = {need.right, need.bottom};
    const int across = std::min<int>(need.right, t.room.right - t.room.left);
    const int down = std::min<int>(need.bottom, t.room.bottom - t.room.top);
    int left = t.room.left, top = t.room.top;
    if (centreAcross)
        left += (t.room.right - t.room.left - across) / 2;
    else if (right)
        left = t.room.right - across;
    if (centreDown)
        top += (t.room.bottom - t.room.top - down) / 2;
    t.ink = {left, top, left + across, top + down};
    return t;
}

// Room the text needs, drawn as the control draws it, against its client rectangle.
std::string Clipping(const Control& c) {
    if (IsClass(c.window, L"Edit")) {
        // Typed text scrolls sideways; a line must fit in height.
        RECT client = {};
        GetClientRect(c.window, &client);
        FontInDc font(c.window);
        TEXTMETRICW metrics = {};
        GetTextMetricsW(font.dc(), &metrics);
        if (metrics.tmHeight > client.bottom)
            return "is lower than a line of its font";
        return {};
    }
    const TextLayout t = LayOut(c.window);
    if (!t.drawn)
        return {};
    std::ostringstream out;
    if (t.need.cx > t.room.right - t.room.left)
        out << "needs " << t.need.cx << " px across where it has " << t.room.right - t.room.left;
    else if (t.need.cy > t.room.bottom - t.room.top)
        out << "needs " << t.need.cy << " px down where it has " << t.room.bottom - t.room.top;
    return out.str();
}

// The items of a list or of a combo box's list, against the field that shows them: a combo
// box shows the chosen item beside its button, inside its edge; a list inside its edge and
// beside its scroll bar when it has one.
std::string ItemClipping(const Control& c) {
    const bool combo = IsClass(c.window, L"ComboBox");
    if (!combo && !IsClass(c.window, L"ListBox"))
        return {};
    const UINT countMessage = combo ? CB_GETCOUNT : LB_GETCOUNT;
    const UINT lengthMessage = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
    const UINT textMessage = combo ? CB_GETLBTEXT : LB_GETTEXT;
    RECT client = {};
    GetClientRect(c.window, &client);
    // The item's text starts a pixel or two in from where the field starts.
    constexpr int kIndent = 2;
    int field = client.right - 2 * kIndent;
    if (combo) {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(c.window, &info))
            return "gives no field";
        field = info.rcItem.right - info.rcItem.left - 2 * kIndent;
    }
    FontInDc font(c.window);
    std::ostringstream out;
    const auto count = static_cast<int>(SendMessageW(c.window, countMessage, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto length = SendMessageW(c.window, lengthMessage, i, 0);
        if (length <= 0)
            continue;
        std::wstring item(static_cast<size_t>(length) + 1, L'\0');
        SendMessageW(c.window, textMessage, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<size_t>(length));
        SIZE size = {};
        GetTextExtentPoint32W(font.dc(), item.c_str(), static_cast<int>(item.size()), &size);
        if (size.cx > field)
            out << "\n  " << c.name << " item " << i << " \"" << Narrow(item) << "\" needs "
                << size.cx << " px across where its field has " << field;
    }
    return out.str();
}

// Windows of one page that draw over another's text: one above it, or any that does not keep
// out of its siblings' area (it may then be painted after the text). A group box frames its
// members and draws nothing inside.
bool IsAbove(HWND upper, HWND lower) {
    for (HWND w = GetWindow(lower, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
        if (w == upper)
            return true;
    }
    return false;
}

bool DrawsItsArea(HWND window) {
    return !(IsClass(window, L"Button") && (StyleOf(window) & BS_TYPEMASK) == BS_GROUPBOX);
}

std::string Covering(const Control& over, const Control& under) {
    if (over.window == under.window || GetParent(over.window) != GetParent(under.window) ||
        !DrawsItsArea(over.window))
        return {};
    if (!IsAbove(over.window, under.window) && (StyleOf(over.window) & WS_CLIPSIBLINGS))
        return {};
    const TextLayout t = LayOut(under.window);
    if (!t.drawn)
        return {};
    RECT ink = t.ink;
    MapWindowPoints(under.window, nullptr, reinterpret_cast<POINT*>(&ink), 2);
    RECT both = {};
    if (!IntersectRect(&both, &ink, &over.rect))
        return {};
    return "\n  " + over.name + " covers the text of " + under.name;
}

} // namespace

testing::AssertionResult KeepsScreenRules(HWND window, std::initializer_list<Exemption> exempt) {
    if (window == nullptr)
        return testing::AssertionFailure() << "no window";
    std::vector<Control> controls = VisibleControls(window, {});
    if (controls.empty())
        return testing::AssertionFailure() << "no visible control";
    controls = VisibleControls(window, exempt);
    std::ostringstream faults;
    for (const Control& c : controls) {
        const std::string where = Placement(c);
        if (!where.empty())
            faults << "\n  " << c.name << " " << where;
        const std::string clipped = Clipping(c);
        if (!clipped.empty())
            faults << "\n  " << c.name << " " << clipped;
        faults << ItemClipping(c);
        for (const Control& other : controls)
            faults << Covering(other, c);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            RECT both = {};
            if (IsInput(controls[i].window) && IsInput(controls[j].window) &&
                IntersectRect(&both, &controls[i].rect, &controls[j].rect))
                faults << "\n  " << controls[i].name << " overlaps " << controls[j].name;
        }
    }
    if (faults.str().empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "on " << GetSystemMetrics(SM_CXSCREEN) << "x"
                                       << GetSystemMetrics(SM_CYSCREEN) << ":" << faults.str();
}

testing::AssertionResult KeepsBoxRules(HWND box) {
    const testing::AssertionResult screen = KeepsScreenRules(box);
    if (!screen)
        return screen;
    constexpr int kTextId = 0xFFFF;
    const HWND text = GetDlgItem(box, kTextId);
    if (text == nullptr)
        return testing::AssertionFailure() << "the box has no text";
    wchar_t lines[1024] = {};
    GetWindowTextW(text, lines, 1024);
    RECT client = {};
    GetClientRect(text, &client);
    FontInDc font(text);
    RECT need = {};
    DrawTextW(font.dc(), lines, -1, &need, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
    if (need.right > client.right)
        return testing::AssertionFailure() << "a line of the box's text needs " << need.right
                                           << " px where the box has " << client.right;
    return testing::AssertionSuccess();
}

ResolvedFace Resolve(HFONT font) {
    ResolvedFace resolved;
    const handles::WindowDC screen(nullptr);
    const HDC dc = screen.get();
    const handles::SelectedObject selected(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    resolved.face = face;
    // The first call gives the size needed for the structure and its strings. It is 0 for a font
    // without outlines, and file then stays empty.
    const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    if (size != 0) {
        std::vector<BYTE> buffer(size);
        auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
        // otmpFullName is declared as a pointer but holds a byte offset from the start of the
        // buffer.
        if (GetOutlineTextMetricsW(dc, size, metrics) != 0)
            resolved.file = reinterpret_cast<const wchar_t*>(
                buffer.data() + reinterpret_cast<UINT_PTR>(metrics->otmpFullName));
    }
    return resolved;
}

} // namespace testing_support
