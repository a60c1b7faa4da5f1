/*
 * Loads the service module on demand and forwards each request to an entry point resolved from it.
 * The handle and the four pointers are filled together or cleared together, so between calls a set
 * handle means that the pointers can be called.
 */
#include "service_bridge.h"

#include "platform/desktop.h"

namespace {

using RequestEntry = DWORD(WINAPI*)(VTServiceRequest*);
using PlainEntry = DWORD(WINAPI*)();

HMODULE g_hServiceModule = nullptr;
PlainEntry g_pfnSSCancel = nullptr;
RequestEntry g_pfnGetCF = nullptr;
RequestEntry g_pfnSetCF = nullptr;
PlainEntry g_pfnGetVersion = nullptr;

// Looks in g_hServiceModule, so the handle must be stored before this runs.
template <typename F> bool Resolve(F& entry, const wchar_t* name) noexcept {
    entry = reinterpret_cast<F>(
        reinterpret_cast<void (*)()>(desktop::GetProcAddressW(g_hServiceModule, name)));
    return entry != nullptr;
}

} // namespace

BOOL LoadServiceModule() noexcept {
    if (g_hServiceModule != nullptr)
        return TRUE;
    g_hServiceModule = LoadLibraryW(L"QEX3GVT.dll");
    if (g_hServiceModule == nullptr || !Resolve(g_pfnSSCancel, L"QEX3GVT_SSCancel") ||
        !Resolve(g_pfnGetCF, L"QEX3GVT_GetCF") || !Resolve(g_pfnSetCF, L"QEX3GVT_SetCF") ||
        !Resolve(g_pfnGetVersion, L"QEX3GVT_GetVersion")) {
        // One missing entry point gives up the whole module; otherwise the handle check above
        // would accept a half-filled set on the next call.
        UnloadServiceModule();
        return FALSE;
    }
    return TRUE;
}

void UnloadServiceModule() noexcept {
    if (g_hServiceModule != nullptr)
        FreeLibrary(g_hServiceModule);
    g_hServiceModule = nullptr;
    g_pfnSSCancel = nullptr;
    g_pfnGetCF = nullptr;
    g_pfnSetCF = nullptr;
    g_pfnGetVersion = nullptr;
}

DWORD ServiceGetCF(VTServiceRequest* request) noexcept {
    return LoadServiceModule() ? g_pfnGetCF(request) : 0;
}

DWORD ServiceSetCF(VTServiceRequest* request) noexcept {
    return LoadServiceModule() ? g_pfnSetCF(request) : 0;
}

DWORD ServiceSSCancel() noexcept {
    return LoadServiceModule() ? g_pfnSSCancel() : 0;
}

DWORD ServiceGetVersion() noexcept {
    return LoadServiceModule() ? g_pfnGetVersion() : 0;
}
