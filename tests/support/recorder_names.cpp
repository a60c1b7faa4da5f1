// The names the headers give the numbers a recorded line shows.
#include "recorder_shims.h"

#include "forwarding/service_bridge.h"
#include "options_ui/options_page.h"
#include "aygshell.h"
#include "qex3gvt.h"

#include <commctrl.h>

#include <cwchar>

#include <initializer_list>
#include <utility>

namespace testing_support::recorder {
namespace {

using Names = std::initializer_list<std::pair<unsigned, const char*>>;

constexpr std::pair<unsigned, const char*> Named(long long value, const char* name) {
    return {static_cast<unsigned>(value), name};
}

#define NAMED(constant) recorder::Named(constant, #constant)

std::string NameIn(Names names, unsigned value) {
    for (const auto& [number, name] : names) {
        if (number == value)
            return name;
    }
    return std::to_string(static_cast<int>(value));
}

// Flags by their names, ORed, and what no name covers in hexadecimal; 0 as "0".
std::string FlagsIn(Names names, unsigned value) {
    std::string out;
    for (const auto& [flag, name] : names) {
        if ((value & flag) == flag && flag != 0) {
            out += (out.empty() ? "" : "|") + std::string(name);
            value &= ~flag;
        }
    }
    if (value != 0 || out.empty())
        out += (out.empty() ? "" : "|") + Format("0x%x", value);
    return out;
}

// A field of value (the bits of mask) by the name of its setting, then the other bits as flags.
std::string FieldAndFlags(unsigned mask, Names field, Names flags, unsigned value) {
    std::string out;
    for (const auto& [number, name] : field) {
        if (number == (value & mask))
            out = name;
    }
    if (out.empty())
        return FlagsIn(flags, value);
    value &= ~mask;
    return value == 0 ? out : out + "|" + FlagsIn(flags, value);
}

// A control's own low style bits, by the names of its class; in hexadecimal for other classes.
std::string ClassBits(const wchar_t* className, unsigned bits) {
    const auto is = [className](const wchar_t* name) {
        return className != nullptr && _wcsicmp(className, name) == 0;
    };
    if (is(L"static")) {
        return FieldAndFlags(
            SS_TYPEMASK,
            {NAMED(SS_LEFT), NAMED(SS_CENTER), NAMED(SS_RIGHT), NAMED(SS_ICON), NAMED(SS_BLACKRECT),
             NAMED(SS_GRAYRECT), NAMED(SS_WHITERECT), NAMED(SS_BLACKFRAME), NAMED(SS_GRAYFRAME),
             NAMED(SS_WHITEFRAME), NAMED(SS_SIMPLE), NAMED(SS_LEFTNOWORDWRAP), NAMED(SS_OWNERDRAW),
             NAMED(SS_BITMAP), NAMED(SS_ETCHEDHORZ), NAMED(SS_ETCHEDVERT), NAMED(SS_ETCHEDFRAME)},
            {NAMED(SS_NOPREFIX), NAMED(SS_NOTIFY), NAMED(SS_CENTERIMAGE), NAMED(SS_RIGHTJUST),
             NAMED(SS_REALSIZEIMAGE), NAMED(SS_SUNKEN)},
            bits);
    }
    if (is(L"button")) {
        return FieldAndFlags(BS_TYPEMASK,
                             {NAMED(BS_PUSHBUTTON), NAMED(BS_DEFPUSHBUTTON), NAMED(BS_CHECKBOX),
                              NAMED(BS_AUTOCHECKBOX), NAMED(BS_RADIOBUTTON), NAMED(BS_3STATE),
                              NAMED(BS_AUTO3STATE), NAMED(BS_GROUPBOX), NAMED(BS_USERBUTTON),
                              NAMED(BS_AUTORADIOBUTTON), NAMED(BS_OWNERDRAW)},
                             {NAMED(BS_LEFTTEXT), NAMED(BS_ICON), NAMED(BS_BITMAP),
                              NAMED(BS_CENTER), NAMED(BS_LEFT), NAMED(BS_RIGHT), NAMED(BS_VCENTER),
                              NAMED(BS_TOP), NAMED(BS_BOTTOM), NAMED(BS_PUSHLIKE),
                              NAMED(BS_MULTILINE), NAMED(BS_NOTIFY), NAMED(BS_FLAT)},
                             bits);
    }
    if (is(L"edit")) {
        return FieldAndFlags(
            ES_LEFT | ES_CENTER | ES_RIGHT, {NAMED(ES_LEFT), NAMED(ES_CENTER), NAMED(ES_RIGHT)},
            {NAMED(ES_MULTILINE), NAMED(ES_UPPERCASE), NAMED(ES_LOWERCASE), NAMED(ES_PASSWORD),
             NAMED(ES_AUTOVSCROLL), NAMED(ES_AUTOHSCROLL), NAMED(ES_NOHIDESEL),
             NAMED(ES_OEMCONVERT), NAMED(ES_READONLY), NAMED(ES_WANTRETURN), NAMED(ES_NUMBER)},
            bits);
    }
    if (is(L"combobox")) {
        return FieldAndFlags(CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST,
                             {NAMED(CBS_SIMPLE), NAMED(CBS_DROPDOWN), NAMED(CBS_DROPDOWNLIST)},
                             {NAMED(CBS_OWNERDRAWFIXED), NAMED(CBS_OWNERDRAWVARIABLE),
                              NAMED(CBS_AUTOHSCROLL), NAMED(CBS_OEMCONVERT), NAMED(CBS_SORT),
                              NAMED(CBS_HASSTRINGS), NAMED(CBS_NOINTEGRALHEIGHT),
                              NAMED(CBS_DISABLENOSCROLL), NAMED(CBS_UPPERCASE),
                              NAMED(CBS_LOWERCASE)},
                             bits);
    }
    if (is(L"listbox")) {
        return FlagsIn({NAMED(LBS_NOTIFY), NAMED(LBS_SORT), NAMED(LBS_NOREDRAW),
                        NAMED(LBS_MULTIPLESEL), NAMED(LBS_OWNERDRAWFIXED),
                        NAMED(LBS_OWNERDRAWVARIABLE), NAMED(LBS_HASSTRINGS), NAMED(LBS_USETABSTOPS),
                        NAMED(LBS_NOINTEGRALHEIGHT), NAMED(LBS_MULTICOLUMN),
                        NAMED(LBS_WANTKEYBOARDINPUT), NAMED(LBS_EXTENDEDSEL),
                        NAMED(LBS_DISABLENOSCROLL), NAMED(LBS_NODATA)},
                       bits);
    }
    return Format("0x%x", bits);
}

} // namespace
} // namespace testing_support::recorder

namespace testing_support {

using recorder::NameIn;

// The messages the library sends, posts and passes on, and their neighbours. Above WM_USER the
// numbers are the sheet's and the library's own, which do not overlap.
std::string MessageName(UINT message) {
    return NameIn(
        {
            NAMED(WM_NULL),
            NAMED(WM_CREATE),
            NAMED(WM_DESTROY),
            NAMED(WM_MOVE),
            NAMED(WM_SIZE),
            NAMED(WM_ACTIVATE),
            NAMED(WM_SETFOCUS),
            NAMED(WM_KILLFOCUS),
            NAMED(WM_ENABLE),
            NAMED(WM_SETREDRAW),
            NAMED(WM_SETTEXT),
            NAMED(WM_GETTEXT),
            NAMED(WM_GETTEXTLENGTH),
            NAMED(WM_PAINT),
            NAMED(WM_CLOSE),
            NAMED(WM_ERASEBKGND),
            NAMED(WM_SHOWWINDOW),
            NAMED(WM_SETTINGCHANGE),
            NAMED(WM_NEXTDLGCTL),
            NAMED(WM_SETFONT),
            NAMED(WM_GETFONT),
            NAMED(WM_WINDOWPOSCHANGING),
            NAMED(WM_WINDOWPOSCHANGED),
            NAMED(WM_NOTIFY),
            NAMED(WM_GETDLGCODE),
            NAMED(WM_KEYDOWN),
            NAMED(WM_KEYUP),
            NAMED(WM_CHAR),
            NAMED(WM_INITDIALOG),
            NAMED(WM_COMMAND),
            NAMED(WM_TIMER),
            NAMED(WM_HSCROLL),
            NAMED(WM_VSCROLL),
            NAMED(WM_CTLCOLOREDIT),
            NAMED(WM_CTLCOLORBTN),
            NAMED(WM_CTLCOLORDLG),
            NAMED(WM_CTLCOLORSTATIC),
            NAMED(EM_GETSEL),
            NAMED(EM_SETSEL),
            NAMED(EM_LIMITTEXT),
            NAMED(EM_SETREADONLY),
            NAMED(BM_GETCHECK),
            NAMED(BM_SETCHECK),
            NAMED(BM_GETSTATE),
            NAMED(BM_SETSTATE),
            NAMED(BM_SETSTYLE),
            NAMED(BM_CLICK),
            NAMED(BM_GETIMAGE),
            NAMED(BM_SETIMAGE),
            NAMED(CB_ADDSTRING),
            NAMED(CB_DELETESTRING),
            NAMED(CB_GETCOUNT),
            NAMED(CB_GETCURSEL),
            NAMED(CB_GETLBTEXT),
            NAMED(CB_GETLBTEXTLEN),
            NAMED(CB_INSERTSTRING),
            NAMED(CB_RESETCONTENT),
            NAMED(CB_FINDSTRINGEXACT),
            NAMED(CB_SELECTSTRING),
            NAMED(CB_SETCURSEL),
            NAMED(CB_SHOWDROPDOWN),
            NAMED(CB_GETITEMDATA),
            NAMED(CB_SETITEMDATA),
            NAMED(STM_SETICON),
            NAMED(STM_GETICON),
            NAMED(STM_SETIMAGE),
            NAMED(STM_GETIMAGE),
            NAMED(LB_ADDSTRING),
            NAMED(LB_INSERTSTRING),
            NAMED(LB_DELETESTRING),
            NAMED(LB_RESETCONTENT),
            NAMED(LB_SETCURSEL),
            NAMED(LB_GETCURSEL),
            NAMED(LB_GETTEXT),
            NAMED(LB_GETTEXTLEN),
            NAMED(LB_GETCOUNT),
            NAMED(LB_GETITEMDATA),
            NAMED(LB_SETITEMDATA),
            NAMED(PSM_SETCURSEL),
            NAMED(PSM_REMOVEPAGE),
            NAMED(PSM_ADDPAGE),
            NAMED(PSM_CHANGED),
            NAMED(PSM_CANCELTOCLOSE),
            NAMED(PSM_QUERYSIBLINGS),
            NAMED(PSM_UNCHANGED),
            NAMED(PSM_APPLY),
            NAMED(PSM_PRESSBUTTON),
            NAMED(PSM_GETTABCONTROL),
            NAMED(PSM_GETCURRENTPAGEHWND),
            NAMED(WM_VTSERVICE_RESULT),
            NAMED(WM_VTSERVICE_NONUMBER),
            NAMED(UM_ENSUREVISIBLE),
        },
        message);
}

} // namespace testing_support

namespace testing_support::recorder {

std::string WordOf(UINT message, WPARAM wParam) {
    const auto word = static_cast<unsigned>(wParam);
    switch (message) {
    case PSM_PRESSBUTTON:
        return NameIn({NAMED(PSBTN_BACK), NAMED(PSBTN_NEXT), NAMED(PSBTN_FINISH), NAMED(PSBTN_OK),
                       NAMED(PSBTN_APPLYNOW), NAMED(PSBTN_CANCEL), NAMED(PSBTN_HELP)},
                      word);
    case BM_SETCHECK:
        return NameIn({NAMED(BST_UNCHECKED), NAMED(BST_CHECKED), NAMED(BST_INDETERMINATE)}, word);
    case WM_COMMAND:
        return NameIn({NAMED(IDOK), NAMED(IDCANCEL)}, word);
    default:
        return "";
    }
}

std::string IndexName(int index) {
    return NameIn({NAMED(GWL_STYLE), NAMED(GWL_EXSTYLE), NAMED(GWL_WNDPROC), NAMED(GWL_ID),
                   NAMED(GWL_USERDATA), NAMED(DWL_MSGRESULT), NAMED(DWL_USER)},
                  static_cast<unsigned>(index));
}

std::string MetricName(int index) {
    return NameIn({NAMED(SM_CXSCREEN), NAMED(SM_CYSCREEN), NAMED(SM_CXVSCROLL), NAMED(SM_CYHSCROLL),
                   NAMED(SM_CYCAPTION), NAMED(SM_CXBORDER), NAMED(SM_CYBORDER),
                   NAMED(SM_CXDLGFRAME), NAMED(SM_CYDLGFRAME), NAMED(SM_CXICON), NAMED(SM_CYICON),
                   NAMED(SM_CYMENU), NAMED(SM_CXEDGE), NAMED(SM_CYEDGE), NAMED(SM_CXSMICON),
                   NAMED(SM_CYSMICON)},
                  static_cast<unsigned>(index));
}

std::string RelationName(UINT relation) {
    return NameIn({NAMED(GW_HWNDFIRST), NAMED(GW_HWNDLAST), NAMED(GW_HWNDNEXT), NAMED(GW_HWNDPREV),
                   NAMED(GW_OWNER), NAMED(GW_CHILD)},
                  relation);
}

std::string ObjectTypeName(UINT type) {
    return NameIn({NAMED(OBJ_PEN), NAMED(OBJ_BRUSH), NAMED(OBJ_DC), NAMED(OBJ_PAL), NAMED(OBJ_FONT),
                   NAMED(OBJ_BITMAP)},
                  type);
}

std::string BarName(int bar) {
    return NameIn({NAMED(SB_HORZ), NAMED(SB_VERT), NAMED(SB_CTL), NAMED(SB_BOTH)},
                  static_cast<unsigned>(bar));
}

std::string ScrollMaskName(UINT mask) {
    return FlagsIn({NAMED(SIF_RANGE), NAMED(SIF_PAGE), NAMED(SIF_POS), NAMED(SIF_DISABLENOSCROLL),
                    NAMED(SIF_TRACKPOS)},
                   mask);
}

std::string PositionFlagsName(UINT flags) {
    return FlagsIn({NAMED(SWP_NOSIZE), NAMED(SWP_NOMOVE), NAMED(SWP_NOZORDER), NAMED(SWP_NOREDRAW),
                    NAMED(SWP_NOACTIVATE), NAMED(SWP_FRAMECHANGED), NAMED(SWP_SHOWWINDOW),
                    NAMED(SWP_HIDEWINDOW), NAMED(SWP_NOCOPYBITS), NAMED(SWP_NOOWNERZORDER),
                    NAMED(SWP_NOSENDCHANGING)},
                   flags);
}

std::string StyleName(DWORD style, const wchar_t* className) {
    // A child's 0x30000 are its group and tab stop; a top window's, its two frame boxes.
    const bool child = (style & WS_CHILD) != 0;
    std::string out =
        FlagsIn({NAMED(WS_POPUP), NAMED(WS_CHILD), NAMED(WS_MINIMIZE), NAMED(WS_VISIBLE),
                 NAMED(WS_DISABLED), NAMED(WS_CLIPSIBLINGS), NAMED(WS_CLIPCHILDREN),
                 NAMED(WS_MAXIMIZE), NAMED(WS_CAPTION), NAMED(WS_BORDER), NAMED(WS_DLGFRAME),
                 NAMED(WS_VSCROLL), NAMED(WS_HSCROLL), NAMED(WS_SYSMENU), NAMED(WS_THICKFRAME),
                 Named(WS_GROUP, child ? "WS_GROUP" : "WS_MINIMIZEBOX"),
                 Named(WS_TABSTOP, child ? "WS_TABSTOP" : "WS_MAXIMIZEBOX")},
                style & 0xffff0000u);
    const unsigned low = style & 0xffffu;
    if (out == "0x0")
        return ClassBits(className, low);
    const std::string bits = ClassBits(className, low);
    return bits == "0x0" ? out : out + "|" + bits;
}

std::string DrawFormatName(UINT format) {
    return FlagsIn({NAMED(DT_CENTER),        NAMED(DT_RIGHT),
                    NAMED(DT_VCENTER),       NAMED(DT_BOTTOM),
                    NAMED(DT_WORDBREAK),     NAMED(DT_SINGLELINE),
                    NAMED(DT_EXPANDTABS),    NAMED(DT_TABSTOP),
                    NAMED(DT_NOCLIP),        NAMED(DT_EXTERNALLEADING),
                    NAMED(DT_CALCRECT),      NAMED(DT_NOPREFIX),
                    NAMED(DT_INTERNAL),      NAMED(DT_EDITCONTROL),
                    NAMED(DT_PATH_ELLIPSIS), NAMED(DT_END_ELLIPSIS),
                    NAMED(DT_MODIFYSTRING),  NAMED(DT_RTLREADING),
                    NAMED(DT_WORD_ELLIPSIS), NAMED(DT_NOFULLWIDTHCHARBREAK),
                    NAMED(DT_HIDEPREFIX),    NAMED(DT_PREFIXONLY)},
                   format);
}

std::string BackgroundModeName(int mode) {
    return NameIn({NAMED(TRANSPARENT), NAMED(OPAQUE)}, static_cast<unsigned>(mode));
}

std::string ColourIndexName(int index) {
    return NameIn({NAMED(COLOR_SCROLLBAR),     NAMED(COLOR_BACKGROUND),
                   NAMED(COLOR_ACTIVECAPTION), NAMED(COLOR_INACTIVECAPTION),
                   NAMED(COLOR_MENU),          NAMED(COLOR_WINDOW),
                   NAMED(COLOR_WINDOWFRAME),   NAMED(COLOR_MENUTEXT),
                   NAMED(COLOR_WINDOWTEXT),    NAMED(COLOR_CAPTIONTEXT),
                   NAMED(COLOR_ACTIVEBORDER),  NAMED(COLOR_INACTIVEBORDER),
                   NAMED(COLOR_APPWORKSPACE),  NAMED(COLOR_HIGHLIGHT),
                   NAMED(COLOR_HIGHLIGHTTEXT), NAMED(COLOR_BTNFACE),
                   NAMED(COLOR_BTNSHADOW),     NAMED(COLOR_GRAYTEXT),
                   NAMED(COLOR_BTNTEXT),       NAMED(COLOR_INACTIVECAPTIONTEXT),
                   NAMED(COLOR_BTNHIGHLIGHT),  NAMED(COLOR_3DDKSHADOW),
                   NAMED(COLOR_3DLIGHT),       NAMED(COLOR_INFOTEXT),
                   NAMED(COLOR_INFOBK)},
                  static_cast<unsigned>(index));
}

std::string DoneButtonName(DWORD state) {
    return NameIn({NAMED(SHDB_SHOW), NAMED(SHDB_HIDE), NAMED(SHDB_SHOWCANCEL)}, state);
}

} // namespace testing_support::recorder
