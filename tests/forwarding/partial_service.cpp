// A video-telephony service module that lacks one of its entry points: built once for each,
// with WITHOUT_<entry> defined, each copy in a folder of its own under the name QEX3GVT.dll.
#include "qex3gvt.h"

namespace {

volatile LONG g_calls = 0;

DWORD Called() {
    InterlockedIncrement(&g_calls);
    return 0xBAD;
}

} // namespace

extern "C" {

#ifndef WITHOUT_QEX3GVT_GetCF
__declspec(dllexport) DWORD WINAPI QEX3GVT_GetCF(VTServiceRequest*) {
    return Called();
}
#endif
#ifndef WITHOUT_QEX3GVT_SetCF
__declspec(dllexport) DWORD WINAPI QEX3GVT_SetCF(VTServiceRequest*) {
    return Called();
}
#endif
#ifndef WITHOUT_QEX3GVT_SSCancel
__declspec(dllexport) DWORD WINAPI QEX3GVT_SSCancel() {
    return Called();
}
#endif
#ifndef WITHOUT_QEX3GVT_GetVersion
__declspec(dllexport) DWORD WINAPI QEX3GVT_GetVersion() {
    return Called();
}
#endif

// How often any of its entry points was called.
__declspec(dllexport) LONG WINAPI PartialService_Calls() {
    return g_calls;
}
}
