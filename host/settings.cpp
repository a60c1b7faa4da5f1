// settings: every setting the library reads, its value, and where the value came from.
#include "arguments.h"
#include "commands.h"
#include "output.h"
#include "library.h"

#include "platform/handles.h"

#include <string>

namespace {

// A registry key as a root and a path below it, kept apart so that Row can print the root by its
// short name.
struct Location {
    HKEY root;
    const wchar_t* path;
};

const Location kPhone = {HKEY_LOCAL_MACHINE, L"Software\\QEX\\Phone"};
const Location kDirectShow = {HKEY_LOCAL_MACHINE, L"Software\\QEX\\DirectShow"};
const Location kRotation = {HKEY_LOCAL_MACHINE, L"System\\GDI\\Rotation"};
const Location kPhoneState = {HKEY_LOCAL_MACHINE, L"System\\State\\Phone"};
const Location kRil = {HKEY_LOCAL_MACHINE, L"Drivers\\BuiltIn\\RIL"};
const Location kVpd = {HKEY_LOCAL_MACHINE, L"software\\drivers\\vpd"};
const Location kExtend = {HKEY_CURRENT_USER, L"ControlPanel\\PhoneExtendFunction"};
const Location kLargeBtn = {HKEY_LOCAL_MACHINE, L"SoftWare\\QEX\\Ringmosaic\\LargeBtn"};
const Location kCache = {HKEY_LOCAL_MACHINE, L"Software\\QEX\\VideoService"};

// Looked at without the library, so that the view itself creates no key.
bool Stored(const Location& at, const wchar_t* name) {
    // The key is opened, not created, and the value is queried without a buffer: only its presence
    // counts, whatever its type or size.
    handles::Key key;
    if (RegOpenKeyExW(at.root, at.path, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    return RegQueryValueExW(key.get(), name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Joins two independent looks: the value comes from the caller, mostly as an export returned it,
// while the source column says only whether the registry holds a value of that name. The widths
// 28, 24 and 9 match the heading in RunSettings; a longer text pushes the rest to the right and is
// not cut.
void Row(const Location& at, const wchar_t* name, const std::wstring& value) {
    Out(L"%-28ls %-24ls %-9ls %ls\\%ls\n", name, value.c_str(),
        Stored(at, name) ? L"registry" : L"default",
        at.root == HKEY_CURRENT_USER ? L"HKCU" : L"HKLM", at.path);
}

// BOOL fields pass through here too and print as unsigned numbers: 0 and 1 stay as they are, -1
// would show as 4294967295.
std::wstring Number(DWORD v) {
    return std::to_wstring(v);
}
// The quotes make an empty string visible in the table.
std::wstring Text(const wchar_t* s) {
    return L"\"" + std::wstring(s) + L"\"";
}

// For values shown without an export's help. A dash stands for a key or value that cannot be read,
// and also for data longer than 4 bytes, since the query then fails for want of room.
std::wstring RawDword(const Location& at, const wchar_t* name) {
    handles::Key key;
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegOpenKeyExW(at.root, at.path, 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return L"-";
    const LONG r =
        RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    return r == ERROR_SUCCESS ? Number(value) : L"-";
}

} // namespace

int RunSettings(const HostCommand& command, int argc, wchar_t** argv) {
    if (argc > 1)
        return Refuse(command.usage, L"unexpected argument \"%ls\"", argv[1]);
    // Must outlive every export call below; its destructor unloads the library on return.
    Library lib;
    if (!lib) {
        Err(L"ringmos_host: ringmos.dll cannot be loaded (%lu)\n", GetLastError());
        return kExitNoCall;
    }
    Out(L"%-28ls %-24ls %-9ls %ls\n", L"value", L"as the library reads it", L"source", L"key");

    VTOptSetting o = {};
    // The function type is written out by hand and cast unchecked, so it must agree with the
    // declaration in ringmos.h in calling convention, parameters and result.
    lib.get<void(WINAPI*)(VTOptSetting*)>("GetVTOptSetting")(&o);
    Row(kPhone, L"bShowCallTime", Number(o.bShowCallTime));
    Row(kPhone, L"bShowPhoneNum_Name", Number(o.bShowPhoneNum_Name));
    Row(kPhone, L"bMirrorCamera", Number(o.bMirrorCamera));
    Row(kPhone, L"bAcceptVideoCallMuteVideo", Number(o.bAcceptVideoCallMuteVideo));
    Row(kPhone, L"bMakeVideoCallMuteVideo", Number(o.bMakeVideoCallMuteVideo));
    Row(kPhone, L"MuteVideo", Number(o.MuteVideo));
    Row(kPhone, L"ViewMode", Number(o.ViewMode));
    Row(kPhone, L"PicFileName", Text(o.PicFileName));
    // Comes in the same record as the rows above but is looked up under another key, as is
    // ColorKey in the next record.
    Row(kRotation, L"Angle", Number(o.Angle));

    PhoneSettings p = {};
    lib.get<void(WINAPI*)(PhoneSettings*)>("GetPhoneSettings")(&p);
    Row(kPhone, L"PartnerMaleIconPath", Text(p.PartnerMaleIconPath));
    Row(kPhone, L"PartnerFemaleIconPath", Text(p.PartnerFemaleIconPath));
    Row(kPhone, L"WaitingTone", Text(p.WaitingTone));
    Row(kDirectShow, L"ColorKey", Number(p.ColorKey));
    Row(kPhone, L"bShowHideAccum", Number(p.bShowHideAccum));
    Row(kPhone, L"SetConferenceInvalidate", Number(p.SetConferenceInvalidate));
    Row(kPhone, L"bSupport3rdCall", Number(p.bSupport3rdCall));
    Row(kPhone, L"CallWaitingMsg", Number(p.CallWaitingMsg));

    PDPSettings pdp = {};
    lib.get<void(WINAPI*)(PDPSettings*)>("GetPDPSettings")(&pdp);
    Row(kPhone, L"CheckConnection", Number(pdp.CheckConnection));
    Row(kPhone, L"ShowPDPMsg", Number(pdp.ShowPDPMsg));
    VideoCFSettings cf = {};
    lib.get<void(WINAPI*)(VideoCFSettings*)>("GetVideoCFSettings")(&cf);
    Row(kPhone, L"SupportCF", Number(cf.SupportCF));
    Row(kPhone, L"QueryVideoCFAsInit", Number(cf.QueryVideoCFAsInit));

    // Fits exports that take nothing and return 32 bits. Those declared BOOL, such as
    // GetMultiLineSettings, are called as DWORD, which has the same size.
    auto dword = [&](const char* name) { return Number(lib.get<DWORD(WINAPI*)()>(name)()); };
    Row(kPhone, L"BrightnessPos", dword("fnGetBrightnessPos"));
    Row(kPhone, L"SupportMultiLine", dword("GetMultiLineSettings"));
    Row(kPhone, L"SupportPumpkey", dword("GetPumpkeySettings"));
    Row(kPhone, L"VTCallSession", dword("GetCallSession"));
    // The export is given no buffer size; 131 characters is the least that ringmos.h asks for.
    wchar_t ringtone[131] = {};
    lib.get<void(WINAPI*)(wchar_t*)>("GetLine2Ringtone")(ringtone);
    Row(kPhone, L"MultiLine2Ringtone", Text(ringtone));
    BOOL sim = FALSE;
    // One call answers two rows: the result is the forwarding status, and sim is filled in through
    // the pointer. It has to run before either row is printed.
    const BOOL forwarding = lib.get<BOOL(WINAPI*)(BOOL*)>("GetVideoCallForwardingStatus")(&sim);
    Row(kPhoneState, L"status", std::wstring(sim ? L"SIM ready" : L"SIM not ready"));
    Row(kPhone, L"callforwarding", Number(forwarding));
    Row(kRil, L"CFU_state", dword("GetCFUSettings"));
    // Read straight from the registry, so a missing value shows a dash and not a default of the
    // library.
    Row(kRil, L"ALSService", RawDword(kRil, L"ALSService"));
    Row(kRil, L"RingingAddressId", dword("GetIncomingCallLine"));
    // The result of IsPowerLow is listed against the value DisableCamera.
    Row(kVpd, L"DisableCamera", dword("IsPowerLow"));
    DWORD csd = 0;
    // Hands its value back through a pointer, so the dword helper does not fit it.
    lib.get<void(WINAPI*)(DWORD*)>("GetCSDValue")(&csd);
    Row(kExtend, L"CSDISDNEnable", Number(csd));
    // Read by the options sheet and the forwarding windows, not by an export of their own.
    Row(kPhone, L"bDBMUI", RawDword(kPhone, L"bDBMUI"));
    Row(kLargeBtn, L"DialerMode", RawDword(kLargeBtn, L"DialerMode"));
    Row(kLargeBtn, L"LargeMode", RawDword(kLargeBtn, L"LargeMode"));
    // Only the presence of these four is shown: a readable value prints as the fixed text
    // (number), whatever it holds.
    for (const wchar_t* name : {L"stAllCall", L"stNoAns", L"stUnavailiable", L"stbusy"})
        Row(kCache, name, RawDword(kCache, name) == L"-" ? L"-" : L"(number)");
    return kExitSuccess;
}
