// The bridge to the handset's video-telephony service module, loaded on first use.
#pragma once

#include "qex3gvt.h"

#include <windows.h>

// The update dialog posts itself this when a selected condition has no number.
constexpr UINT WM_VTSERVICE_NONUMBER = WM_USER + 112; // 1136

// TRUE once the module and its four entry points are found; a failed load is retried next time.
BOOL LoadServiceModule() noexcept;
void UnloadServiceModule() noexcept;

// Each returns 0 without calling when the module cannot be loaded.
DWORD ServiceGetCF(VTServiceRequest* request) noexcept;
DWORD ServiceSetCF(VTServiceRequest* request) noexcept;
DWORD ServiceSSCancel() noexcept;
DWORD ServiceGetVersion() noexcept;
