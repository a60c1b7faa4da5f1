// The query and update dialogs: they stand between the forwarding windows and the service
// module while an operation is on the network.
#pragma once

#include "forwarding/record.h"
#include "forwarding/service_bridge.h"

// Module-wide, one of each dialog at a time; the requests outlive the dialogs because the
// service module may still report after a dialog has closed.
extern VTServiceRequest g_QueryRequest;
extern VTServiceRequest g_UpdateRequest;
extern HINSTANCE g_hQueryInstance;
extern HINSTANCE g_hUpdateInstance;

INT_PTR CALLBACK ForwardingQueryDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                           LPARAM lParam) noexcept;
INT_PTR CALLBACK ForwardingUpdateDialogProc(HWND dialog, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;

void CenterDialogOnScreen(HWND dialog) noexcept;
// FALSE when the update request has an active condition without a number.
BOOL ValidateForwardingNumbers() noexcept;

// Between the record's no-answer index and the request's seconds.
constexpr DWORD NoReplyTimeFromIndex(int index) noexcept {
    return (static_cast<DWORD>(index) + 1u) * 5u;
}
constexpr int NoReplyIndexFromTime(DWORD seconds) noexcept {
    return static_cast<int>(seconds / 5u) - 1;
}
