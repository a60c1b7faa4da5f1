// Public interface of ringmos.dll: the records its callers share and the 33 exports.
#ifndef RINGMOS_H
#define RINGMOS_H

#include <windows.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Counts characters: with 2-byte WCHARs each such array takes 520 bytes. Changing it moves every
// field behind a path and breaks the size checks below.
#define RINGMOS_PATH_CHARS 260

// Filled by GetVTOptSetting and handed back through SetVTOptSetting. The fields must keep their
// order and size; callers built earlier find them by offset.
typedef struct VTOptSetting {
    BOOL bShowCallTime;
    BOOL bShowPhoneNum_Name;
    BOOL bMirrorCamera;
    BOOL bAcceptVideoCallMuteVideo;
    BOOL bMakeVideoCallMuteVideo;
    DWORD MuteVideo;
    DWORD ViewMode;
    WCHAR PicFileName[RINGMOS_PATH_CHARS];
    DWORD Angle;
} VTOptSetting;

// Three paths, then five 4-byte fields. The record carries no size or version, so a caller and the
// library can agree on it only by sharing this layout.
typedef struct PhoneSettings {
    WCHAR PartnerMaleIconPath[RINGMOS_PATH_CHARS];
    WCHAR PartnerFemaleIconPath[RINGMOS_PATH_CHARS];
    WCHAR WaitingTone[RINGMOS_PATH_CHARS];
    DWORD ColorKey;
    BOOL bShowHideAccum;
    BOOL SetConferenceInvalidate;
    BOOL bSupport3rdCall;
    DWORD CallWaitingMsg;
} PhoneSettings;

typedef struct VideoCFSettings {
    BOOL SupportCF;
    BOOL QueryVideoCFAsInit;
} VideoCFSettings;

typedef struct PDPSettings {
    BOOL CheckConnection;
    BOOL ShowPDPMsg;
} PDPSettings;

/* Callers on the handset share these layouts byte for byte. */
#ifdef __cplusplus
#define RINGMOS_STATIC_ASSERT static_assert
#else
// C spells the check differently from C++; the macro lets both compile the same list and is
// undefined again after it.
#define RINGMOS_STATIC_ASSERT _Static_assert
#endif
// Five BOOLs make 20 bytes, two DWORDs bring 28, the path 520 more to 548, and Angle ends the
// record at 552.
RINGMOS_STATIC_ASSERT(sizeof(VTOptSetting) == 552, "VTOptSetting size");
// The offsets are checked as well as the size, because swapping two fields of equal size, such as
// MuteVideo and ViewMode, would leave the total at 552.
RINGMOS_STATIC_ASSERT(offsetof(VTOptSetting, MuteVideo) == 20, "VTOptSetting.MuteVideo");
RINGMOS_STATIC_ASSERT(offsetof(VTOptSetting, ViewMode) == 24, "VTOptSetting.ViewMode");
RINGMOS_STATIC_ASSERT(offsetof(VTOptSetting, PicFileName) == 28, "VTOptSetting.PicFileName");
RINGMOS_STATIC_ASSERT(offsetof(VTOptSetting, Angle) == 548, "VTOptSetting.Angle");
// Three paths of 520 bytes make 1560, where ColorKey begins; five 4-byte fields end the record at
// 1580.
RINGMOS_STATIC_ASSERT(sizeof(PhoneSettings) == 1580, "PhoneSettings size");
RINGMOS_STATIC_ASSERT(offsetof(PhoneSettings, PartnerFemaleIconPath) == 520,
                      "PhoneSettings.Female");
RINGMOS_STATIC_ASSERT(offsetof(PhoneSettings, WaitingTone) == 1040, "PhoneSettings.WaitingTone");
RINGMOS_STATIC_ASSERT(offsetof(PhoneSettings, ColorKey) == 1560, "PhoneSettings.ColorKey");
RINGMOS_STATIC_ASSERT(offsetof(PhoneSettings, bShowHideAccum) == 1564, "PhoneSettings.Accum");
RINGMOS_STATIC_ASSERT(offsetof(PhoneSettings, SetConferenceInvalidate) == 1568,
                      "PhoneSettings.SetConferenceInvalidate");
RINGMOS_STATIC_ASSERT(offsetof(PhoneSettings, bSupport3rdCall) == 1572, "PhoneSettings.3rdCall");
RINGMOS_STATIC_ASSERT(offsetof(PhoneSettings, CallWaitingMsg) == 1576, "PhoneSettings.CallWaiting");
RINGMOS_STATIC_ASSERT(sizeof(VideoCFSettings) == 8, "VideoCFSettings size");
RINGMOS_STATIC_ASSERT(offsetof(VideoCFSettings, QueryVideoCFAsInit) == 4, "VideoCFSettings.Query");
RINGMOS_STATIC_ASSERT(sizeof(PDPSettings) == 8, "PDPSettings size");
RINGMOS_STATIC_ASSERT(offsetof(PDPSettings, ShowPDPMsg) == 4, "PDPSettings.ShowPDPMsg");
#undef RINGMOS_STATIC_ASSERT

#ifdef __cplusplus
// In C++ an exception that tried to leave an export would end the process instead of passing into
// a caller that may be C. In C the macro is empty.
#define RINGMOS_NOEXCEPT noexcept
#else
#define RINGMOS_NOEXCEPT
#endif

/* Device functions */
void WINAPI AvoidSystemIdle(HWND hwnd, UINT message, UINT_PTR timerId, DWORD time) RINGMOS_NOEXCEPT;
// WINAPI means stdcall on 32-bit x86, where the called function removes the arguments from the
// stack. A caller that looks an export up by name must therefore use a pointer type with the same
// parameters.
void WINAPI GetBattery(DWORD* percent, DWORD* flags) RINGMOS_NOEXCEPT;
BOOL WINAPI IsPowerLow(void) RINGMOS_NOEXCEPT;
void WINAPI TurnOffLED(void) RINGMOS_NOEXCEPT;
void WINAPI TurnOnLED(void) RINGMOS_NOEXCEPT;

/* Video-call options sheet */
int WINAPI CreateVTOpt(HWND parent) RINGMOS_NOEXCEPT;

/* Registration time stamps */
void WINAPI DeleteSBMIntKeyValue(void) RINGMOS_NOEXCEPT;
void WINAPI DeleteVTKeyValue(void) RINGMOS_NOEXCEPT;
BOOL WINAPI IsSBMIntRegistered(DWORD maxAge, DWORD* callNowOut) RINGMOS_NOEXCEPT;
BOOL WINAPI IsVTRegistered(DWORD maxAge, DWORD* callNowOut) RINGMOS_NOEXCEPT;
BOOL WINAPI IsVTRegisteredEx(DWORD maxAge, DWORD* callNowOut) RINGMOS_NOEXCEPT;
void WINAPI SBMIntRegister(DWORD callNow) RINGMOS_NOEXCEPT;
void WINAPI VTRegister(DWORD callNow) RINGMOS_NOEXCEPT;

/* Settings records */
void WINAPI GetPhoneSettings(PhoneSettings* settings) RINGMOS_NOEXCEPT;
void WINAPI GetVTOptSetting(VTOptSetting* setting) RINGMOS_NOEXCEPT;
// Takes the whole record, so a caller that wants to change one field should fill the others too,
// for instance by calling GetVTOptSetting first.
void WINAPI SetVTOptSetting(const VTOptSetting* setting) RINGMOS_NOEXCEPT;

/* Single-value settings */
DWORD WINAPI GetCFUSettings(void) RINGMOS_NOEXCEPT;
// Delivers its value through the pointer, unlike the DWORD getters around it, so the two kinds
// cannot be called through one function type.
void WINAPI GetCSDValue(DWORD* value) RINGMOS_NOEXCEPT;
DWORD WINAPI GetCallSession(void) RINGMOS_NOEXCEPT;
DWORD WINAPI GetIncomingCallLine(void) RINGMOS_NOEXCEPT;
// There is no size parameter, so the room is the caller's duty: 131 characters are 262 bytes.
void WINAPI GetLine2Ringtone(WCHAR* buffer) RINGMOS_NOEXCEPT; /* at least 131 characters */
BOOL WINAPI GetMultiLineSettings(void) RINGMOS_NOEXCEPT;
void WINAPI GetPDPSettings(PDPSettings* settings) RINGMOS_NOEXCEPT;
BOOL WINAPI GetPumpkeySettings(void) RINGMOS_NOEXCEPT;
BOOL WINAPI GetSimStatus(void) RINGMOS_NOEXCEPT;
void WINAPI GetVideoCFSettings(VideoCFSettings* settings) RINGMOS_NOEXCEPT;
// Gives two answers at once: the forwarding status as the result and the SIM's readiness through
// simReady.
BOOL WINAPI GetVideoCallForwardingStatus(BOOL* simReady) RINGMOS_NOEXCEPT;
void WINAPI SetCSDValue(DWORD value) RINGMOS_NOEXCEPT;
void WINAPI SetCallSession(DWORD value) RINGMOS_NOEXCEPT;
void WINAPI SetOrientation(DWORD value) RINGMOS_NOEXCEPT;
void WINAPI SetVideoCallForwardingStatus(BOOL on) RINGMOS_NOEXCEPT;
// GetProcAddress compares names exactly, case included, so the fn prefix is part of the name
// callers must use.
DWORD WINAPI fnGetBrightnessPos(void) RINGMOS_NOEXCEPT;
void WINAPI fnSetBrightnessPos(DWORD position) RINGMOS_NOEXCEPT;

#undef RINGMOS_NOEXCEPT

#ifdef __cplusplus
}
#endif

#endif
