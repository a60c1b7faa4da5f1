// The recorder's rows and shims for the service module's loader.
#include "recorder_shims.h"

#include "qex3gvt.h"

namespace testing_support::recorder {
namespace {

HMODULE WINAPI RecordLoadLibraryW(LPCWSTR name) {
    const long line = Begin("LoadLibraryW(" + Quoted(name) + ")");
    const HMODULE module = Real<&RecordLoadLibraryW>(name);
    End(line, module == nullptr ? "null" : Assign(module, 'm'));
    return module;
}

// The service module's entry points, called through what the recorded GetProcAddress handed
// out: the module's own, and recorded while a recorder records. Only the version's result is
// shown; callers look at no other.

std::string ConditionOf(const VTServiceCondition& c) {
    return Format("[%d %d ", c.bSelect, c.bActive) + Quoted(c.szNumber) + "]";
}

std::string RequestOf(const VTServiceRequest* r) {
    if (r == nullptr)
        return "null";
    return NameOf(r->hwndNotify) + Format(", %u, ", r->uNotifyMsg) + ConditionOf(r->allCalls) +
           " " + ConditionOf(r->busy) + " " + ConditionOf(r->noAnswer) +
           Format(" %lu ", r->dwNoReplyTime) + ConditionOf(r->unavailable);
}

DWORD WINAPI RecordQEX3GVT_GetCF(VTServiceRequest* request) {
    Begin("QEX3GVT_GetCF(" + RequestOf(request) + ")");
    return Real<&RecordQEX3GVT_GetCF>(request);
}

DWORD WINAPI RecordQEX3GVT_SetCF(VTServiceRequest* request) {
    Begin("QEX3GVT_SetCF(" + RequestOf(request) + ")");
    return Real<&RecordQEX3GVT_SetCF>(request);
}

DWORD WINAPI RecordQEX3GVT_SSCancel() {
    Begin("QEX3GVT_SSCancel()");
    return Real<&RecordQEX3GVT_SSCancel>();
}

DWORD WINAPI RecordQEX3GVT_GetVersion() {
    const long line = Begin("QEX3GVT_GetVersion()");
    const DWORD result = Real<&RecordQEX3GVT_GetVersion>();
    End(line, Format("0x%lx", result));
    return result;
}

// The service module's entry points, reached through GetProcAddress rather than imported.
const std::vector<RecordedApi>& ServiceEntries() {
    static const std::vector<RecordedApi> rows = {
        RECORDED_ENTRY("QEX3GVT.dll", QEX3GVT_GetCF, kLoader),
        RECORDED_ENTRY("QEX3GVT.dll", QEX3GVT_SetCF, kLoader),
        RECORDED_ENTRY("QEX3GVT.dll", QEX3GVT_SSCancel, kLoader),
        RECORDED_ENTRY("QEX3GVT.dll", QEX3GVT_GetVersion, kLoader),
    };
    return rows;
}

// The recording stand-in for a service entry point that was found, or the address itself.
FARPROC ServiceEntry(const std::string& name, FARPROC found) {
    if (found == nullptr)
        return found;
    for (const RecordedApi& entry : ServiceEntries()) {
        if (name == entry.function) {
            entry.setReal(reinterpret_cast<void*>(found));
            return reinterpret_cast<FARPROC>(entry.hook);
        }
    }
    return found;
}

FARPROC WINAPI RecordGetProcAddress(HMODULE module, LPCSTR name) {
    const bool byName = !IS_INTRESOURCE(name);
    const std::string what =
        byName ? "\"" + std::string(name) + "\""
               : Format("#%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name)));
    const long line = Begin("GetProcAddress(" + NameOf(module) + ", " + what + ")");
    const FARPROC found = Real<&RecordGetProcAddress>(module, name);
    End(line, found == nullptr ? "null" : "found");
    return line >= 0 && byName ? ServiceEntry(name, found) : found;
}

BOOL WINAPI RecordFreeLibrary(HMODULE module) {
    Begin("FreeLibrary(" + NameOf(module) + ")");
    return Real<&RecordFreeLibrary>(module);
}

} // namespace

const std::vector<RecordedApi>& LoaderCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("kernel32.dll", LoadLibraryW, kLoader),
        RECORDED("kernel32.dll", GetProcAddress, kLoader),
        RECORDED("kernel32.dll", FreeLibrary, kLoader),
    };
    return rows;
}

} // namespace testing_support::recorder
