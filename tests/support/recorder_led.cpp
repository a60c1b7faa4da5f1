// The recorder's rows and shims for the LED and its blink thread.
#include "recorder_shims.h"

#include "coredll.h"

#include <cstring>

namespace testing_support::recorder {
namespace {

HANDLE WINAPI RecordCreateFileW(LPCWSTR name, DWORD access, DWORD share,
                                LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                HANDLE templateFile) {
    std::string call = "CreateFileW(" + Quoted(name);
    if (access != (GENERIC_READ | GENERIC_WRITE))
        call += Format(", access 0x%lx", access);
    if (share != (FILE_SHARE_READ | FILE_SHARE_WRITE))
        call += Format(", share %lu", share);
    if (security != nullptr)
        call += ", security";
    if (disposition != OPEN_EXISTING)
        call += Format(", disposition %lu", disposition);
    if (flags != 0)
        call += Format(", flags 0x%lx", flags);
    if (templateFile != nullptr)
        call += ", template";
    call += ")";
    const long line = Begin(call);
    const HANDLE file =
        Real<&RecordCreateFileW>(name, access, share, security, disposition, flags, templateFile);
    End(line, file == INVALID_HANDLE_VALUE ? "invalid" : Assign(file, 'f'));
    return file;
}

BOOL WINAPI RecordDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                                  DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped) {
    std::string call = "DeviceIoControl(" + NameOf(device);
    if (code != 0x80020004)
        call += Format(", code 0x%lx", code);
    if (in != nullptr && inSize == 20) {
        DWORD words[5];
        std::memcpy(words, in, sizeof words);
        call += Format(", 0x%08lx", words[0]);
        if (words[1] != 0 || words[2] != 0 || words[3] != 0 || words[4] != 0)
            call += Format(" %lx %lx %lx %lx", words[1], words[2], words[3], words[4]);
    } else {
        call += Format(", %lu bytes in", inSize);
    }
    if (out != nullptr || outSize != 0)
        call += ", output";
    if (overlapped != nullptr)
        call += ", overlapped";
    Begin(call + ")");
    return Real<&RecordDeviceIoControl>(device, code, in, inSize, out, outSize, returned,
                                        overlapped);
}

BOOL WINAPI RecordCloseHandle(HANDLE handle) {
    Begin("CloseHandle(" + NameOf(handle) + ")");
    return Real<&RecordCloseHandle>(handle);
}

HANDLE WINAPI RecordCreateThread(LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                                 LPTHREAD_START_ROUTINE start, LPVOID argument, DWORD flags,
                                 LPDWORD id) {
    std::string call = "CreateThread(";
    if (security != nullptr)
        call += "security, ";
    if (stack != 0)
        call += Format("stack %lu, ", static_cast<unsigned long>(stack));
    if (argument != nullptr)
        call += "argument, ";
    if (flags != 0)
        call += Format("flags 0x%lx, ", flags);
    if (id == nullptr)
        call += "no id, ";
    if (call.back() == ' ')
        call.resize(call.size() - 2);
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    const long line = Begin(call);
    if (failed) {
        End(line, "null");
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    // Started suspended so that its calls are known as its own from the first.
    DWORD threadId = 0;
    const HANDLE thread = Real<&RecordCreateThread>(security, stack, start, argument,
                                                    flags | CREATE_SUSPENDED, &threadId);
    if (id != nullptr)
        *id = threadId;
    if (thread == nullptr) {
        End(line, "null");
        return thread;
    }
    const std::string name = Assign(thread, 't');
    {
        Locked locked;
        g_state->threads[threadId] = name;
    }
    End(line, name);
    if ((flags & CREATE_SUSPENDED) == 0)
        ResumeThread(thread);
    return thread;
}

HANDLE WINAPI RecordCreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manual, BOOL initial,
                                 LPCWSTR name) {
    std::string call =
        Format("CreateEventW(%s, %s", manual ? "manual" : "auto", initial ? "set" : "unset");
    if (security != nullptr)
        call += ", security";
    if (name != nullptr)
        call += ", " + Quoted(name);
    call += ")";
    LONG error = ERROR_SUCCESS;
    const bool failed = Fails(call, error);
    const long line = Begin(call);
    if (failed) {
        End(line, "null");
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    const HANDLE event = Real<&RecordCreateEventW>(security, manual, initial, name);
    End(line, event == nullptr ? "null" : Assign(event, 'e'));
    return event;
}

BOOL WINAPI RecordSetEvent(HANDLE event) {
    Begin("SetEvent(" + NameOf(event) + ")");
    return Real<&RecordSetEvent>(event);
}

std::string WaitResult(DWORD result) {
    switch (result) {
    case WAIT_OBJECT_0:
        return "signalled";
    case WAIT_TIMEOUT:
        return "timeout";
    default:
        return Format("0x%lx", result);
    }
}

// Held timed waits end by their object, or by a pass, or after this long as a real timeout.
constexpr DWORD kHeldWaitLimitMs = 10000;

DWORD WINAPI RecordWaitForSingleObject(HANDLE object, DWORD timeout) {
    const long line =
        Begin("WaitForSingleObject(" + NameOf(object) + ", " +
              (timeout == INFINITE ? std::string("INFINITE") : std::to_string(timeout)) + ")");
    bool hold = false;
    HANDLE passes = nullptr;
    if (line >= 0 && timeout != 0 && timeout != INFINITE) {
        Locked locked;
        hold = g_state->holdWaits;
        passes = g_state->passes;
    }
    DWORD result;
    if (hold) {
        const HANDLE objects[] = {object, passes};
        result = WaitForMultipleObjects(2, objects, FALSE, kHeldWaitLimitMs);
        if (result == WAIT_OBJECT_0 + 1)
            result = WAIT_TIMEOUT;
    } else {
        result = Real<&RecordWaitForSingleObject>(object, timeout);
    }
    End(line, WaitResult(result));
    return result;
}

void WINAPI RecordSleep(DWORD milliseconds) {
    Begin(Format("Sleep(%lu)", milliseconds));
    Real<&RecordSleep>(milliseconds);
}

BOOL WINAPI RecordGetExitCodeThread(HANDLE thread, LPDWORD code) {
    const long line = Begin("GetExitCodeThread(" + NameOf(thread) + ")");
    const BOOL ok = Real<&RecordGetExitCodeThread>(thread, code);
    End(line, ok ? Format("%lu", *code) : "failed");
    return ok;
}

BOOL WINAPI RecordTerminateThread(HANDLE thread, DWORD code) {
    Begin("TerminateThread(" + NameOf(thread) + Format(", %lu)", code));
    return Real<&RecordTerminateThread>(thread, code);
}

} // namespace

const std::vector<RecordedApi>& LedCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("coredll.dll", CreateFileW, kLed),
        RECORDED("coredll.dll", DeviceIoControl, kLed),
        RECORDED("coredll.dll", CloseHandle, kLed),
        RECORDED("kernel32.dll", CreateThread, kLed),
        RECORDED("kernel32.dll", CreateEventW, kLed),
        RECORDED("kernel32.dll", SetEvent, kLed),
        RECORDED("kernel32.dll", WaitForSingleObject, kLed),
        RECORDED("kernel32.dll", Sleep, kLed),
        RECORDED("kernel32.dll", GetExitCodeThread, kLed),
        RECORDED("kernel32.dll", TerminateThread, kLed),
    };
    return rows;
}

} // namespace testing_support::recorder
