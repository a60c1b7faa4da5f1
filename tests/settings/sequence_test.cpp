// Every settings export's registry calls, in order, against a table: which keys it opens and
// how, which values it reads or writes with which size and type, and that it closes the inner
// key before the outer one; also after a key or a query fails.
#include "call_recorder.h"
#include "import_patch.h"
#include "registry_fixture.h"
#include "ringmos.h"
#include "vtopt_reads.h"

#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

const HKEY HKLM = HKEY_LOCAL_MACHINE;
constexpr wchar_t kRotation[] = L"System\\GDI\\Rotation";
constexpr wchar_t kPhoneState[] = L"System\\State\\Phone";
constexpr wchar_t kRil[] = L"Drivers\\BuiltIn\\RIL";
constexpr wchar_t kExtend[] = L"ControlPanel\\PhoneExtendFunction";
constexpr LONG kDenied = ERROR_ACCESS_DENIED;

// The stamps' clock stands still at 2027-03-04 05:06:07.089, so that their values are known.
constexpr SYSTEMTIME kNow = {2027, 3, 4, 4, 5, 6, 7, 89};
void WINAPI FixedSystemTime(SYSTEMTIME* now) {
    *now = kNow;
}
std::string StampWord(bool high) {
    FILETIME time;
    SystemTimeToFileTime(&kNow, &time);
    return std::to_string(high ? time.dwHighDateTime : time.dwLowDateTime);
}

struct SequenceCase {
    const char* what;
    void (*arrange)(); // the registry before the call
    struct Failure {
        std::string call;
        LONG result;
        int times;
    };
    std::vector<Failure> failures; // each made to fail its first times (-1: every time)
    void (*act)();
    std::vector<std::string> expected;
};

void Empty() {}
void RotationKey() {
    SetDword(HKLM, kRotation, L"Angle", 90);
}
void CfuTwo() {
    SetDword(HKLM, kRil, L"CFU_state", 2);
}
void ExtendKeyWithoutValue() {
    SetRaw(HKEY_CURRENT_USER, kExtend, L"other", REG_DWORD, "\0\0\0", 4);
}
void CsdDword() {
    SetDword(HKEY_CURRENT_USER, kExtend, L"CSDISDNEnable", 1);
}
void CsdString() {
    SetString(HKEY_CURRENT_USER, kExtend, L"CSDISDNEnable", L"1");
}
void SimReady() {
    SetDword(HKLM, kPhoneState, L"status", 0);
}
void Stamped() {
    VTRegister(5);
}
void SbmStamped() {
    SBMIntRegister(5);
}

VTOptSetting g_record;
PhoneSettings g_phone;

const std::vector<SequenceCase>& Cases() {
    static const std::string H = StampWord(true);
    static const std::string L = StampWord(false);
    static const std::vector<SequenceCase> cases = {
        // --- brightness, in one step
        {"fnGetBrightnessPos",
         Empty,
         {},
         [] { fnGetBrightnessPos(); },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegQueryValueExW(k1, "BrightnessPos", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"fnSetBrightnessPos",
         Empty,
         {},
         [] { fnSetBrightnessPos(9); },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegSetValueExW(k1, "BrightnessPos", REG_DWORD, 4, 9))", R"(RegCloseKey(k1))"}},

        // --- the video-call options record
        {"GetVTOptSetting without the rotation key",
         Empty,
         {},
         [] { GetVTOptSetting(&g_record); },
         EmptyVTOptReads()},
        {"GetVTOptSetting with the rotation key, Phone key failing",
         RotationKey,
         {{R"(RegCreateKeyExW(k1, "Phone"))", kDenied, -1}},
         [] { GetVTOptSetting(&g_record); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = 5)",
          R"(RegOpenKeyExW(HKLM, "System\GDI\Rotation") = k2)",
          R"(RegQueryValueExW(k2, "Angle", 4) = 0)", R"(RegCloseKey(k2))", R"(RegCloseKey(k1))"}},
        {"GetVTOptSetting, vendor key failing",
         RotationKey,
         {{R"(RegCreateKeyExW(HKLM, "Software\QEX"))", kDenied, -1}},
         [] { GetVTOptSetting(&g_record); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = 5)"}},
        {"SetVTOptSetting",
         Empty,
         {},
         [] {
             VTOptSetting s = {7, 0, 1, 2, 3, 4, 5, L"\\My Documents\\me.jpg", 90};
             SetVTOptSetting(&s);
         },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegSetValueExW(k2, "bShowCallTime", REG_DWORD, 4, 7))",
          R"(RegSetValueExW(k2, "bShowPhoneNum_Name", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "bMirrorCamera", REG_DWORD, 4, 1))",
          R"(RegSetValueExW(k2, "bAcceptVideoCallMuteVideo", REG_DWORD, 4, 2))",
          R"(RegSetValueExW(k2, "bMakeVideoCallMuteVideo", REG_DWORD, 4, 3))",
          R"(RegSetValueExW(k2, "MuteVideo", REG_DWORD, 4, 4))",
          R"(RegSetValueExW(k2, "ViewMode", REG_DWORD, 4, 5))",
          R"(RegSetValueExW(k2, "PicFileName", REG_SZ, 42, "\My Documents\me.jpg"))",
          R"(RegCloseKey(k2))", R"(RegCloseKey(k1))"}},
        {"SetVTOptSetting with an empty path, Phone key failing",
         Empty,
         {{R"(RegCreateKeyExW(k1, "Phone"))", kDenied, -1}},
         [] {
             const VTOptSetting s = {};
             SetVTOptSetting(&s);
         },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = 5)",
          R"(RegCloseKey(k1))"}},
        {"SetVTOptSetting with an empty path",
         Empty,
         {},
         [] {
             const VTOptSetting s = {};
             SetVTOptSetting(&s);
         },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegSetValueExW(k2, "bShowCallTime", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "bShowPhoneNum_Name", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "bMirrorCamera", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "bAcceptVideoCallMuteVideo", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "bMakeVideoCallMuteVideo", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "MuteVideo", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "ViewMode", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "PicFileName", REG_SZ, 2, ""))", R"(RegCloseKey(k2))",
          R"(RegCloseKey(k1))"}},

        // --- the phone settings record
        {"GetPhoneSettings",
         Empty,
         {},
         [] { GetPhoneSettings(&g_phone); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegQueryValueExW(k2, "bShowHideAccum", 4) = 2)",
          R"(RegQueryValueExW(k2, "CallWaitingMsg", 4) = 2)",
          R"(RegQueryValueExW(k2, "bSupport3rdCall", 4) = 2)",
          R"(RegQueryValueExW(k2, "PartnerMaleIconPath", 259) = 2)",
          R"(RegQueryValueExW(k2, "PartnerFemaleIconPath", 259) = 2)",
          R"(RegQueryValueExW(k2, "WaitingTone", 259) = 2)",
          R"(RegQueryValueExW(k2, "SetConferenceInvalidate", 4) = 2)", R"(RegCloseKey(k2))",
          R"(RegCreateKeyExW(k1, "DirectShow") = k3)", R"(RegQueryValueExW(k3, "ColorKey", 4) = 2)",
          R"(RegCloseKey(k3))", R"(RegCloseKey(k1))"}},
        {"GetPhoneSettings, Phone key failing",
         Empty,
         {{R"(RegCreateKeyExW(k1, "Phone"))", kDenied, -1}},
         [] { GetPhoneSettings(&g_phone); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = 5)",
          R"(RegCreateKeyExW(k1, "DirectShow") = k2)", R"(RegQueryValueExW(k2, "ColorKey", 4) = 2)",
          R"(RegCloseKey(k2))", R"(RegCloseKey(k1))"}},
        {"GetPhoneSettings, DirectShow key failing",
         Empty,
         {{R"(RegCreateKeyExW(k1, "DirectShow"))", kDenied, -1}},
         [] { GetPhoneSettings(&g_phone); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegQueryValueExW(k2, "bShowHideAccum", 4) = 2)",
          R"(RegQueryValueExW(k2, "CallWaitingMsg", 4) = 2)",
          R"(RegQueryValueExW(k2, "bSupport3rdCall", 4) = 2)",
          R"(RegQueryValueExW(k2, "PartnerMaleIconPath", 259) = 2)",
          R"(RegQueryValueExW(k2, "PartnerFemaleIconPath", 259) = 2)",
          R"(RegQueryValueExW(k2, "WaitingTone", 259) = 2)",
          R"(RegQueryValueExW(k2, "SetConferenceInvalidate", 4) = 2)", R"(RegCloseKey(k2))",
          R"(RegCreateKeyExW(k1, "DirectShow") = 5)", R"(RegCloseKey(k1))"}},

        // --- single values: the typical getters, in one step
        {"GetMultiLineSettings",
         Empty,
         {},
         [] { GetMultiLineSettings(); },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegQueryValueExW(k1, "SupportMultiLine", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetPumpkeySettings",
         Empty,
         {},
         [] { GetPumpkeySettings(); },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegQueryValueExW(k1, "SupportPumpkey", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetCallSession",
         Empty,
         {},
         [] { GetCallSession(); },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegQueryValueExW(k1, "VTCallSession", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetIncomingCallLine",
         Empty,
         {},
         [] { GetIncomingCallLine(); },
         {R"(RegCreateKeyExW(HKLM, "Drivers\BuiltIn\RIL") = k1)",
          R"(RegQueryValueExW(k1, "RingingAddressId", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetSimStatus",
         Empty,
         {},
         [] { GetSimStatus(); },
         {R"(RegCreateKeyExW(HKLM, "System\State\Phone") = k1)",
          R"(RegQueryValueExW(k1, "status", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"IsPowerLow",
         Empty,
         {},
         [] { IsPowerLow(); },
         {R"(RegCreateKeyExW(HKLM, "software\drivers\vpd") = k1)",
          R"(RegQueryValueExW(k1, "DisableCamera", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetLine2Ringtone",
         Empty,
         {},
         [] {
             wchar_t ring[131];
             GetLine2Ringtone(ring);
         },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegQueryValueExW(k1, "MultiLine2Ringtone", 259) = 2)", R"(RegCloseKey(k1))"}},
        {"GetPDPSettings",
         Empty,
         {},
         [] {
             PDPSettings p;
             GetPDPSettings(&p);
         },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegQueryValueExW(k1, "CheckConnection", 4) = 2)",
          R"(RegQueryValueExW(k1, "ShowPDPMsg", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetVideoCFSettings",
         Empty,
         {},
         [] {
             VideoCFSettings v;
             GetVideoCFSettings(&v);
         },
         {R"(RegCreateKeyExW(HKLM, "SoftWare\QEX\Phone") = k1)",
          R"(RegQueryValueExW(k1, "SupportCF", 4) = 2)",
          R"(RegQueryValueExW(k1, "QueryVideoCFAsInit", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetCFUSettings with state 2",
         CfuTwo,
         {},
         [] { GetCFUSettings(); },
         {R"(RegCreateKeyExW(HKLM, "Drivers\BuiltIn\RIL") = k1)",
          R"(RegQueryValueExW(k1, "CFU_state", 4) = 0)",
          R"(RegistryGetDWORD(HKLM, "Drivers\BuiltIn\RIL", "ALSService"))", R"(RegCloseKey(k1))"}},
        {"GetCFUSettings without a state",
         Empty,
         {},
         [] { GetCFUSettings(); },
         {R"(RegCreateKeyExW(HKLM, "Drivers\BuiltIn\RIL") = k1)",
          R"(RegQueryValueExW(k1, "CFU_state", 4) = 2)", R"(RegCloseKey(k1))"}},

        // --- the current user's CSD value: open only, up to five attempts
        {"GetCSDValue without the key",
         Empty,
         {},
         [] {
             DWORD v;
             GetCSDValue(&v);
         },
         {R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 2)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 2)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 2)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 2)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 2)"}},
        {"GetCSDValue without the value",
         ExtendKeyWithoutValue,
         {},
         [] {
             DWORD v;
             GetCSDValue(&v);
         },
         {R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k1)",
          R"(RegQueryValueExW(k1, "CSDISDNEnable", 4) = 2)", R"(RegCloseKey(k1))",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k2)",
          R"(RegQueryValueExW(k2, "CSDISDNEnable", 4) = 2)", R"(RegCloseKey(k2))",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k3)",
          R"(RegQueryValueExW(k3, "CSDISDNEnable", 4) = 2)", R"(RegCloseKey(k3))",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k4)",
          R"(RegQueryValueExW(k4, "CSDISDNEnable", 4) = 2)", R"(RegCloseKey(k4))",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k5)",
          R"(RegQueryValueExW(k5, "CSDISDNEnable", 4) = 2)", R"(RegCloseKey(k5))"}},
        {"GetCSDValue with a REG_DWORD",
         CsdDword,
         {},
         [] {
             DWORD v;
             GetCSDValue(&v);
         },
         {R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k1)",
          R"(RegQueryValueExW(k1, "CSDISDNEnable", 4) = 0)", R"(RegCloseKey(k1))"}},
        {"GetCSDValue with a string: the query succeeded",
         CsdString,
         {},
         [] {
             DWORD v;
             GetCSDValue(&v);
         },
         {R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k1)",
          R"(RegQueryValueExW(k1, "CSDISDNEnable", 4) = 0)", R"(RegCloseKey(k1))"}},
        {"GetCSDValue, every open failing",
         CsdDword,
         {{R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction"))", kDenied, -1}},
         [] {
             DWORD v;
             GetCSDValue(&v);
         },
         {R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 5)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 5)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 5)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 5)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 5)"}},
        {"GetCSDValue, the attempt after a failed open",
         CsdDword,
         {{R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction"))", kDenied, 1}},
         [] {
             DWORD v;
             GetCSDValue(&v);
         },
         {R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = 5)",
          R"(RegOpenKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k1)",
          R"(RegQueryValueExW(k1, "CSDISDNEnable", 4) = 0)", R"(RegCloseKey(k1))"}},
        {"SetCSDValue",
         Empty,
         {},
         [] { SetCSDValue(7); },
         {R"(RegCreateKeyExW(HKCU, "ControlPanel\PhoneExtendFunction") = k1)",
          R"(RegSetValueExW(k1, "CSDISDNEnable", REG_DWORD, 4, 7))", R"(RegCloseKey(k1))"}},

        // --- two-step setters
        {"SetCallSession",
         Empty,
         {},
         [] { SetCallSession(77); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegSetValueExW(k2, "VTCallSession", REG_DWORD, 4, 77))", R"(RegCloseKey(k2))",
          R"(RegCloseKey(k1))"}},
        {"SetOrientation",
         Empty,
         {},
         [] { SetOrientation(270); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)",
          R"(RegCreateKeyExW(k1, "Camera\Common") = k2)",
          R"(RegSetValueExW(k2, "RotateScreen", REG_DWORD, 4, 270))", R"(RegCloseKey(k2))",
          R"(RegCloseKey(k1))"}},
        {"SetVideoCallForwardingStatus",
         Empty,
         {},
         [] { SetVideoCallForwardingStatus(5); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegSetValueExW(k2, "callforwarding", REG_DWORD, 4, 1))", R"(RegCloseKey(k2))",
          R"(RegCloseKey(k1))"}},
        {"SetCallSession, Phone key failing",
         Empty,
         {{R"(RegCreateKeyExW(k1, "Phone"))", kDenied, -1}},
         [] { SetCallSession(77); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = 5)",
          R"(RegCloseKey(k1))"}},

        // --- forwarding status: the phone state key is closed before the vendor key opens
        {"GetVideoCallForwardingStatus, SIM ready",
         SimReady,
         {},
         [] {
             BOOL sim;
             GetVideoCallForwardingStatus(&sim);
         },
         {R"(RegCreateKeyExW(HKLM, "System\State\Phone") = k1)",
          R"(RegQueryValueExW(k1, "status", 4) = 0)", R"(RegCloseKey(k1))",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k2)", R"(RegCreateKeyExW(k2, "Phone") = k3)",
          R"(RegQueryValueExW(k3, "callforwarding", 4) = 2)", R"(RegCloseKey(k3))",
          R"(RegCloseKey(k2))"}},
        {"GetVideoCallForwardingStatus, SIM not ready",
         Empty,
         {},
         [] {
             BOOL sim;
             GetVideoCallForwardingStatus(&sim);
         },
         {R"(RegCreateKeyExW(HKLM, "System\State\Phone") = k1)",
          R"(RegQueryValueExW(k1, "status", 4) = 2)", R"(RegCloseKey(k1))"}},
        {"GetVideoCallForwardingStatus, Phone key failing",
         SimReady,
         {{R"(RegCreateKeyExW(k2, "Phone"))", kDenied, -1}},
         [] {
             BOOL sim;
             GetVideoCallForwardingStatus(&sim);
         },
         {R"(RegCreateKeyExW(HKLM, "System\State\Phone") = k1)",
          R"(RegQueryValueExW(k1, "status", 4) = 0)", R"(RegCloseKey(k1))",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k2)", R"(RegCreateKeyExW(k2, "Phone") = 5)",
          R"(RegCloseKey(k2))"}},

        // --- registration stamps: written high, low, CallNow; read open-only
        {"VTRegister",
         Empty,
         {},
         [] { VTRegister(5); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          "RegSetValueExW(k2, \"VTTimeStampH\", REG_DWORD, 4, " + H + ")",
          "RegSetValueExW(k2, \"VTTimeStampL\", REG_DWORD, 4, " + L + ")",
          R"(RegSetValueExW(k2, "CallNow", REG_DWORD, 4, 5))", R"(RegCloseKey(k2))",
          R"(RegCloseKey(k1))"}},
        {"SBMIntRegister, Phone key failing: the writes go nowhere",
         Empty,
         {{R"(RegCreateKeyExW(k1, "Phone"))", kDenied, -1}},
         [] { SBMIntRegister(5); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = 5)",
          "RegSetValueExW(null, \"SBMIntTimeStampH\", REG_DWORD, 4, " + H + ")",
          "RegSetValueExW(null, \"SBMIntTimeStampL\", REG_DWORD, 4, " + L + ")",
          R"(RegSetValueExW(null, "CallNow", REG_DWORD, 4, 5))", R"(RegCloseKey(k1))"}},
        {"IsVTRegistered of a stamp",
         Stamped,
         {},
         [] {
             DWORD callNow;
             IsVTRegistered(60000, &callNow);
         },
         {R"(RegOpenKeyExW(HKLM, "Software\QEX") = k1)", R"(RegOpenKeyExW(k1, "Phone") = k2)",
          R"(RegQueryValueExW(k2, "VTTimeStampH", 4) = 0)",
          R"(RegQueryValueExW(k2, "VTTimeStampL", 4) = 0)",
          R"(RegQueryValueExW(k2, "CallNow", 4) = 0)", R"(RegCloseKey(k2))", R"(RegCloseKey(k1))",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k3)", R"(RegCreateKeyExW(k3, "Phone") = k4)",
          R"(RegSetValueExW(k4, "VTTimeStampH", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k4, "VTTimeStampL", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k4, "CallNow", REG_DWORD, 4, 0))", R"(RegCloseKey(k4))",
          R"(RegCloseKey(k3))"}},
        {"IsVTRegisteredEx keeps the time",
         Stamped,
         {},
         [] {
             DWORD callNow;
             IsVTRegisteredEx(60000, &callNow);
         },
         {R"(RegOpenKeyExW(HKLM, "Software\QEX") = k1)", R"(RegOpenKeyExW(k1, "Phone") = k2)",
          R"(RegQueryValueExW(k2, "VTTimeStampH", 4) = 0)",
          R"(RegQueryValueExW(k2, "VTTimeStampL", 4) = 0)",
          R"(RegQueryValueExW(k2, "CallNow", 4) = 0)", R"(RegCloseKey(k2))", R"(RegCloseKey(k1))",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k3)", R"(RegCreateKeyExW(k3, "Phone") = k4)",
          "RegSetValueExW(k4, \"VTTimeStampH\", REG_DWORD, 4, " + H + ")",
          "RegSetValueExW(k4, \"VTTimeStampL\", REG_DWORD, 4, " + L + ")",
          R"(RegSetValueExW(k4, "CallNow", REG_DWORD, 4, 0))", R"(RegCloseKey(k4))",
          R"(RegCloseKey(k3))"}},
        {"IsSBMIntRegistered, a failed query ends the attempt",
         SbmStamped,
         {{R"(RegQueryValueExW(k2, "SBMIntTimeStampH", 4))", ERROR_MORE_DATA, -1}},
         [] {
             DWORD callNow;
             IsSBMIntRegistered(60000, &callNow);
         },
         {R"(RegOpenKeyExW(HKLM, "Software\QEX") = k1)", R"(RegOpenKeyExW(k1, "Phone") = k2)",
          R"(RegQueryValueExW(k2, "SBMIntTimeStampH", 4) = 234)", R"(RegCloseKey(k2))",
          R"(RegCloseKey(k1))", R"(RegOpenKeyExW(HKLM, "Software\QEX") = k3)",
          R"(RegOpenKeyExW(k3, "Phone") = k4)",
          R"(RegQueryValueExW(k4, "SBMIntTimeStampH", 4) = 0)",
          R"(RegQueryValueExW(k4, "SBMIntTimeStampL", 4) = 0)",
          R"(RegQueryValueExW(k4, "CallNow", 4) = 0)", R"(RegCloseKey(k4))", R"(RegCloseKey(k3))",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k5)", R"(RegCreateKeyExW(k5, "Phone") = k6)",
          R"(RegSetValueExW(k6, "SBMIntTimeStampH", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k6, "SBMIntTimeStampL", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k6, "CallNow", REG_DWORD, 4, 0))", R"(RegCloseKey(k6))",
          R"(RegCloseKey(k5))"}},
        {"IsVTRegistered without the vendor key",
         Empty,
         {},
         [] { IsVTRegistered(60000, nullptr); },
         {R"(RegOpenKeyExW(HKLM, "Software\QEX") = 2)",
          R"(RegOpenKeyExW(HKLM, "Software\QEX") = 2)",
          R"(RegOpenKeyExW(HKLM, "Software\QEX") = 2)",
          R"(RegOpenKeyExW(HKLM, "Software\QEX") = 2)",
          R"(RegOpenKeyExW(HKLM, "Software\QEX") = 2)",
          R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegSetValueExW(k2, "VTTimeStampH", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "VTTimeStampL", REG_DWORD, 4, 0))",
          R"(RegSetValueExW(k2, "CallNow", REG_DWORD, 4, 0))", R"(RegCloseKey(k2))",
          R"(RegCloseKey(k1))"}},
        {"DeleteVTKeyValue",
         Empty,
         {},
         [] { DeleteVTKeyValue(); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "Phone") = k2)",
          R"(RegDeleteValueW(k2, "VTTimeStampH"))", R"(RegDeleteValueW(k2, "VTTimeStampL"))",
          R"(RegDeleteValueW(k2, "CallNow"))", R"(RegCloseKey(k2))", R"(RegCloseKey(k1))"}},
        {"DeleteSBMIntKeyValue, vendor key failing",
         Empty,
         {{R"(RegCreateKeyExW(HKLM, "Software\QEX"))", kDenied, -1}},
         [] { DeleteSBMIntKeyValue(); },
         {R"(RegCreateKeyExW(HKLM, "Software\QEX") = 5)"}},
    };
    return cases;
}

TEST(RegistrySequence, EveryExportOpensActsAndClosesInItsOrder) {
    const HMODULE library = GetModuleHandleW(L"ringmos.dll");
    ImportPatch clock(library, "kernel32.dll", "GetSystemTime",
                      reinterpret_cast<void*>(&FixedSystemTime));
    ASSERT_TRUE(clock.active());
    for (const SequenceCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        WipeLibraryKeys();
        c.arrange();
        CallRecorder recorder(library, CallRecorder::kRegistry);
        ASSERT_TRUE(recorder.active());
        for (const auto& f : c.failures)
            recorder.fail(f.call, f.result, f.times);
        c.act();
        EXPECT_TRUE(SequenceIs(recorder.calls(), c.expected));
    }
    WipeLibraryKeys();
}

} // namespace
