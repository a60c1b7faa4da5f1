#include "service_dialogs.h"

#include "forwarding/cache.h"
#include "platform/desktop.h"
#include "platform/language.h"

#include <ringmos.h>

#include <cwchar>

VTServiceRequest g_QueryRequest;
VTServiceRequest g_UpdateRequest;
HINSTANCE g_hQueryInstance;
HINSTANCE g_hUpdateInstance;

namespace {

constexpr UINT kBoxStyle = MB_RETRYCANCEL | MB_ICONEXCLAMATION;

// One operation on the network, from its dialog's WM_INITDIALOG to its end; a new dialog
// starts from an empty one.
struct Operation {
    VideoForwardingRecord* record = nullptr; // the caller's, edited through this pointer
    HWND dialog = nullptr;                   // also the owner of its boxes
    // A report that comes while the dialog already asks the user, or is already ending,
    // belongs to an operation that has been answered: a repeated or stray report must not
    // start a second box over the first, nor edit the record again.
    bool busy = false;
};
Operation g_query;
Operation g_update;

// One kind of Retry/Cancel box: what it says, what cancelling ends the dialog with, whether
// the answer goes into the record's flags, and what retrying does.
struct RetryBox {
    UINT textId;
    INT_PTR cancelResult;
    bool recordsAnswer;
    void (*retry)(HWND dialog) noexcept;
};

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
    wchar_t text[BOX_TEXT_CHARS];
    wchar_t caption[IDS_FORWARDING_CAPTION_CHARS];
    desktop::LoadText(instance, textId, text);
    desktop::LoadText(instance, IDS_FORWARDING_CAPTION, caption);
    return desktop::MessageBoxW(owner, text, caption, kBoxStyle);
}

void TakeQueryResult() noexcept {
    VideoForwardingRecord cached = {};
    LoadForwardingCache(&cached);
    VideoForwardingRecord& record = *g_query.record;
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

// Asks the user, while the operation stays busy; a box that cannot be shown changes nothing.
void AskRetry(Operation& operation, HINSTANCE instance, const RetryBox& box) noexcept {
    operation.busy = true;
    switch (ShowBox(operation.dialog, instance, box.textId)) {
    case IDCANCEL:
        if (box.recordsAnswer) {
            operation.record->bSucceeded = FALSE;
            operation.record->bCancelled = TRUE;
        }
        EndDialog(operation.dialog, box.cancelResult);
        return;
    case IDRETRY:
        if (box.recordsAnswer) {
            operation.record->bSucceeded = FALSE;
            operation.record->bCancelled = FALSE;
        }
        box.retry(operation.dialog);
        break;
    default:
        break;
    }
    operation.busy = false;
}

void RequeryForwarding(HWND) noexcept {
    ServiceGetCF(&g_QueryRequest);
}
void ResendForwarding(HWND) noexcept {
    ServiceSetCF(&g_UpdateRequest);
}
// Nothing is sent: the box comes back until the user cancels.
void RecheckNumbers(HWND dialog) noexcept {
    PostMessageW(dialog, WM_VTSERVICE_NONUMBER, 0, 0);
}

constexpr RetryBox kQueryFailed = {IDS_QUERY_FAILED, 1, true, RequeryForwarding};
constexpr RetryBox kUpdateFailed = {IDS_UPDATE_FAILED, 0, true, ResendForwarding};
constexpr RetryBox kNumberMissing = {IDS_UPDATE_FAILED, 0, false, RecheckNumbers};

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
        g_query = Operation();
        g_query.record = reinterpret_cast<VideoForwardingRecord*>(lParam);
        g_query.dialog = dialog;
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
        g_query.record->bCancelled = TRUE;
        g_query.busy = true;
        EndDialog(dialog, 0);
        return TRUE;

    case WM_VTSERVICE_RESULT:
        if (g_query.busy)
            return TRUE;
        if (wParam == VTS_GETCF_DONE) {
            TakeQueryResult();
            g_query.busy = true;
            EndDialog(dialog, 1);
        } else if (wParam == VTS_GETCF_FAILED) {
            AskRetry(g_query, g_hQueryInstance, kQueryFailed);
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
        g_update = Operation();
        g_update.dialog = dialog;
        CenterDialogOnScreen(dialog);
        g_update.record = reinterpret_cast<VideoForwardingRecord*>(lParam);
        FillUpdateRequest(dialog, *g_update.record);
        SaveForwardingCache(g_update.record);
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
        g_update.busy = true;
        EndDialog(dialog, 0);
        return TRUE;

    case WM_VTSERVICE_RESULT:
        if (g_update.busy)
            return TRUE;
        if (wParam == VTS_SETCF_DONE) {
            g_update.record->bSucceeded = TRUE;
            g_update.record->bCancelled = FALSE;
            SetVideoCallForwardingStatus(g_update.record->bActive[kAllCalls]);
            g_update.busy = true;
            EndDialog(dialog, 1);
        } else if (wParam == VTS_SETCF_FAILED) {
            // The flags are cleared before the box, whatever the user answers.
            g_update.record->bSucceeded = FALSE;
            g_update.record->bCancelled = FALSE;
            AskRetry(g_update, g_hUpdateInstance, kUpdateFailed);
        }
        return TRUE;

    case WM_VTSERVICE_NONUMBER:
        if (!g_update.busy)
            AskRetry(g_update, g_hUpdateInstance, kNumberMissing);
        return FALSE;

    default:
        return FALSE;
    }
}
