// Stand-in for the handset's shell library: dialog sizing, menu bars, the Done button, a
// scriptable file picker, DWORD reads and BMP loading.
#include "aygshell.h"

#include <commctrl.h>

#include <cwchar>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kSheetTabControlId = 12320;
constexpr UINT_PTR kMenuBarSubclassId = 0x4D42;

struct PickerAnswer {
    std::wstring path;
    bool chosen;
};

std::mutex g_lock;
std::map<HWND, DWORD> g_doneState;
std::map<HWND, DWORD> g_initFlags;
std::deque<PickerAnswer> g_answers;
UINT g_pickerCalls = 0;
OPENFILENAMEEX g_lastRequest = {};
wchar_t g_lastTitle[260] = {};
std::vector<HBITMAP> g_loadedBitmaps; // every bitmap SHLoadDIBitmap handed out

// What was recorded for windows that have gone is dropped when the next one is recorded, so
// that a long run does not keep a record of every window it opened. Called under the lock.
void ForgetGoneWindows() {
    for (auto* records : {&g_doneState, &g_initFlags}) {
        for (auto it = records->begin(); it != records->end();)
            it = IsWindow(it->first) ? std::next(it) : records->erase(it);
    }
}

bool IsPropertySheet(HWND window) {
    wchar_t className[64] = {};
    const HWND tab = GetDlgItem(window, kSheetTabControlId);
    return tab != nullptr && GetClassNameW(tab, className, 64) != 0 &&
           _wcsicmp(className, WC_TABCONTROLW) == 0;
}

// Only the bar's own commands: IDOK and IDCANCEL posted to the sheet look the same, and the
// Done item confirms the sheet itself.
bool IsMenuBarCommand(HWND window, WORD id) {
    const HMENU menu = GetMenu(window);
    return id != IDOK && menu != nullptr &&
           GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// On the handset a property sheet's menu bar talks to the page on show, not to the sheet.
LRESULT CALLBACK MenuBarSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR) {
    switch (message) {
    case WM_COMMAND:
        if (lParam == 0 && HIWORD(wParam) == 0 && IsMenuBarCommand(window, LOWORD(wParam)) &&
            IsPropertySheet(window)) {
            const auto page =
                reinterpret_cast<HWND>(SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0));
            if (page != nullptr && IsChild(window, page))
                return SendMessageW(page, WM_COMMAND, wParam, 0);
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, MenuBarSubclass, kMenuBarSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// A menu takes its height from the window, not from the client area the content was laid
// out for: grow the window instead.
void AttachMenuKeepingClient(HWND window, HMENU menu) {
    RECT client = {};
    GetClientRect(window, &client);
    SetMenu(window, menu);
    RECT outer = client;
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The handset shows Done in the title bar; a desktop title bar has no room for it, so it
// becomes an item of the window's menu bar that sends IDOK, as the handset's button does.
void ShowDoneItem(HWND window, bool show) {
    if (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)
        return;
    HMENU menu = GetMenu(window);
    const bool present =
        menu != nullptr && GetMenuState(menu, IDOK, MF_BYCOMMAND) != static_cast<UINT>(-1);
    if (show && !present) {
        if (menu == nullptr) {
            menu = CreateMenu();
            AppendMenuW(menu, MF_STRING, IDOK, L"OK");
            AttachMenuKeepingClient(window, menu);
        } else {
            AppendMenuW(menu, MF_STRING, IDOK, L"OK");
        }
        DrawMenuBar(window);
    } else if (!show && present) {
        DeleteMenu(menu, IDOK, MF_BYCOMMAND);
        DrawMenuBar(window);
    }
}

} // namespace

extern "C" BOOL WINAPI SHInitDialog(PSHINITDLGINFO info) {
    if (info == nullptr || !IsWindow(info->hDlg))
        return FALSE;
    if ((info->dwMask & SHIDIM_FLAGS) == 0)
        return TRUE;
    const DWORD flags = info->dwFlags;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ForgetGoneWindows();
        g_initFlags[info->hDlg] = flags;
        if (flags & SHIDIF_DONEBUTTON)
            g_doneState[info->hDlg] = SHDB_SHOW;
    }
    if (flags & SHIDIF_DONEBUTTON)
        ShowDoneItem(info->hDlg, true);
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        // A page fills its sheet; a top-level dialog fills the screen.
        RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        const HWND parent = GetParent(info->hDlg);
        if ((GetWindowLongW(info->hDlg, GWL_STYLE) & WS_CHILD) && parent != nullptr)
            GetClientRect(parent, &area);
        SetWindowPos(info->hDlg, nullptr, area.left, area.top, area.right - area.left,
                     area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

extern "C" BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info) {
    if (info == nullptr || info->cbSize != sizeof(SHMENUBARINFO) || !IsWindow(info->hwndParent))
        return FALSE;
    info->hwndMB = nullptr;
    if (info->dwFlags & SHCMBF_EMPTYBAR)
        return TRUE;
    const HMENU menu = LoadMenuW(info->hInstRes, MAKEINTRESOURCEW(info->nToolBarId));
    if (menu == nullptr)
        return FALSE;
    if (!SetWindowSubclass(info->hwndParent, MenuBarSubclass, kMenuBarSubclassId, 0)) {
        DestroyMenu(menu);
        return FALSE;
    }
    // The window destroys its menu with itself.
    AttachMenuKeepingClient(info->hwndParent, menu);
    return TRUE;
}

extern "C" BOOL WINAPI SHDoneButton(HWND window, DWORD state) {
    if (!IsWindow(window))
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ForgetGoneWindows();
        g_doneState[window] = state;
    }
    ShowDoneItem(window, state == SHDB_SHOW);
    return TRUE;
}

extern "C" BOOL WINAPI GetOpenFileNameEx(LPOPENFILENAMEEX request) {
    if (request == nullptr || request->lStructSize != sizeof(OPENFILENAMEEX) ||
        request->lpstrFile == nullptr || request->nMaxFile == 0)
        return FALSE;
    PickerAnswer answer;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ++g_pickerCalls;
        g_lastRequest = *request;
        g_lastTitle[0] = L'\0';
        if (request->lpstrTitle != nullptr)
            wcsncpy(g_lastTitle, request->lpstrTitle, 259);
        g_lastTitle[259] = L'\0';
        if (!g_answers.empty()) {
            answer = g_answers.front();
            g_answers.pop_front();
            scripted = true;
        }
    }
    if (scripted) {
        if (!answer.chosen)
            return FALSE;
        wcsncpy(request->lpstrFile, answer.path.c_str(), request->nMaxFile - 1);
        request->lpstrFile[request->nMaxFile - 1] = L'\0';
        return TRUE;
    }
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = request->hwndOwner;
    dialog.lpstrFilter = request->lpstrFilter;
    dialog.lpstrFile = request->lpstrFile;
    dialog.nMaxFile = request->nMaxFile;
    dialog.lpstrInitialDir = request->lpstrInitialDir;
    dialog.lpstrTitle = request->lpstrTitle;
    dialog.Flags = (request->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) | OFN_EXPLORER;
    return GetOpenFileNameW(&dialog);
}

extern "C" HRESULT WINAPI RegistryGetDWORD(HKEY root, LPCWSTR subkey, LPCWSTR name, DWORD* value) {
    if (value == nullptr)
        return E_INVALIDARG;
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(root, subkey, 0, KEY_READ, &key);
    if (result != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(result);
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(result);
    if (type != REG_DWORD || size != sizeof data)
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATATYPE);
    *value = data;
    return S_OK;
}

extern "C" HBITMAP WINAPI SHLoadDIBitmap(LPCWSTR fileName) {
    if (fileName == nullptr)
        return nullptr;
    const auto bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap != nullptr) {
        std::lock_guard<std::mutex> guard(g_lock);
        g_loadedBitmaps.push_back(bitmap);
    }
    return bitmap;
}

extern "C" UINT WINAPI AygStub_LiveBitmaps(void) {
    std::lock_guard<std::mutex> guard(g_lock);
    // The caller owns what it was given and deletes it with DeleteObject; a deleted handle no
    // longer names a bitmap.
    std::vector<HBITMAP> alive;
    for (const HBITMAP bitmap : g_loadedBitmaps) {
        if (GetObjectType(bitmap) == OBJ_BITMAP)
            alive.push_back(bitmap);
    }
    g_loadedBitmaps.swap(alive);
    return static_cast<UINT>(g_loadedBitmaps.size());
}

extern "C" void WINAPI AygStub_QueuePickerAnswer(LPCWSTR path, BOOL chosen) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_answers.push_back({path != nullptr ? path : L"", chosen != FALSE});
}

extern "C" void WINAPI AygStub_ClearPickerAnswers(void) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_answers.clear();
    g_pickerCalls = 0;
    g_lastRequest = OPENFILENAMEEX();
    g_lastTitle[0] = L'\0';
}

extern "C" UINT WINAPI AygStub_PickerCalls(OPENFILENAMEEX* lastRequest, LPWSTR title) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (lastRequest != nullptr)
        *lastRequest = g_lastRequest;
    if (title != nullptr)
        wcscpy(title, g_lastTitle);
    return g_pickerCalls;
}

extern "C" DWORD WINAPI AygStub_DoneButtonState(HWND window) {
    std::lock_guard<std::mutex> guard(g_lock);
    const auto found = g_doneState.find(window);
    return found != g_doneState.end() ? found->second : 0;
}

extern "C" BOOL WINAPI AygStub_PressDone(HWND window) {
    if (AygStub_DoneButtonState(window) != SHDB_SHOW)
        return FALSE;
    return PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

extern "C" DWORD WINAPI AygStub_InitDialogFlags(HWND window) {
    std::lock_guard<std::mutex> guard(g_lock);
    const auto found = g_initFlags.find(window);
    return found != g_initFlags.end() ? found->second : 0;
}
