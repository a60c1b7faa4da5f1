// Stand-in for the handset's video-telephony service: a simulated network that keeps the four
// forwarding conditions and answers each query or update from a thread of its own, after a
// settable delay, by posting the report to the request's window.
#include "control/qexstub.h"

#include "stub_support.h"

#include "platform/handles.h"

#include <cstring>

namespace {

// An accepted request waiting for its report. Entries leave g_queue when the worker takes them or
// when a cancel or reset drops them.
struct Operation {
    bool update;
    VTServiceRequest request; // taken at the call: the caller may reuse its block meanwhile
    // A query writes its answer through this pointer when it completes, so the caller's block has
    // to stay valid until the report arrives.
    VTServiceRequest* target; // the caller's block, filled in by a query
    DWORD dueTick;
};

SRWLOCK g_lock = SRWLOCK_INIT;
CONDITION_VARIABLE g_wake = CONDITION_VARIABLE_INIT;
CONDITION_VARIABLE g_idle = CONDITION_VARIABLE_INIT;
stub::List<Operation> g_queue;
// Without this flag QexStub_WaitIdle could find the queue empty and return while the last report
// is still unposted.
bool g_busy = false; // the worker holds an operation outside the queue
bool g_workerStarted = false;

QexStubState g_state;
DWORD g_delayMs = kQexStubDefaultDelayMs;
UINT g_failNext = 0;
bool g_silent = false;
DWORD g_nextCode = 0;
UINT g_repeat = 0;
DWORD g_version = kQexStubDefaultVersion;
stub::List<QexStubCall> g_log;

// Turns a condition index into the matching member. The request block cannot be indexed as an
// array because dwNoReplyTime lies between noAnswer and unavailable.
VTServiceCondition& Slot(VTServiceRequest& r, int condition) {
    switch (condition) {
    case QEX_ALL_CALLS:
        return r.allCalls;
    case QEX_BUSY:
        return r.busy;
    case QEX_NO_ANSWER:
        return r.noAnswer;
    default:
        return r.unavailable;
    }
}

void ResetState() {
    std::memset(&g_state, 0, sizeof g_state);
    g_state.dwNoReplyTime = 20;
}

void Log(DWORD kind, const VTServiceRequest* request) {
    QexStubCall call{};
    call.kind = kind;
    if (request != nullptr)
        call.request = *request;
    g_log.push_back(call);
}

// Runs on the worker with the lock held; returns the report's code.
DWORD Complete(Operation& op) {
    // Queries and updates draw on the same counter, one per completed operation: after a count of
    // 2, the next two fail and the third runs. Operations cancelled in the queue use up nothing.
    const bool fail = g_failNext > 0;
    if (fail)
        --g_failNext;
    if (op.update) {
        if (fail)
            return VTS_SETCF_FAILED;
        for (int c = 0; c < QEX_CONDITIONS; ++c) {
            const VTServiceCondition& s = Slot(op.request, c);
            // An unselected condition keeps its state, so an update can change one condition and
            // leave the other three alone.
            if (s.bSelect == 0)
                continue;
            g_state.bActive[c] = s.bActive != 0;
            std::memcpy(g_state.szNumber[c], s.szNumber, sizeof s.szNumber);
            g_state.szNumber[c][255] = L'\0';
            // The delay belongs to the no-answer condition, so an update that does not select it
            // leaves the stored delay unchanged.
            if (c == QEX_NO_ANSWER)
                g_state.dwNoReplyTime = op.request.dwNoReplyTime;
        }
        return VTS_SETCF_DONE;
    }
    if (fail)
        return VTS_GETCF_FAILED;
    for (int c = 0; c < QEX_CONDITIONS; ++c) {
        VTServiceCondition& s = Slot(*op.target, c);
        // The selection is read from the copy, so changing bSelect in the caller's block after the
        // call has no effect. Unselected conditions in that block are not written.
        if (Slot(op.request, c).bSelect == 0)
            continue;
        s.bActive = g_state.bActive[c];
        std::memcpy(s.szNumber, g_state.szNumber[c], sizeof s.szNumber);
    }
    // Unlike the numbers, the delay is handed back whichever conditions were selected.
    op.target->dwNoReplyTime = g_state.dwNoReplyTime;
    return VTS_GETCF_DONE;
}

DWORD WINAPI Worker(void*) {
    AcquireSRWLockExclusive(&g_lock);
    for (;;) {
        if (g_queue.empty()) {
            // The sleep gives up the lock and takes it again on waking. Looping back rechecks the
            // queue, since a wake-up does not prove that there is work.
            SleepConditionVariableSRW(&g_wake, &g_lock, INFINITE, 0);
            continue;
        }
        const DWORD now = GetTickCount();
        // The signed difference stays right when the tick count wraps: due at 0x00000010 with now
        // at 0xFFFFFFF0 gives 32 ms to wait. Zero or a negative value means the operation is due.
        const LONG wait = static_cast<LONG>(g_queue[0].dueTick - now);
        if (wait > 0) {
            // A cancel may empty the queue during this sleep, so the head is looked up afresh
            // afterwards.
            SleepConditionVariableSRW(&g_wake, &g_lock, static_cast<DWORD>(wait), 0);
            continue;
        }
        // Only the head's due time counts, which keeps reports in request order: a request made
        // with no delay still waits behind an earlier one due in 1000 ms.
        Operation op = g_queue[0];
        g_queue.erase(0);
        g_busy = true;
        DWORD code = Complete(op);
        // The override changes only the reported code and is used once; by now Complete has
        // already updated the state or filled in the caller's block.
        if (g_nextCode != 0) {
            code = g_nextCode;
            g_nextCode = 0;
        }
        // The posting details are taken while the lock is held, so a reset during the posting
        // cannot alter this report. An extra count of 2 gives three messages.
        const UINT copies = 1 + g_repeat;
        const HWND window = op.request.hwndNotify;
        const UINT message = op.request.uNotifyMsg;
        ReleaseSRWLockExclusive(&g_lock);
        // A window that has gone meanwhile simply gets nothing.
        for (UINT i = 0; i < copies; ++i)
            PostMessageW(window, message, code, 0);
        AcquireSRWLockExclusive(&g_lock);
        // Cleared only after the posting, so a waiter released here knows that the last report has
        // been sent off.
        g_busy = false;
        if (g_queue.empty())
            WakeAllConditionVariable(&g_idle);
    }
}

// Called with the lock held.
void StartWorker() {
    if (g_workerStarted)
        return;
    // The thread keeps the module loaded for as long as it runs.
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&Worker),
                       &self);
    const handles::KernelHandle thread(CreateThread(nullptr, 0, Worker, nullptr, 0, nullptr));
    if (!thread)
        return;
    g_workerStarted = true;
}

// Logs the call before deciding its fate, so null and silenced requests appear in the log too. It
// returns 1 once the operation is queued, and 0 when the request is null, silent mode is on or the
// queue cannot grow.
DWORD Submit(bool update, VTServiceRequest* request) {
    stub::Guard guard(g_lock);
    Log(update ? QEX_CALL_SETCF : QEX_CALL_GETCF, request);
    if (request == nullptr || g_silent)
        return 0;
    StartWorker();
    // The due time is fixed here: at tick 5000 with a delay of 100 it is 5100, and a later
    // QexStub_SetDelay does not move it.
    if (!g_queue.push_back(Operation{update, *request, request, GetTickCount() + g_delayMs}))
        return 0;
    WakeAllConditionVariable(&g_wake);
    return 1;
}

} // namespace

extern "C" DWORD WINAPI QEX3GVT_GetCF(VTServiceRequest* request) {
    return Submit(false, request);
}

extern "C" DWORD WINAPI QEX3GVT_SetCF(VTServiceRequest* request) {
    return Submit(true, request);
}

// Drops the queued operations without any report. One that the worker has already taken still
// posts its result.
extern "C" DWORD WINAPI QEX3GVT_SSCancel() {
    stub::Guard guard(g_lock);
    Log(QEX_CALL_SSCANCEL, nullptr);
    g_queue.clear();
    WakeAllConditionVariable(&g_idle);
    return 1;
}

extern "C" DWORD WINAPI QEX3GVT_GetVersion() {
    stub::Guard guard(g_lock);
    Log(QEX_CALL_GETVERSION, nullptr);
    return g_version;
}

extern "C" void WINAPI QexStub_Reset() {
    stub::Guard guard(g_lock);
    // As with a cancel, an operation already in the worker's hands finishes its posting after the
    // reset.
    g_queue.clear();
    ResetState();
    g_delayMs = kQexStubDefaultDelayMs;
    g_failNext = 0;
    g_silent = false;
    g_nextCode = 0;
    g_repeat = 0;
    g_version = kQexStubDefaultVersion;
    g_log.clear();
    WakeAllConditionVariable(&g_idle);
}

extern "C" void WINAPI QexStub_GetState(QexStubState* state) {
    stub::Guard guard(g_lock);
    if (state != nullptr)
        *state = g_state;
}

extern "C" void WINAPI QexStub_SetState(const QexStubState* state) {
    stub::Guard guard(g_lock);
    if (state == nullptr)
        return;
    g_state = *state;
    for (auto& number : g_state.szNumber)
        number[255] = L'\0';
}

extern "C" void WINAPI QexStub_SetStateRaw(const QexStubState* state) {
    stub::Guard guard(g_lock);
    if (state != nullptr)
        g_state = *state;
}

extern "C" void WINAPI QexStub_SetDelay(DWORD milliseconds) {
    stub::Guard guard(g_lock);
    g_delayMs = milliseconds;
}

extern "C" void WINAPI QexStub_SetFailNext(UINT count) {
    stub::Guard guard(g_lock);
    g_failNext = count;
}

extern "C" void WINAPI QexStub_SetSilent(BOOL silent) {
    stub::Guard guard(g_lock);
    g_silent = silent != FALSE;
}

extern "C" void WINAPI QexStub_SetNextCode(DWORD code) {
    stub::Guard guard(g_lock);
    g_nextCode = code;
}

extern "C" void WINAPI QexStub_SetRepeat(UINT extra) {
    stub::Guard guard(g_lock);
    g_repeat = extra;
}

extern "C" void WINAPI QexStub_SetVersion(DWORD version) {
    stub::Guard guard(g_lock);
    g_version = version;
}

extern "C" UINT WINAPI QexStub_Log(QexStubCall* calls, UINT capacity) {
    stub::Guard guard(g_lock);
    // The full count is returned even if capacity is smaller, so a first call with null can find
    // the size needed.
    const UINT n = g_log.size();
    for (UINT i = 0; calls != nullptr && i < n && i < capacity; ++i)
        calls[i] = g_log[i];
    return n;
}

extern "C" void WINAPI QexStub_ClearLog() {
    stub::Guard guard(g_lock);
    g_log.clear();
}

// Waits for both an empty queue and an idle worker; a timeout of 0 just tests the present state.
extern "C" BOOL WINAPI QexStub_WaitIdle(DWORD timeoutMs) {
    stub::Guard guard(g_lock);
    const DWORD start = GetTickCount();
    while (!g_queue.empty() || g_busy) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= timeoutMs)
            return FALSE;
        // Sleeps only for what is left of the timeout, so repeated wake-ups do not extend it: 500
        // ms with 200 already spent leaves 300.
        SleepConditionVariableSRW(&g_idle, &g_lock, timeoutMs - waited, 0);
    }
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH)
        ResetState();
    return TRUE;
}
