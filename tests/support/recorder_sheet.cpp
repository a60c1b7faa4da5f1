// The recorder's rows and shims for the options sheet.
#include "recorder_shims.h"

#include "aygshell.h"

#include <commctrl.h>

namespace testing_support::recorder {
namespace {

// A message as the library posts or passes it on.
std::string PostedOf(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string word = WordOf(message, wParam);
    return MessageName(message) + ", " +
           (word.empty() ? std::to_string(static_cast<unsigned long>(wParam)) : word) + ", " +
           ParamOf(lParam);
}

// A window long as a name when the test named it (a procedure), else in hexadecimal.
std::string LongOf(LONG value) {
    const std::string name = NameOf(reinterpret_cast<const void*>(static_cast<LONG_PTR>(value)));
    return name != "ptr" ? name : Format("0x%lx", static_cast<unsigned long>(value));
}

std::string StyleOf(HWND window, LONG style) {
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    return StyleName(static_cast<DWORD>(style), className);
}

int WINAPI RecordGetSystemMetrics(int index) {
    const long line = Begin("GetSystemMetrics(" + MetricName(index) + ")");
    const int value = Real<&RecordGetSystemMetrics>(index);
    End(line, std::to_string(value));
    return value;
}

HWND WINAPI RecordGetDlgItem(HWND dialog, int id) {
    const long line = Begin("GetDlgItem(" + NameOf(dialog) + Format(", %d)", id));
    const HWND item = Real<&RecordGetDlgItem>(dialog, id);
    End(line, NameOf(item));
    return item;
}

LONG WINAPI RecordGetWindowLongW(HWND window, int index) {
    Begin("GetWindowLongW(" + NameOf(window) + ", " + IndexName(index) + ")");
    return Real<&RecordGetWindowLongW>(window, index);
}

LONG WINAPI RecordSetWindowLongW(HWND window, int index, LONG value) {
    const long line = Begin("SetWindowLongW(" + NameOf(window) + ", " + IndexName(index) + ", " +
                            (index == GWL_STYLE ? StyleOf(window, value) : LongOf(value)) + ")");
    const Nested nested;
    const LONG previous = Real<&RecordSetWindowLongW>(window, index, value);
    if (index == GWL_WNDPROC)
        End(line, LongOf(previous));
    return previous;
}

int WINAPI RecordLoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int size) {
    Begin("LoadStringW(" + NameOf(instance) + Format(", %u, %d)", id, size));
    return Real<&RecordLoadStringW>(instance, id, buffer, size);
}

BOOL WINAPI RecordSetWindowTextW(HWND window, LPCWSTR text) {
    Begin("SetWindowTextW(" + NameOf(window) + ", " + Quoted(text) + ")");
    const Nested nested;
    return Real<&RecordSetWindowTextW>(window, text);
}

BOOL WINAPI RecordPostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Begin("PostMessageW(" + NameOf(window) + ", " + PostedOf(message, wParam, lParam) + ")");
    return Real<&RecordPostMessageW>(window, message, wParam, lParam);
}

LRESULT WINAPI RecordCallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    Begin("CallWindowProcW(" + NameOf(reinterpret_cast<const void*>(procedure)) + ", " +
          NameOf(window) + ", " + PostedOf(message, wParam, lParam) + ")");
    const Nested nested;
    return Real<&RecordCallWindowProcW>(procedure, window, message, wParam, lParam);
}

BOOL WINAPI RecordSHCreateMenuBar(SHMENUBARINFO* info) {
    std::string call =
        "SHCreateMenuBar(" + Format("%lu, ", info->cbSize) + NameOf(info->hwndParent) +
        Format(", 0x%lx, %u, ", info->dwFlags, info->nToolBarId) + NameOf(info->hInstRes);
    if (info->nBmpId != 0 || info->cBmpImages != 0 || info->hwndMB != nullptr || info->clrBk != 0)
        call += ", not cleared";
    Begin(call + ")");
    const Nested nested;
    return Real<&RecordSHCreateMenuBar>(info);
}

INT_PTR WINAPI RecordPropertySheetW(LPCPROPSHEETHEADERW header) {
    std::string call = Format("PropertySheetW(%lu, 0x%lx, ", header->dwSize, header->dwFlags) +
                       NameOf(header->hwndParent) + ", " + NameOf(header->hInstance) + ", " +
                       Quoted(header->pszCaption) +
                       Format(", %u pages from %u, ", header->nPages, header->nStartPage) +
                       NameOf(reinterpret_cast<const void*>(header->pfnCallback));
    if (header->hIcon != nullptr)
        call += ", icon";
    bool scripted;
    INT_PTR result;
    {
        Locked locked;
        scripted = g_state->sheetScripted;
        result = g_state->sheetResult;
    }
    const long line = Begin(call + ")");
    const BYTE* page = reinterpret_cast<const BYTE*>(header->ppsp);
    for (UINT i = 0; i < header->nPages; ++i) {
        const auto* p = reinterpret_cast<const PROPSHEETPAGEW*>(page);
        Begin(
            Format("  page(%lu, 0x%lx, ", p->dwSize, p->dwFlags) + NameOf(p->hInstance) +
            Format(", %u, ", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(p->pszTemplate))) +
            NameOf(reinterpret_cast<const void*>(p->pfnDlgProc)) + ", " +
            (p->lParam == 0 ? std::string("0") : NameOf(reinterpret_cast<const void*>(p->lParam))) +
            ")");
        page += p->dwSize;
    }
    if (!scripted)
        result = Real<&RecordPropertySheetW>(header);
    End(line, Format("%ld", static_cast<long>(result)));
    return result;
}

} // namespace

const std::vector<RecordedApi>& SheetCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("user32.dll", GetSystemMetrics, kSheet),
        RECORDED("user32.dll", GetDlgItem, kSheet),
        RECORDED("user32.dll", GetWindowLongW, kSheet),
        RECORDED("user32.dll", SetWindowLongW, kSheet),
        RECORDED("user32.dll", LoadStringW, kSheet),
        RECORDED("user32.dll", SetWindowTextW, kSheet),
        RECORDED("user32.dll", PostMessageW, kSheet),
        RECORDED("user32.dll", CallWindowProcW, kSheet),
        RECORDED("aygshell.dll", SHCreateMenuBar, kSheet),
        RECORDED("comctl32.dll", PropertySheetW, kSheet),
    };
    return rows;
}

} // namespace testing_support::recorder
