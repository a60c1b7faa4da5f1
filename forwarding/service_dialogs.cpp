#include "service_dialogs.h"

#include "forwarding/cache.h"

#include <ringmos.h>

#include <cwchar>

VTServiceRequest g_QueryRequest;
VTServiceRequest g_UpdateRequest;
HINSTANCE g_hQueryInstance;
HINSTANCE g_hUpdateInstance;

namespace {

constexpr UINT kBoxStyle = MB_RETRYCANCEL | MB_ICONEXCLAMATION;
constexpr int kBoxTextChars = 260;

VideoForwardingRecord* g_pQueryRecord;
VideoForwardingRecord* g_pUpdateRecord;
HWND g_hUpdateDialog;

// A report that comes while the dialog already asks the user, or is already ending, belongs to
// an operation that has been answered: a repeated or stray report must not start a second box
// over the first, nor edit the record again.
bool g_bQueryBusy;
bool g_bUpdateBusy;

VTServiceCondition& RequestSlot(VTServiceRequest& request, int condition) noexcept {
    switch (condition) {
    case kAllCalls:
        return request.allCalls;
    case kNoAnswer:
        return request.noAnswer;
    case kUnavailable:
        return request.unavailable;
    default:
        return request.busy;
    }
}

int ShowBox(HWND owner, HINSTANCE instance, UINT textId) noexcept {
    wchar_t text[kBoxTextChars] = {};
    wchar_t caption[kBoxTextChars] = {};
    LoadStringW(instance, textId, text, kBoxTextChars);
    LoadStringW(instance, IDS_FORWARDING_CAPTION, caption, kBoxTextChars);
    return MessageBoxW(owner, text, caption, kBoxStyle);
}

void TakeQueryResult() noexcept {
    VideoForwardingRecord cached = {};
    LoadForwardingCache(&cached);
    VideoForwardingRecord& record = *g_pQueryRecord;
    for (int c = 0; c < kConditionCount; ++c) {
        const VTServiceCondition& slot = RequestSlot(g_QueryRequest, c);
        record.bActive[c] = slot.bActive;
        // The network may leave a number out; the one last sent stands in for it.
        const wchar_t* number = slot.szNumber[0] != L'\0' ? slot.szNumber : cached.szNumber[c];
        wcsncpy(record.szNumber[c], number, kNumberChars - 1);
        record.szNumber[c][kNumberChars - 1] = L'\0';
    }
    record.bCancelled = FALSE;
    record.bSucceeded = TRUE;
    record.nNoReplyIndex = NoReplyIndexFromTime(g_QueryRequest.dwNoReplyTime);
}

void QueryFailed(HWND dialog) noexcept {
    g_bQueryBusy = true;
    switch (ShowBox(dialog, g_hQueryInstance, IDS_QUERY_FAILED)) {
    case IDCANCEL:
        g_pQueryRecord->bSucceeded = FALSE;
        g_pQueryRecord->bCancelled = TRUE;
        EndDialog(dialog, 1);
        return;
    case IDRETRY:
        g_pQueryRecord->bSucceeded = FALSE;
        g_pQueryRecord->bCancelled = FALSE;
        ServiceGetCF(&g_QueryRequest);
        break;
    default:
        break;
    }
    g_bQueryBusy = false;
}

void FillUpdateRequest(HWND dialog, const VideoForwardingRecord& record) noexcept {
    g_UpdateRequest.hwndNotify = dialog;
    g_UpdateRequest.uNotifyMsg = WM_VTSERVICE_RESULT;
    for (int c = 0; c < kConditionCount; ++c) {
        VTServiceCondition& slot = RequestSlot(g_UpdateRequest, c);
        slot.bActive = record.bActive[c];
        slot.bSelect = record.bChanged[c];
        wcsncpy(slot.szNumber, record.szNumber[c], kNumberChars - 1);
        slot.szNumber[kNumberChars - 1] = L'\0';
    }
    g_UpdateRequest.dwNoReplyTime = NoReplyTimeFromIndex(record.nNoReplyIndex);
}

void UpdateFailed() noexcept {
    g_bUpdateBusy = true;
    g_pUpdateRecord->bSucceeded = FALSE;
    g_pUpdateRecord->bCancelled = FALSE;
    switch (ShowBox(g_hUpdateDialog, g_hUpdateInstance, IDS_UPDATE_FAILED)) {
    case IDCANCEL:
        g_pUpdateRecord->bCancelled = TRUE;
        EndDialog(g_hUpdateDialog, 0);
        return;
    case IDRETRY:
        ServiceSetCF(&g_UpdateRequest);
        break;
    default:
        break;
    }
    g_bUpdateBusy = false;
}

void NumberMissing() noexcept {
    g_bUpdateBusy = true;
    switch (ShowBox(g_hUpdateDialog, g_hUpdateInstance, IDS_UPDATE_FAILED)) {
    case IDCANCEL:
        EndDialog(g_hUpdateDialog, 0);
        return;
    case IDRETRY:
        PostMessageW(g_hUpdateDialog, WM_VTSERVICE_NONUMBER, 0, 0);
        break;
    default:
        break;
    }
    g_bUpdateBusy = false;
}

} // namespace

void CenterDialogOnScreen(HWND dialog) noexcept {
    if (dialog == nullptr)
        return;
    RECT rect = {};
    GetWindowRect(dialog, &rect);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    MoveWindow(dialog, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

BOOL ValidateForwardingNumbers() noexcept {
    const VTServiceCondition* const order[] = {&g_UpdateRequest.allCalls, &g_UpdateRequest.noAnswer,
                                               &g_UpdateRequest.busy, &g_UpdateRequest.unavailable};
    for (const VTServiceCondition* slot : order) {
        if (slot->bActive && slot->szNumber[0] == L'\0')
            return FALSE;
    }
    return TRUE;
}

INT_PTR CALLBACK ForwardingQueryDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) noexcept {
    switch (message) {
    case WM_INITDIALOG:
        g_pQueryRecord = reinterpret_cast<VideoForwardingRecord*>(lParam);
        g_bQueryBusy = false;
        CenterDialogOnScreen(dialog);
        g_QueryRequest.hwndNotify = dialog;
        g_QueryRequest.uNotifyMsg = WM_VTSERVICE_RESULT;
        g_QueryRequest.allCalls.bSelect = 1;
        g_QueryRequest.busy.bSelect = 1;
        g_QueryRequest.noAnswer.bSelect = 1;
        g_QueryRequest.unavailable.bSelect = 1;
        ServiceGetCF(&g_QueryRequest);
        return TRUE;

    case WM_SETTINGCHANGE:
        CenterDialogOnScreen(dialog);
        return FALSE;

    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        ServiceSSCancel();
        g_pQueryRecord->bCancelled = TRUE;
        g_bQueryBusy = true;
        EndDialog(dialog, 0);
        return TRUE;

    case WM_VTSERVICE_RESULT:
        if (g_bQueryBusy)
            return TRUE;
        if (wParam == VTS_GETCF_DONE) {
            TakeQueryResult();
            g_bQueryBusy = true;
            EndDialog(dialog, 1);
        } else if (wParam == VTS_GETCF_FAILED) {
            QueryFailed(dialog);
        }
        return TRUE;

    default:
        return FALSE;
    }
}

INT_PTR CALLBACK ForwardingUpdateDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept {
    switch (message) {
    case WM_INITDIALOG:
        g_hUpdateDialog = dialog;
        g_bUpdateBusy = false;
        CenterDialogOnScreen(dialog);
        g_pUpdateRecord = reinterpret_cast<VideoForwardingRecord*>(lParam);
        FillUpdateRequest(dialog, *g_pUpdateRecord);
        SaveForwardingCache(g_pUpdateRecord);
        if (ValidateForwardingNumbers())
            ServiceSetCF(&g_UpdateRequest);
        else
            PostMessageW(dialog, WM_VTSERVICE_NONUMBER, 0, 0);
        return TRUE;

    case WM_SETTINGCHANGE:
        CenterDialogOnScreen(dialog);
        return FALSE;

    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return FALSE;
        g_bUpdateBusy = true;
        EndDialog(dialog, 0);
        return TRUE;

    case WM_VTSERVICE_RESULT:
        if (g_bUpdateBusy)
            return TRUE;
        if (wParam == VTS_SETCF_DONE) {
            g_pUpdateRecord->bSucceeded = TRUE;
            g_pUpdateRecord->bCancelled = FALSE;
            SetVideoCallForwardingStatus(g_pUpdateRecord->bActive[kAllCalls]);
            g_bUpdateBusy = true;
            EndDialog(dialog, 1);
        } else if (wParam == VTS_SETCF_FAILED) {
            UpdateFailed();
        }
        return TRUE;

    case WM_VTSERVICE_NONUMBER:
        if (!g_bUpdateBusy)
            NumberMissing();
        return FALSE;

    default:
        return FALSE;
    }
}
