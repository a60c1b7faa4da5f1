// The handset's video-telephony service module: its request block, its report message and
// result codes, and its four entry points.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr UINT WM_VTSERVICE_RESULT = WM_USER + 111; // 1135, wParam the result code

constexpr WPARAM VTS_SETCF_DONE = 41;
constexpr WPARAM VTS_SETCF_FAILED = 42;
constexpr WPARAM VTS_GETCF_DONE = 43;
constexpr WPARAM VTS_GETCF_FAILED = 44;

struct VTServiceCondition {
    BOOL bSelect; // the operation covers this condition
    BOOL bActive; // forwarding on
    WCHAR szNumber[256];
};

// Exchanged with the service module: its layout is the module's, byte for byte.
struct VTServiceRequest {
    HWND hwndNotify;
    UINT uNotifyMsg; // always WM_VTSERVICE_RESULT
    VTServiceCondition allCalls;
    VTServiceCondition busy;
    VTServiceCondition noAnswer;
    DWORD dwNoReplyTime; // seconds, 5 to 30 in steps of 5
    VTServiceCondition unavailable;
};

static_assert(sizeof(VTServiceCondition) == 520, "condition block");
static_assert(sizeof(VTServiceRequest) == 2092, "request block");
static_assert(offsetof(VTServiceRequest, uNotifyMsg) == 4, "uNotifyMsg");
static_assert(offsetof(VTServiceRequest, allCalls) == 8, "all calls");
static_assert(offsetof(VTServiceRequest, busy) == 528, "busy");
static_assert(offsetof(VTServiceRequest, noAnswer) == 1048, "no answer");
static_assert(offsetof(VTServiceRequest, dwNoReplyTime) == 1568, "dwNoReplyTime");
static_assert(offsetof(VTServiceRequest, unavailable) == 1572, "unavailable");

extern "C" {

// Each starts the operation and reports its outcome later by posting the request's message.
DWORD WINAPI QEX3GVT_GetCF(VTServiceRequest* request);
DWORD WINAPI QEX3GVT_SetCF(VTServiceRequest* request);
DWORD WINAPI QEX3GVT_SSCancel(void);
DWORD WINAPI QEX3GVT_GetVersion(void);
}
