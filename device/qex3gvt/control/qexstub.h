// The control functions through which tests and the host script the video-telephony service
// stand-in's simulated network.
#pragma once

#include "qex3gvt.h"

extern "C" {

// The network's forwarding state, conditions in the request's order.
enum QexStubCondition { QEX_ALL_CALLS, QEX_BUSY, QEX_NO_ANSWER, QEX_UNAVAILABLE, QEX_CONDITIONS };

typedef struct QexStubState {
    BOOL bActive[QEX_CONDITIONS];
    WCHAR szNumber[QEX_CONDITIONS][256];
    DWORD dwNoReplyTime;
} QexStubState;

enum QexStubCallKind { QEX_CALL_GETCF, QEX_CALL_SETCF, QEX_CALL_SSCANCEL, QEX_CALL_GETVERSION };

// One call as the module received it; the request is a copy taken at the call.
typedef struct QexStubCall {
    DWORD kind; // QexStubCallKind
    VTServiceRequest request;
} QexStubCall;

constexpr DWORD kQexStubDefaultDelayMs = 100;
constexpr DWORD kQexStubDefaultVersion = 0x00010002;

// Back to an idle network: no forwarding, 20 s no-answer delay, default delay and version,
// no failures, no log.
void WINAPI QexStub_Reset(void);
void WINAPI QexStub_GetState(QexStubState* state);
void WINAPI QexStub_SetState(const QexStubState* state);
// As QexStub_SetState, but the numbers go out unit for unit, all 256 of them even without a
// terminator, as a faulty network may fill them.
void WINAPI QexStub_SetStateRaw(const QexStubState* state);
// Time from a request to its report.
void WINAPI QexStub_SetDelay(DWORD milliseconds);
// The next n queries or updates report failure (44 or 42) and change nothing.
void WINAPI QexStub_SetFailNext(UINT count);
// TRUE: requests are taken and never answered.
void WINAPI QexStub_SetSilent(BOOL silent);
// The next report carries this code instead of its own; 0 restores the own codes.
void WINAPI QexStub_SetNextCode(DWORD code);
// Each report is posted this many extra times.
void WINAPI QexStub_SetRepeat(UINT extra);
void WINAPI QexStub_SetVersion(DWORD version);
// Copies up to capacity calls, oldest first; returns how many were logged.
UINT WINAPI QexStub_Log(QexStubCall* calls, UINT capacity);
void WINAPI QexStub_ClearLog(void);
// TRUE once no request waits for its report (silent ones excepted).
BOOL WINAPI QexStub_WaitIdle(DWORD timeoutMs);
}
