// The names the headers give the numbers a recorded line shows.
#include "recorder_shims.h"

#include "forwarding/service_bridge.h"
#include "options_ui/options_page.h"
#include "qex3gvt.h"

#include <commctrl.h>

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

} // namespace testing_support::recorder
