// call NAME [ARGS]: calls one export and prints its result and output records.
#include "commands.h"
#include "output.h"
#include "library.h"

#include "coredll.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

DWORD Arg(int argc, wchar_t** argv, int i, DWORD fallback = 0) {
    return i < argc ? static_cast<DWORD>(wcstoul(argv[i], nullptr, 0)) : fallback;
}

void PrintVTOpt(const VTOptSetting& s) {
    Out(L"bShowCallTime=%d\nbShowPhoneNum_Name=%d\nbMirrorCamera=%d\n"
        L"bAcceptVideoCallMuteVideo=%d\nbMakeVideoCallMuteVideo=%d\nMuteVideo=%lu\n"
        L"ViewMode=%lu\nPicFileName=\"%ls\"\nAngle=%lu\n",
        s.bShowCallTime, s.bShowPhoneNum_Name, s.bMirrorCamera, s.bAcceptVideoCallMuteVideo,
        s.bMakeVideoCallMuteVideo, s.MuteVideo, s.ViewMode, s.PicFileName, s.Angle);
}

// SetVTOptSetting FIELD=VALUE...: starts from the stored record.
bool ApplyField(VTOptSetting& s, const wchar_t* assignment) {
    const wchar_t* eq = wcschr(assignment, L'=');
    if (eq == nullptr)
        return false;
    const std::wstring name(assignment, eq);
    const wchar_t* value = eq + 1;
    if (name == L"PicFileName") {
        wcsncpy(s.PicFileName, value, RINGMOS_PATH_CHARS - 1);
        s.PicFileName[RINGMOS_PATH_CHARS - 1] = L'\0';
        return true;
    }
    const struct {
        const wchar_t* name;
        DWORD* field;
    } fields[] = {
        {L"bShowCallTime", reinterpret_cast<DWORD*>(&s.bShowCallTime)},
        {L"bShowPhoneNum_Name", reinterpret_cast<DWORD*>(&s.bShowPhoneNum_Name)},
        {L"bMirrorCamera", reinterpret_cast<DWORD*>(&s.bMirrorCamera)},
        {L"bAcceptVideoCallMuteVideo", reinterpret_cast<DWORD*>(&s.bAcceptVideoCallMuteVideo)},
        {L"bMakeVideoCallMuteVideo", reinterpret_cast<DWORD*>(&s.bMakeVideoCallMuteVideo)},
        {L"MuteVideo", &s.MuteVideo},
        {L"ViewMode", &s.ViewMode},
    };
    for (const auto& f : fields) {
        if (name == f.name) {
            *f.field = static_cast<DWORD>(wcstoul(value, nullptr, 0));
            return true;
        }
    }
    return false;
}

void PrintLedLog() {
    CoreStubLedEntry entries[64];
    const UINT n = CoreStub_LedLog(entries, 64);
    for (UINT i = 0; i < n && i < 64; ++i)
        Out(L"led %5lu ms command 0x%08lX\n", entries[i].timeMs, entries[i].words[0]);
}

LRESULT CALLBACK NoticeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 250)
        Out(L"message %u wParam %u lParam %ld\n", message, static_cast<UINT>(wParam),
            static_cast<long>(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int CallExport(const Library& lib, const std::wstring& name, int argc, wchar_t** argv) {
    using D = DWORD;
    using B = BOOL;
#define FN(type, n) lib.get<type>(#n)
    if (name == L"GetVTOptSetting" || name == L"SetVTOptSetting") {
        VTOptSetting s = {};
        FN(void(WINAPI*)(VTOptSetting*), GetVTOptSetting)(&s);
        if (name == L"SetVTOptSetting") {
            for (int i = 1; i < argc; ++i) {
                if (!ApplyField(s, argv[i])) {
                    Err(L"unknown field assignment: %ls\n", argv[i]);
                    return 2;
                }
            }
            FN(void(WINAPI*)(const VTOptSetting*), SetVTOptSetting)(&s);
        }
        PrintVTOpt(s);
    } else if (name == L"GetPhoneSettings") {
        PhoneSettings p = {};
        FN(void(WINAPI*)(PhoneSettings*), GetPhoneSettings)(&p);
        Out(L"PartnerMaleIconPath=\"%ls\"\nPartnerFemaleIconPath=\"%ls\"\n"
            L"WaitingTone=\"%ls\"\nColorKey=0x%08lX\nbShowHideAccum=%d\n"
            L"SetConferenceInvalidate=%d\nbSupport3rdCall=%d\nCallWaitingMsg=%lu\n",
            p.PartnerMaleIconPath, p.PartnerFemaleIconPath, p.WaitingTone, p.ColorKey,
            p.bShowHideAccum, p.SetConferenceInvalidate, p.bSupport3rdCall, p.CallWaitingMsg);
    } else if (name == L"GetPDPSettings") {
        PDPSettings p = {};
        FN(void(WINAPI*)(PDPSettings*), GetPDPSettings)(&p);
        Out(L"CheckConnection=%d\nShowPDPMsg=%d\n", p.CheckConnection, p.ShowPDPMsg);
    } else if (name == L"GetVideoCFSettings") {
        VideoCFSettings v = {};
        FN(void(WINAPI*)(VideoCFSettings*), GetVideoCFSettings)(&v);
        Out(L"SupportCF=%d\nQueryVideoCFAsInit=%d\n", v.SupportCF, v.QueryVideoCFAsInit);
    } else if (name == L"GetVideoCallForwardingStatus") {
        B sim = FALSE;
        const B on = FN(B(WINAPI*)(B*), GetVideoCallForwardingStatus)(&sim);
        Out(L"result=%d\nsimReady=%d\n", on, sim);
    } else if (name == L"GetCSDValue") {
        D v = 0;
        FN(void(WINAPI*)(D*), GetCSDValue)(&v);
        Out(L"value=%lu (0x%08lX)\n", v, v);
    } else if (name == L"GetLine2Ringtone") {
        wchar_t text[131] = {};
        FN(void(WINAPI*)(wchar_t*), GetLine2Ringtone)(text);
        Out(L"text=\"%ls\"\n", text);
    } else if (name == L"GetBattery") {
        D percent = 0, flags = 0;
        FN(void(WINAPI*)(D*, D*), GetBattery)(&percent, &flags);
        Out(L"percent=%lu\nflags=0x%02lX\n", percent, flags);
    } else if (name == L"IsVTRegistered" || name == L"IsVTRegisteredEx" ||
               name == L"IsSBMIntRegistered") {
        const std::string narrow(name.begin(), name.end());
        D callNow = 0;
        const B r = lib.get<B(WINAPI*)(D, D*)>(narrow.c_str())(Arg(argc, argv, 1), &callNow);
        Out(L"result=%d\ncallNow=%lu\n", r, callNow);
    } else if (name == L"TurnOnLED") {
        FN(void(WINAPI*)(), TurnOnLED)();
        Sleep(Arg(argc, argv, 1, 1300)); // the blink stops with the host
        FN(void(WINAPI*)(), TurnOffLED)();
        PrintLedLog();
    } else if (name == L"AvoidSystemIdle") {
        // A window of our own takes the low-battery notice, as the phone application's would.
        WNDCLASSW wc = {};
        wc.lpfnWndProc = NoticeProc;
        wc.lpszClassName = L"ringmos_host_notice";
        RegisterClassW(&wc);
        HWND hwnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
        if (argc > 1)
            CoreStub_SetBattery(static_cast<BYTE>(Arg(argc, argv, 1)), 0, 100, 0, FALSE);
        const LONG before = CoreStub_IdleResetCount();
        FN(void(WINAPI*)(HWND, UINT, UINT_PTR, D), AvoidSystemIdle)(hwnd, WM_TIMER, 1, 0);
        Out(L"idle timer resets=%ld\n", CoreStub_IdleResetCount() - before);
        DestroyWindow(hwnd);
    } else if (name == L"CreateVTOpt") {
        Out(L"result=%d\n", FN(int(WINAPI*)(HWND), CreateVTOpt)(nullptr));
    } else {
        // The plain shapes: no argument or one DWORD, a DWORD/BOOL result or none.
        const struct {
            const wchar_t* name;
            bool takesArg;
            bool returns;
        } plain[] = {
            {L"DeleteSBMIntKeyValue", false, false},
            {L"DeleteVTKeyValue", false, false},
            {L"GetCFUSettings", false, true},
            {L"GetCallSession", false, true},
            {L"GetIncomingCallLine", false, true},
            {L"GetMultiLineSettings", false, true},
            {L"GetPumpkeySettings", false, true},
            {L"GetSimStatus", false, true},
            {L"IsPowerLow", false, true},
            {L"SBMIntRegister", true, false},
            {L"SetCSDValue", true, false},
            {L"SetCallSession", true, false},
            {L"SetOrientation", true, false},
            {L"SetVideoCallForwardingStatus", true, false},
            {L"TurnOffLED", false, false},
            {L"VTRegister", true, false},
            {L"fnGetBrightnessPos", false, true},
            {L"fnSetBrightnessPos", true, false},
        };
        for (const auto& p : plain) {
            if (name != p.name)
                continue;
            const std::string narrow(name.begin(), name.end());
            D result = 0;
            if (p.takesArg)
                lib.get<void(WINAPI*)(D)>(narrow.c_str())(Arg(argc, argv, 1));
            else if (p.returns)
                result = lib.get<D(WINAPI*)()>(narrow.c_str())();
            else
                lib.get<void(WINAPI*)()>(narrow.c_str())();
            if (p.returns)
                Out(L"result=%lu\n", result);
            return 0;
        }
        Err(L"no export named %ls\n", name.c_str());
        return 2;
    }
#undef FN
    return 0;
}

} // namespace

int RunCall(int argc, wchar_t** argv) {
    if (argc < 2) {
        Err(L"usage: call NAME [ARGS]\n");
        return 2;
    }
    Library lib;
    if (!lib) {
        Err(L"ringmos.dll cannot be loaded (%lu)\n", GetLastError());
        return 1;
    }
    return CallExport(lib, argv[1], argc - 1, argv + 1);
}
