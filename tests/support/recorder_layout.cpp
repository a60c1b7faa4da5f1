// The recorder's rows and shims for a page's layout.
#include "recorder_shims.h"

#include "aygshell.h"

namespace testing_support::recorder {
namespace {

std::string ResourceOf(LPCWSTR name) {
    return IS_INTRESOURCE(name)
               ? std::to_string(static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name)))
               : Quoted(name);
}

HRSRC WINAPI RecordFindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    const long line = Begin("FindResourceW(" + NameOf(module) + ", " + ResourceOf(name) + ", " +
                            ResourceOf(type) + ")");
    const HRSRC found = Real<&RecordFindResourceW>(module, name, type);
    End(line, found == nullptr ? "null" : "found");
    return found;
}

HGLOBAL WINAPI RecordLoadResource(HMODULE module, HRSRC resource) {
    const long line = Begin("LoadResource(" + NameOf(module) + ")");
    const HGLOBAL loaded = Real<&RecordLoadResource>(module, resource);
    End(line, loaded == nullptr ? "null" : "loaded");
    return loaded;
}

HDWP WINAPI RecordBeginDeferWindowPos(int count) {
    const long line = Begin(Format("BeginDeferWindowPos(%d)", count));
    const HDWP block = Real<&RecordBeginDeferWindowPos>(count);
    End(line, block == nullptr ? "null" : Assign(block, 'b'));
    return block;
}

// Deferred moves keep their block's name: the platform may hand back another handle.
HDWP WINAPI RecordDeferWindowPos(HDWP block, HWND window, HWND after, int x, int y, int width,
                                 int height, UINT flags) {
    const std::string name = NameOf(block);
    const long line =
        Begin("DeferWindowPos(" + name + ", " + NameOf(window) + ", " + NameOf(after) +
              Format(", %d, %d, %d, %d, ", x, y, width, height) + PositionFlagsName(flags) + ")");
    const HDWP next = Real<&RecordDeferWindowPos>(block, window, after, x, y, width, height, flags);
    if (next != nullptr && next != block) {
        Locked locked;
        g_state->names[next] = name;
    }
    End(line, next == nullptr ? "null" : name);
    return next;
}

BOOL WINAPI RecordEndDeferWindowPos(HDWP block) {
    Begin("EndDeferWindowPos(" + NameOf(block) + ")");
    const Nested nested;
    return Real<&RecordEndDeferWindowPos>(block);
}

BOOL WINAPI RecordMapDialogRect(HWND dialog, RECT* rect) {
    Begin("MapDialogRect(" + NameOf(dialog) + ", " + RectOf(rect) + ")");
    return Real<&RecordMapDialogRect>(dialog, rect);
}

BOOL WINAPI RecordGetWindowRect(HWND window, RECT* rect) {
    Begin("GetWindowRect(" + NameOf(window) + ")");
    return Real<&RecordGetWindowRect>(window, rect);
}

BOOL WINAPI RecordScreenToClient(HWND window, POINT* point) {
    Begin("ScreenToClient(" + NameOf(window) + ")");
    return Real<&RecordScreenToClient>(window, point);
}

int WINAPI RecordSetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
    std::string call = "SetScrollInfo(" + NameOf(window) + ", " + BarName(bar) + ", ";
    call += info == nullptr ? "null"
                            : Format("%u, ", info->cbSize) + ScrollMaskName(info->fMask) +
                                  Format(", %d %d, page %u, pos %d", info->nMin, info->nMax,
                                         info->nPage, info->nPos);
    Begin(call + (redraw ? ", redraw)" : ")"));
    const Nested nested;
    return Real<&RecordSetScrollInfo>(window, bar, info, redraw);
}

BOOL WINAPI RecordSetWindowPos(HWND window, HWND after, int x, int y, int width, int height,
                               UINT flags) {
    Begin("SetWindowPos(" + NameOf(window) + ", " + NameOf(after) +
          Format(", %d, %d, %d, %d, ", x, y, width, height) + PositionFlagsName(flags) + ")");
    const Nested nested;
    return Real<&RecordSetWindowPos>(window, after, x, y, width, height, flags);
}

BOOL WINAPI RecordEnableWindow(HWND window, BOOL enable) {
    Begin("EnableWindow(" + NameOf(window) + (enable ? ", TRUE)" : ", FALSE)"));
    const Nested nested;
    return Real<&RecordEnableWindow>(window, enable);
}

HDC WINAPI RecordGetDC(HWND window) {
    const long line = Begin("GetDC(" + NameOf(window) + ")");
    const HDC dc = Real<&RecordGetDC>(window);
    End(line, dc == nullptr ? "null" : Assign(dc, 'd'));
    return dc;
}

int WINAPI RecordReleaseDC(HWND window, HDC dc) {
    Begin("ReleaseDC(" + NameOf(window) + ", " + NameOf(dc) + ")");
    return Real<&RecordReleaseDC>(window, dc);
}

HWND WINAPI RecordGetWindow(HWND window, UINT relation) {
    const long line = Begin("GetWindow(" + NameOf(window) + ", " + RelationName(relation) + ")");
    const HWND found = Real<&RecordGetWindow>(window, relation);
    End(line, NameOf(found));
    return found;
}

int WINAPI RecordGetClassNameW(HWND window, LPWSTR name, int size) {
    const long line = Begin("GetClassNameW(" + NameOf(window) + Format(", %d)", size));
    const int length = Real<&RecordGetClassNameW>(window, name, size);
    End(line, length > 0 ? Quoted(name) : "0");
    return length;
}

BOOL WINAPI RecordSetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    Begin("SetDlgItemTextW(" + NameOf(dialog) + Format(", %d, ", id) + Quoted(text) + ")");
    const Nested nested;
    return Real<&RecordSetDlgItemTextW>(dialog, id, text);
}

BOOL WINAPI RecordSHDoneButton(HWND window, DWORD state) {
    Begin("SHDoneButton(" + NameOf(window) + ", " + DoneButtonName(state) + ")");
    return Real<&RecordSHDoneButton>(window, state);
}

BOOL WINAPI RecordSHInitDialog(PSHINITDLGINFO info) {
    Begin("SHInitDialog(" + NameOf(info->hDlg) +
          Format(", mask %lu, flags 0x%lx)", info->dwMask, info->dwFlags));
    const Nested nested;
    return Real<&RecordSHInitDialog>(info);
}

} // namespace

const std::vector<RecordedApi>& LayoutCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("kernel32.dll", FindResourceW, kLayout),
        RECORDED("kernel32.dll", LoadResource, kLayout),
        RECORDED("user32.dll", BeginDeferWindowPos, kLayout),
        RECORDED("user32.dll", DeferWindowPos, kLayout),
        RECORDED("user32.dll", EndDeferWindowPos, kLayout),
        RECORDED("user32.dll", MapDialogRect, kLayout),
        RECORDED("user32.dll", GetWindowRect, kLayout),
        RECORDED("user32.dll", ScreenToClient, kLayout),
        RECORDED("user32.dll", SetScrollInfo, kLayout),
        RECORDED("user32.dll", SetWindowPos, kLayout),
        RECORDED("user32.dll", EnableWindow, kLayout),
        RECORDED("user32.dll", GetDC, kLayout),
        RECORDED("user32.dll", ReleaseDC, kLayout),
        RECORDED("user32.dll", GetWindow, kLayout),
        RECORDED("user32.dll", GetClassNameW, kLayout),
        RECORDED("user32.dll", SetDlgItemTextW, kLayout),
        RECORDED("aygshell.dll", SHDoneButton, kLayout),
        RECORDED("aygshell.dll", SHInitDialog, kLayout),
    };
    return rows;
}

} // namespace testing_support::recorder
