// Stand-in for the handset's shell library: dialog sizing, menu bars, the Done button, a
// scriptable file picker, DWORD reads and BMP loading.
#include "control/aygstub.h"

#include "stub_support.h"

#include "platform/handles.h"
#include "platform/sheet_controls.h"

#include <commctrl.h>

#include <cwchar>
#include <initializer_list>

namespace {

constexpr UINT_PTR kMenuBarSubclassId = 0x4D42;

struct PickerAnswer {
    wchar_t* path; // on the process heap, owned by the queue until the answer is taken
    bool chosen;
};

struct WindowValue {
    HWND window;
    DWORD value;
};

SRWLOCK g_lock = SRWLOCK_INIT;
stub::List<WindowValue> g_doneState;
stub::List<WindowValue> g_initFlags;
stub::List<PickerAnswer> g_answers;
UINT g_pickerCalls = 0;
OPENFILENAMEEX g_lastRequest = {};
wchar_t g_lastTitle[260] = {};
stub::List<HBITMAP> g_loadedBitmaps; // every bitmap SHLoadDIBitmap handed out

// What was recorded for windows that have gone is dropped when the next one is recorded, so
// that a long run does not keep a record of every window it opened. Called under the lock.
void ForgetGoneWindows() {
    for (stub::List<WindowValue>* records : {&g_doneState, &g_initFlags}) {
        for (UINT i = records->size(); i-- > 0;) {
            if (!IsWindow((*records)[i].window))
                records->erase(i);
        }
    }
}

// Under the lock.
void SetWindowValue(stub::List<WindowValue>& values, HWND window, DWORD value) {
    for (UINT i = 0; i < values.size(); ++i) {
        if (values[i].window == window) {
            values[i].value = value;
            return;
        }
    }
    values.push_back({window, value});
}

DWORD WindowValueOf(const stub::List<WindowValue>& values, HWND window) {
    for (UINT i = 0; i < values.size(); ++i) {
        if (values[i].window == window)
            return values[i].value;
    }
    return 0;
}

void ClearAnswers() {
    for (UINT i = 0; i < g_answers.size(); ++i)
        HeapFree(GetProcessHeap(), 0, g_answers[i].path);
    g_answers.clear();
}

// Answers still queued when the module unloads give their paths back to the heap.
struct AnswersAtUnload {
    ~AnswersAtUnload() { ClearAnswers(); }
} g_answersAtUnload;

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
        stub::Guard guard(g_lock);
        ForgetGoneWindows();
        SetWindowValue(g_initFlags, info->hDlg, flags);
        if (flags & SHIDIF_DONEBUTTON)
            SetWindowValue(g_doneState, info->hDlg, SHDB_SHOW);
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
        stub::Guard guard(g_lock);
        ForgetGoneWindows();
        SetWindowValue(g_doneState, window, state);
    }
    ShowDoneItem(window, state == SHDB_SHOW);
    return TRUE;
}

extern "C" BOOL WINAPI GetOpenFileNameEx(LPOPENFILENAMEEX request) {
    if (request == nullptr || request->lStructSize != sizeof(OPENFILENAMEEX) ||
        request->lpstrFile == nullptr || request->nMaxFile == 0)
        return FALSE;
    PickerAnswer answer = {};
    bool scripted = false;
    {
        stub::Guard guard(g_lock);
        ++g_pickerCalls;
        g_lastRequest = *request;
        g_lastTitle[0] = L'\0';
        if (request->lpstrTitle != nullptr)
            wcsncpy(g_lastTitle, request->lpstrTitle, 259);
        g_lastTitle[259] = L'\0';
        if (!g_answers.empty()) {
            answer = g_answers[0];
            g_answers.erase(0);
            scripted = true;
        }
    }
    if (scripted) {
        if (answer.chosen) {
            wcsncpy(request->lpstrFile, answer.path, request->nMaxFile - 1);
            request->lpstrFile[request->nMaxFile - 1] = L'\0';
        }
        HeapFree(GetProcessHeap(), 0, answer.path);
        return answer.chosen ? TRUE : FALSE;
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
    handles::Key key;
    LONG result = RegOpenKeyExW(root, subkey, 0, KEY_READ, key.put());
    if (result != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(result);
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    result =
        RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    key.reset();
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
        stub::Guard guard(g_lock);
        g_loadedBitmaps.push_back(bitmap);
    }
    return bitmap;
}

extern "C" UINT WINAPI AygStub_LiveBitmaps(void) {
    stub::Guard guard(g_lock);
    // The caller owns what it was given and deletes it with DeleteObject; a deleted handle no
    // longer names a bitmap.
    for (UINT i = g_loadedBitmaps.size(); i-- > 0;) {
        if (GetObjectType(g_loadedBitmaps[i]) != OBJ_BITMAP)
            g_loadedBitmaps.erase(i);
    }
    return g_loadedBitmaps.size();
}

extern "C" void WINAPI AygStub_QueuePickerAnswer(LPCWSTR path, BOOL chosen) {
    const wchar_t* const text = path != nullptr ? path : L"";
    const SIZE_T bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    const auto copy = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, bytes));
    if (copy == nullptr)
        return;
    memcpy(copy, text, bytes);
    stub::Guard guard(g_lock);
    if (!g_answers.push_back({copy, chosen != FALSE}))
        HeapFree(GetProcessHeap(), 0, copy);
}

extern "C" void WINAPI AygStub_ClearPickerAnswers(void) {
    stub::Guard guard(g_lock);
    ClearAnswers();
    g_pickerCalls = 0;
    g_lastRequest = OPENFILENAMEEX();
    g_lastTitle[0] = L'\0';
}

extern "C" UINT WINAPI AygStub_PickerCalls(OPENFILENAMEEX* lastRequest, LPWSTR title) {
    stub::Guard guard(g_lock);
    if (lastRequest != nullptr)
        *lastRequest = g_lastRequest;
    if (title != nullptr)
        wcscpy(title, g_lastTitle);
    return g_pickerCalls;
}

extern "C" DWORD WINAPI AygStub_DoneButtonState(HWND window) {
    stub::Guard guard(g_lock);
    return WindowValueOf(g_doneState, window);
}

extern "C" BOOL WINAPI AygStub_PressDone(HWND window) {
    if (AygStub_DoneButtonState(window) != SHDB_SHOW)
        return FALSE;
    return PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

extern "C" DWORD WINAPI AygStub_InitDialogFlags(HWND window) {
    stub::Guard guard(g_lock);
    return WindowValueOf(g_initFlags, window);
}
