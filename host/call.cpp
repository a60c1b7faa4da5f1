// call NAME [ARGS]: calls one export and prints its result and output records. The whole
// command line is read before the library is loaded: a line the host cannot read calls nothing.
#include "arguments.h"
#include "commands.h"
#include "library.h"
#include "output.h"

#include "corestub.h"

#include <climits>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace {

using D = DWORD;
using B = BOOL;

// The range of an argument's type.
struct Range {
    // Both ends are inclusive. long long holds the top of a DWORD as well as the negative end of a
    // BOOL.
    long long min, max;
};
constexpr Range kDword = {0, 0xFFFFFFFFll};
// BOOL is a plain int on Windows, so numbers other than 0 and 1 are let through to the export.
constexpr Range kBool = {INT_MIN, INT_MAX};
constexpr Range kByte = {0, 255};

// The VTOptSetting fields that SetVTOptSetting FIELD=VALUE sets; the rest come from the
// stored record.
struct Field {
    const wchar_t* name;
    // Tells ReadAssignment how to check the value and Apply which type to write at offset. It has
    // to match the member's real type, because Apply casts on its word alone.
    enum Kind { kFlag, kNumber, kPath } kind;
    size_t offset;
};
// Angle is printed by PrintVTOpt but has no row here, so an assignment to it is refused as an
// unknown field.
constexpr Field kFields[] = {
    {L"bShowCallTime", Field::kFlag, offsetof(VTOptSetting, bShowCallTime)},
    {L"bShowPhoneNum_Name", Field::kFlag, offsetof(VTOptSetting, bShowPhoneNum_Name)},
    {L"bMirrorCamera", Field::kFlag, offsetof(VTOptSetting, bMirrorCamera)},
    {L"bAcceptVideoCallMuteVideo", Field::kFlag, offsetof(VTOptSetting, bAcceptVideoCallMuteVideo)},
    {L"bMakeVideoCallMuteVideo", Field::kFlag, offsetof(VTOptSetting, bMakeVideoCallMuteVideo)},
    {L"MuteVideo", Field::kNumber, offsetof(VTOptSetting, MuteVideo)},
    {L"ViewMode", Field::kNumber, offsetof(VTOptSetting, ViewMode)},
    {L"PicFileName", Field::kPath, offsetof(VTOptSetting, PicFileName)},
};

// One accepted FIELD=VALUE. number is filled for flags and numbers, text for paths; field points
// into kFields, which lasts as long as the program.
struct Assignment {
    const Field* field;
    long long number;
    std::wstring text;
};

// What the command line asked for, read in full before anything is called.
struct Request {
    long long number = 0;
    // Kept in command-line order and applied in that order, so when a field is given twice the
    // later value wins.
    std::vector<Assignment> assignments;
};

// Declared ahead because Runner takes an Export and Export holds a Runner.
struct Export;
using Runner = int (*)(const Library& lib, const Export& e, const Request& request);

// One row of the call table: takes, range and fallback steer ReadRequest, run makes the call, and
// the strings serve usage, refusals and help. A new export of a known shape needs only a row.
struct Export {
    const wchar_t* name;
    enum Takes { kNothing, kNumber, kOptionalNumber, kAssignments } takes;
    const wchar_t* argument; // the parameter's name, refusals use it
    const wchar_t* synopsis; // the arguments as usage shows them
    Range range;
    // Used as it stands, without the range check, so it may lie outside range to mean that no
    // number was given.
    long long fallback; // for an optional number
    Runner run;
    const wchar_t* note; // for --help, or empty
};

// Copies the name character by character, which is right only for ASCII names such as those in
// kExports. F must be the export's exact signature and calling convention, as the compiler cannot
// compare it with the DLL.
template <typename F> F Entry(const Library& lib, const wchar_t* name) {
    const std::string narrow(name, name + wcslen(name));
    return lib.get<F>(narrow.c_str());
}

void PrintVTOpt(const VTOptSetting& s) {
    Out(L"bShowCallTime=%d\nbShowPhoneNum_Name=%d\nbMirrorCamera=%d\n"
        L"bAcceptVideoCallMuteVideo=%d\nbMakeVideoCallMuteVideo=%d\nMuteVideo=%lu\n"
        L"ViewMode=%lu\nPicFileName=\"%ls\"\nAngle=%lu\n",
        s.bShowCallTime, s.bShowPhoneNum_Name, s.bMirrorCamera, s.bAcceptVideoCallMuteVideo,
        s.bMakeVideoCallMuteVideo, s.MuteVideo, s.ViewMode, s.PicFileName, s.Angle);
}

// Writes one assignment at its member's offset. The checks were made in ReadAssignment, so an
// Assignment built elsewhere must meet the same ranges and path length.
void Apply(VTOptSetting& s, const Assignment& a) {
    BYTE* field = reinterpret_cast<BYTE*>(&s) + a.field->offset;
    switch (a.field->kind) {
    case Field::kFlag:
        *reinterpret_cast<BOOL*>(field) = static_cast<BOOL>(a.number);
        break;
    case Field::kNumber:
        *reinterpret_cast<DWORD*>(field) = static_cast<DWORD>(a.number);
        break;
    case Field::kPath:
        // wcscpy has no bound of its own; ReadAssignment has already refused a text of
        // RINGMOS_PATH_CHARS characters or more.
        wcscpy(reinterpret_cast<WCHAR*>(field), a.text.c_str());
        break;
    }
}

// Serves both GetVTOptSetting and SetVTOptSetting. The setter takes a whole record, so the stored
// one is read first and the assignments laid over it; otherwise fields not named would be written
// as zero. With no assignments the record is written back as it was read.
int RunVTOpt(const Library& lib, const Export& e, const Request& request) {
    VTOptSetting s = {};
    Entry<void(WINAPI*)(VTOptSetting*)>(lib, L"GetVTOptSetting")(&s);
    if (e.takes == Export::kAssignments) {
        for (const Assignment& a : request.assignments)
            Apply(s, a);
        Entry<void(WINAPI*)(const VTOptSetting*)>(lib, e.name)(&s);
    }
    // After a set, this shows the record handed to the export, not one read back from the library.
    PrintVTOpt(s);
    return kExitSuccess;
}

int RunPhoneSettings(const Library& lib, const Export& e, const Request&) {
    // Zeroed first, so a field the export leaves alone prints as 0 or an empty string instead of
    // stack contents. The other runners clear their output records and variables for the same
    // reason.
    PhoneSettings p = {};
    Entry<void(WINAPI*)(PhoneSettings*)>(lib, e.name)(&p);
    Out(L"PartnerMaleIconPath=\"%ls\"\nPartnerFemaleIconPath=\"%ls\"\n"
        L"WaitingTone=\"%ls\"\nColorKey=0x%08lX\nbShowHideAccum=%d\n"
        L"SetConferenceInvalidate=%d\nbSupport3rdCall=%d\nCallWaitingMsg=%lu\n",
        p.PartnerMaleIconPath, p.PartnerFemaleIconPath, p.WaitingTone, p.ColorKey, p.bShowHideAccum,
        p.SetConferenceInvalidate, p.bSupport3rdCall, p.CallWaitingMsg);
    return kExitSuccess;
}

int RunPDPSettings(const Library& lib, const Export& e, const Request&) {
    PDPSettings p = {};
    Entry<void(WINAPI*)(PDPSettings*)>(lib, e.name)(&p);
    Out(L"CheckConnection=%d\nShowPDPMsg=%d\n", p.CheckConnection, p.ShowPDPMsg);
    return kExitSuccess;
}

int RunVideoCFSettings(const Library& lib, const Export& e, const Request&) {
    VideoCFSettings v = {};
    Entry<void(WINAPI*)(VideoCFSettings*)>(lib, e.name)(&v);
    Out(L"SupportCF=%d\nQueryVideoCFAsInit=%d\n", v.SupportCF, v.QueryVideoCFAsInit);
    return kExitSuccess;
}

int RunForwardingStatus(const Library& lib, const Export& e, const Request&) {
    B sim = FALSE;
    // The export answers twice, by its return value and through the pointer, and both are printed.
    const B on = Entry<B(WINAPI*)(B*)>(lib, e.name)(&sim);
    Out(L"result=%d\nsimReady=%d\n", on, sim);
    return kExitSuccess;
}

int RunCSDValue(const Library& lib, const Export& e, const Request&) {
    D v = 0;
    Entry<void(WINAPI*)(D*)>(lib, e.name)(&v);
    Out(L"value=%lu (0x%08lX)\n", v, v);
    return kExitSuccess;
}

int RunRingtone(const Library& lib, const Export& e, const Request&) {
    // Only the address is passed, without a size, so the array must have room for the longest text
    // the export writes, terminator included.
    wchar_t text[131] = {};
    Entry<void(WINAPI*)(wchar_t*)>(lib, e.name)(text);
    Out(L"text=\"%ls\"\n", text);
    return kExitSuccess;
}

int RunBattery(const Library& lib, const Export& e, const Request&) {
    D percent = 0, flags = 0;
    Entry<void(WINAPI*)(D*, D*)>(lib, e.name)(&percent, &flags);
    Out(L"percent=%lu\nflags=0x%02lX\n", percent, flags);
    return kExitSuccess;
}

// Shared by the three exports that take a maximum age. The number was checked against kDword, so
// the cast loses nothing.
int RunRegistered(const Library& lib, const Export& e, const Request& request) {
    D callNow = 0;
    const B r = Entry<B(WINAPI*)(D, D*)>(lib, e.name)(static_cast<D>(request.number), &callNow);
    Out(L"result=%d\ncallNow=%lu\n", r, callNow);
    return kExitSuccess;
}

void PrintLedLog() {
    CoreStubLedEntry entries[64];
    const UINT n = CoreStub_LedLog(entries, 64);
    // n is tested against the array size as well, so a count above 64 cannot lead the loop past
    // the entries.
    for (UINT i = 0; i < n && i < 64; ++i)
        Out(L"led %5lu ms command 0x%08lX\n", entries[i].timeMs, entries[i].words[0]);
}

// Holds the LED on for the requested time, turns it off, and only then prints the log, so that
// what both calls sent to the driver can appear in it.
int RunLed(const Library& lib, const Export& e, const Request& request) {
    Entry<void(WINAPI*)()>(lib, e.name)();
    Sleep(static_cast<DWORD>(request.number)); // the blink stops with the host
    Entry<void(WINAPI*)()>(lib, L"TurnOffLED")();
    PrintLedLog();
    return kExitSuccess;
}

// Prints the one message of interest and passes everything on to the default handling, which
// window creation depends on. The casts make the arguments fit the 32-bit formats on a 64-bit
// build too.
LRESULT CALLBACK NoticeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 250)
        Out(L"message %u wParam %u lParam %ld\n", message, static_cast<UINT>(wParam),
            static_cast<long>(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunAvoidSystemIdle(const Library& lib, const Export& e, const Request& request) {
    // A window of our own takes the low-battery notice, as the phone application's would.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NoticeProc;
    wc.lpszClassName = L"ringmos_host_notice";
    // The result needs no test of its own: without the class, CreateWindowW fails and the check
    // below reports it.
    RegisterClassW(&wc);
    // HWND_MESSAGE makes a message-only window, which is never shown and gets no broadcasts. This
    // function pumps no messages, so NoticeProc is reached by messages sent to the window during
    // the call.
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                              nullptr);
    if (hwnd == nullptr) {
        Err(L"ringmos_host: no window for the low-battery notice (%lu)\n", GetLastError());
        return kExitNoCall;
    }
    // The fallback is -1, so without PERCENT the emulated battery stays as it is. A given percent
    // was held to 0 to 255 and always passes this test, 0 included.
    if (request.number >= 0)
        CoreStub_SetBattery(static_cast<BYTE>(request.number), 0, 100, 0, FALSE);
    // The count is read on both sides of the call and the difference printed, so resets made
    // earlier are left out.
    const LONG before = CoreStub_IdleResetCount();
    // The parameters are those of a Windows timer procedure. The export is called directly, with
    // timer id 1 and time 0, and no timer is set.
    Entry<void(WINAPI*)(HWND, UINT, UINT_PTR, D)>(lib, e.name)(hwnd, WM_TIMER, 1, 0);
    Out(L"idle timer resets=%ld\n", CoreStub_IdleResetCount() - before);
    DestroyWindow(hwnd);
    return kExitSuccess;
}

int RunCreateVTOpt(const Library& lib, const Export& e, const Request&) {
    // A null window handle is passed, so the call is made without a parent.
    Out(L"result=%d\n", Entry<int(WINAPI*)(HWND)>(lib, e.name)(nullptr));
    return kExitSuccess;
}

// The plain shapes: no argument or one DWORD or BOOL, a DWORD or BOOL result or none.
int RunVoid(const Library& lib, const Export& e, const Request&) {
    Entry<void(WINAPI*)()>(lib, e.name)();
    return kExitSuccess;
}

int RunResult(const Library& lib, const Export& e, const Request&) {
    // Exports returning BOOL come through here as well and print as unsigned: TRUE shows as 1, and
    // -1 would show as 4294967295.
    Out(L"result=%lu\n", Entry<D(WINAPI*)()>(lib, e.name)());
    return kExitSuccess;
}

int RunDword(const Library& lib, const Export& e, const Request& request) {
    Entry<void(WINAPI*)(D)>(lib, e.name)(static_cast<D>(request.number));
    return kExitSuccess;
}

int RunBool(const Library& lib, const Export& e, const Request& request) {
    // The number is not reduced to 0 or 1, so 2 on the command line reaches the export as 2.
    Entry<void(WINAPI*)(B)>(lib, e.name)(static_cast<B>(request.number));
    return kExitSuccess;
}

// Fills the range of rows that read no number; ReadRequest returns before looking at it for them.
constexpr Range kNone = {0, 0};

// An export that takes nothing from the command line.
constexpr Export Plain(const wchar_t* name, Runner run) {
    // The texts are empty, not null, because RunCall and PrintCallExports look at their first
    // character.
    return {name, Export::kNothing, L"", L"", kNone, 0, run, L""};
}

// An export that takes one number, which the command line must give.
constexpr Export Number(const wchar_t* name, const wchar_t* argument, const wchar_t* synopsis,
                        Range range, Runner run) {
    return {name, Export::kNumber, argument, synopsis, range, 0, run, L""};
}

// The names are matched exactly and looked up in the DLL as written, and help lists them in this
// order. The note of SetVTOptSetting repeats the names in kFields, so a change there belongs here
// too.
const Export kExports[] = {
    {L"AvoidSystemIdle", Export::kOptionalNumber, L"percent", L"[PERCENT]", kByte, -1,
     RunAvoidSystemIdle, L"with the emulated battery at PERCENT first"},
    Plain(L"CreateVTOpt", RunCreateVTOpt),
    Plain(L"DeleteSBMIntKeyValue", RunVoid),
    Plain(L"DeleteVTKeyValue", RunVoid),
    Plain(L"GetBattery", RunBattery),
    Plain(L"GetCFUSettings", RunResult),
    Plain(L"GetCSDValue", RunCSDValue),
    Plain(L"GetCallSession", RunResult),
    Plain(L"GetIncomingCallLine", RunResult),
    Plain(L"GetLine2Ringtone", RunRingtone),
    Plain(L"GetMultiLineSettings", RunResult),
    Plain(L"GetPDPSettings", RunPDPSettings),
    Plain(L"GetPhoneSettings", RunPhoneSettings),
    Plain(L"GetPumpkeySettings", RunResult),
    Plain(L"GetSimStatus", RunResult),
    Plain(L"GetVTOptSetting", RunVTOpt),
    Plain(L"GetVideoCFSettings", RunVideoCFSettings),
    Plain(L"GetVideoCallForwardingStatus", RunForwardingStatus),
    Plain(L"IsPowerLow", RunResult),
    Number(L"IsSBMIntRegistered", L"maxAge", L"MAX_AGE_MS", kDword, RunRegistered),
    Number(L"IsVTRegistered", L"maxAge", L"MAX_AGE_MS", kDword, RunRegistered),
    Number(L"IsVTRegisteredEx", L"maxAge", L"MAX_AGE_MS", kDword, RunRegistered),
    Number(L"SBMIntRegister", L"callNow", L"CALL_NOW", kDword, RunDword),
    Number(L"SetCSDValue", L"value", L"VALUE", kDword, RunDword),
    Number(L"SetCallSession", L"value", L"VALUE", kDword, RunDword),
    Number(L"SetOrientation", L"value", L"VALUE", kDword, RunDword),
    {L"SetVTOptSetting", Export::kAssignments, L"", L"[FIELD=VALUE]...", kNone, 0, RunVTOpt,
     L"starting from the stored record; FIELD is bShowCallTime, bShowPhoneNum_Name,\n"
     L"      bMirrorCamera, bAcceptVideoCallMuteVideo, bMakeVideoCallMuteVideo, MuteVideo,\n"
     L"      ViewMode or PicFileName"},
    Number(L"SetVideoCallForwardingStatus", L"on", L"ON", kBool, RunBool),
    Plain(L"TurnOffLED", RunVoid),
    {L"TurnOnLED", Export::kOptionalNumber, L"milliseconds", L"[MS]", kDword, 1300, RunLed,
     L"blinks for MS milliseconds (1300), then TurnOffLED; prints the LED driver's log"},
    Number(L"VTRegister", L"callNow", L"CALL_NOW", kDword, RunDword),
    Plain(L"fnGetBrightnessPos", RunResult),
    Number(L"fnSetBrightnessPos", L"position", L"POSITION", kDword, RunDword),
};
// Counts rows only: a row added or dropped stops the build until the number is changed, but a
// misspelt name still compiles.
static_assert(std::size(kExports) == 33, "call reaches every export of the library");

// The comparison is case-sensitive. The pointer returned leads into the static table and stays
// valid for the whole run.
const Export* FindExport(const wchar_t* name) {
    for (const Export& e : kExports) {
        if (wcscmp(e.name, name) == 0)
            return &e;
    }
    return nullptr;
}

bool ReadAssignment(const wchar_t* usage, const wchar_t* text, Assignment& out) {
    // Splits at the first equals sign, so PicFileName=a=b sets the path to a=b.
    const wchar_t* eq = wcschr(text, L'=');
    if (eq == nullptr) {
        Refuse(usage, L"\"%ls\" is not FIELD=VALUE", text);
        return false;
    }
    const std::wstring name(text, eq);
    const wchar_t* value = eq + 1;
    for (const Field& f : kFields) {
        if (name != f.name)
            continue;
        // Points into kFields, not at a copy, so it outlives this loop. It is set before the value
        // is checked, and the caller drops the whole assignment on a refusal.
        out.field = &f;
        switch (f.kind) {
        case Field::kFlag:
            return ReadInteger(usage, f.name, value, kBool.min, kBool.max, out.number);
        case Field::kNumber:
            return ReadInteger(usage, f.name, value, kDword.min, kDword.max, out.number);
        case Field::kPath:
            // Equality is refused too, because the terminator needs the last place. An empty path
            // is accepted, whereas an empty flag or number is refused by ReadInteger.
            if (wcslen(value) >= RINGMOS_PATH_CHARS) {
                Refuse(usage, L"%ls is longer than %d characters", f.name, RINGMOS_PATH_CHARS - 1);
                return false;
            }
            out.text = value;
            return true;
        }
    }
    Refuse(usage, L"VTOptSetting has no field \"%ls\"", name.c_str());
    return false;
}

// Reads the export's arguments; false when a refusal was written.
bool ReadRequest(const Export& e, const wchar_t* usage, int count, wchar_t** args,
                 Request& request) {
    // Any number of assignments is accepted, none included. The first bad one ends the reading,
    // and since nothing has been called yet, no part of the line takes effect.
    if (e.takes == Export::kAssignments) {
        for (int i = 0; i < count; ++i) {
            Assignment a{};
            if (!ReadAssignment(usage, args[i], a))
                return false;
            request.assignments.push_back(a);
        }
        return true;
    }
    const int most = e.takes == Export::kNothing ? 0 : 1;
    if (count > most) {
        // args[most] is the first argument too many: the first one for an export that takes
        // nothing, the second for one that takes a number.
        Refuse(usage, L"unexpected argument \"%ls\"", args[most]);
        return false;
    }
    if (count == 0) {
        if (e.takes == Export::kNumber) {
            Refuse(usage, L"%ls is missing", e.argument);
            return false;
        }
        // Also reached by exports that take nothing; their fallback is 0 and their runners do not
        // read it.
        request.number = e.fallback;
        return true;
    }
    return ReadInteger(usage, e.argument, args[0], e.range.min, e.range.max, request.number);
}

} // namespace

void PrintCallExports() {
    Out(L"NAME and ARGS:\n");
    for (const Export& e : kExports) {
        // The longest names, such as GetVideoCallForwardingStatus, have 28 characters, so a width
        // of 29 keeps the synopsis column aligned.
        Out(L"  %-29ls %ls\n", e.name, e.synopsis);
        if (e.note[0] != L'\0')
            Out(L"      %ls\n", e.note);
    }
}

int RunCall(const HostCommand& command, int argc, wchar_t** argv) {
    // argv[1] names the export and its own arguments start at argv[2], hence the argc - 2 below.
    if (argc < 2)
        return Refuse(command.usage, L"which export? (call --help lists them)");
    const Export* e = FindExport(argv[1]);
    if (e == nullptr)
        return Refuse(command.usage, L"the library has no export \"%ls\" (call --help lists them)",
                      argv[1]);
    // From here on, refusals show the usage of this export alone, for example call IsVTRegistered
    // MAX_AGE_MS, instead of the general line of the command.
    std::wstring usage = std::wstring(L"call ") + e->name;
    if (e->synopsis[0] != L'\0')
        usage += std::wstring(L" ") + e->synopsis;
    Request request;
    if (!ReadRequest(*e, usage.c_str(), argc - 2, argv + 2, request))
        return kExitUsage;
    // A local that lives past the return expression, so the library object is still there while
    // the runner calls through the addresses it got from it.
    Library lib;
    if (!lib) {
        Err(L"ringmos_host: ringmos.dll cannot be loaded (%lu)\n", GetLastError());
        return kExitNoCall;
    }
    // The exit code comes from the runner and says whether the call was made; what the export
    // answered is only printed.
    return e->run(lib, *e, request);
}
