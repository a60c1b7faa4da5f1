// The recorder's rows and shims for what a page asks of the shell and of its windows' state.
#include "recorder_shims.h"

#include "aygshell.h"
#include "coredll.h"

namespace testing_support::recorder {
namespace {

// The request as a caller fills it in; the chosen path, which differs from test to test, after it.
BOOL WINAPI RecordGetOpenFileNameEx(LPOPENFILENAMEEX r) {
    std::string call = "GetOpenFileNameEx(null)";
    if (r != nullptr) {
        const bool cleared = r->lpstrFile != nullptr && r->lpstrFile[0] == 0;
        call = Format("GetOpenFileNameEx(%lu, ", r->lStructSize) + NameOf(r->hwndOwner) +
               ", filter " + (r->lpstrFilter != nullptr ? "set" : "null") +
               Format(", file %lu%s, title ", r->nMaxFile, cleared ? " cleared" : "") +
               Quoted(r->lpstrTitle) + Format(", flags 0x%lx, ex 0x%lx)", r->Flags, r->ExFlags);
    }
    const long line = Begin(call);
    const Nested nested;
    const BOOL chosen = Real<&RecordGetOpenFileNameEx>(r);
    End(line, chosen ? Quoted(r->lpstrFile) : "FALSE");
    return chosen;
}

BOOL WINAPI RecordSipGetInfo(SIPINFO* info) {
    const long line = Begin(Format("SipGetInfo(%lu)", info != nullptr ? info->cbSize : 0));
    const BOOL ok = Real<&RecordSipGetInfo>(info);
    End(line, ok ? Format("flags 0x%lx", info->fdwFlags) : "FALSE");
    return ok;
}

HWND WINAPI RecordGetFocus() {
    const long line = Begin("GetFocus()");
    const HWND focus = Real<&RecordGetFocus>();
    End(line, NameOf(focus));
    return focus;
}

BOOL WINAPI RecordGetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
    const long line = Begin("GetScrollInfo(" + NameOf(window) + ", " + BarName(bar) +
                            Format(", %u, ", info->cbSize) + ScrollMaskName(info->fMask) + ")");
    const BOOL ok = Real<&RecordGetScrollInfo>(window, bar, info);
    End(line, ok ? Format("pos %d", info->nPos) : "FALSE");
    return ok;
}

} // namespace

const std::vector<RecordedApi>& ShellCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("aygshell.dll", GetOpenFileNameEx, kShell),
        RECORDED("coredll.dll", SipGetInfo, kShell),
        RECORDED("user32.dll", GetFocus, kShell),
        RECORDED("user32.dll", GetScrollInfo, kShell),
    };
    return rows;
}

} // namespace testing_support::recorder
