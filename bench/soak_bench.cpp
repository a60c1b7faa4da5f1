// What ringmos.dll holds after a day of use: the objects of each kind that it made and has not
// given back, and the process's private bytes, after a warm-up and after many cycles of each
// use the phone application makes of it.
//
//   soak_bench          the full cycles (100, 100, 50, 200 and 100,000)
//   soak_bench --short  a few cycles of each
//   either, then letters: only those scenarios (soak_bench --short ce)
//
// Exits non-zero when any object is left behind after the cycles, when a scenario cannot be
// driven, or when one hangs. Private bytes are printed, never judged: they are noisy.
#include "aygstub.h"
#include "bitmap_file.h"
#include "corestub.h"
#include "forwarding/record.h"
#include "import_patch.h"
#include "live_objects.h"
#include "platform/sheet_controls.h"
#include "process_figures.h"
#include "qexstub.h"
#include "registry_fixture.h"
#include "ringmos.h"
#include "ui_driver.h"

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>

using testing_support::Census;
using testing_support::ImportPatch;
using testing_support::kObjectKinds;
using testing_support::LiveObjects;
using testing_support::ObjectKind;

namespace {

constexpr wchar_t kLargeButtonKey[] = L"SoftWare\\QEX\\Ringmosaic\\LargeBtn";
constexpr wchar_t kLogo[] = L"C:\\windows\\QEXABOUTLOGO.BMP";
constexpr wchar_t kLargeLogo[] = L"C:\\windows\\QEXABOUTLOGO2.BMP";
const HKEY HKLM = HKEY_LOCAL_MACHINE;

HMODULE Library() {
    return GetModuleHandleW(L"ringmos.dll");
}

// ---------------------------------------------------------------------------------------------
// Driving

bool g_failed = false;

bool Fail(const char* what, int cycle) {
    std::printf("  cycle %d: %s\n", cycle, what);
    g_failed = true;
    return false;
}

void SetLargeButtonMode(bool on) {
    testing_support::SetDword(HKLM, kLargeButtonKey, L"DialerMode", 5);
    testing_support::SetDword(HKLM, kLargeButtonKey, L"LargeMode", on ? 12 : 11);
}

// The options sheet as the phone application opens it, on a thread whose windows are watched.
void RunSheet() {
    testing_support::WindowWatch watch;
    CreateVTOpt(nullptr);
}

int WINAPI TurnedMetrics(int index) {
    if (index == SM_CXSCREEN)
        return GetSystemMetrics(SM_CYSCREEN);
    if (index == SM_CYSCREEN)
        return GetSystemMetrics(SM_CXSCREEN);
    return GetSystemMetrics(index);
}

HWND PageAt(HWND sheet, int index) {
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, index, 0));
}

// The screen turns: the frame hears of it, and every page made so far lays itself out again.
void TellTurn(HWND sheet, int pages) {
    SendMessageW(sheet, WM_SETTINGCHANGE, 0x3002 /* SETTINGCHANGE_RESET */, 0);
    for (int p = 0; p < pages; ++p) {
        const HWND page = PageAt(sheet, p);
        RECT r = {};
        GetClientRect(page, &r);
        SendMessageW(page, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    }
}

// Opens the sheet, makes each page active, turns the screen there and back and closes the
// sheet; flipLargeMode changes the large-button mode while it is open.
bool OptionsSheetCycle(int cycle, bool flipLargeMode, bool largeNow) {
    uitest::UiThread ui(RunSheet);
    const HWND sheet = ui.waitForWindowWith(kSheetTabControlId);
    if (sheet == nullptr)
        return Fail("the options sheet did not open", cycle);
    const int pages = static_cast<int>(
        SendMessageW(GetDlgItem(sheet, kSheetTabControlId), TCM_GETITEMCOUNT, 0, 0));
    for (int p = 0; p < pages; ++p)
        SendMessageW(sheet, PSM_SETCURSEL, p, 0);
    if (PageAt(sheet, pages - 1) == nullptr)
        Fail("a page was not made", cycle);
    {
        ImportPatch turned(Library(), "USER32.dll", "GetSystemMetrics",
                           reinterpret_cast<void*>(&TurnedMetrics));
        if (!turned.active())
            Fail("the screen cannot be turned", cycle);
        TellTurn(sheet, pages);
    }
    TellTurn(sheet, pages);
    if (flipLargeMode)
        SetLargeButtonMode(!largeNow);
    PostMessageW(sheet, PSM_PRESSBUTTON, cycle % 2 == 0 ? PSBTN_CANCEL : PSBTN_OK, 0);
    if (!ui.wait())
        return Fail("the options sheet did not close", cycle);
    return true;
}

// Query answered, one number changed, update answered, forwarding page closed.
bool ForwardThroughServicesPage(HWND sheet, uitest::UiThread& ui, int cycle) {
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    const HWND list = uitest::Control(sheet, IDC_SERVICES_LIST);
    if (list == nullptr)
        return Fail("no services page", cycle);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    uitest::Press(GetParent(list), IDC_SERVICES_OPEN);
    const HWND forwarding = ui.waitForWindowWith(IDC_NOREPLY_LIST);
    if (forwarding == nullptr)
        return Fail("the query was not answered with the forwarding page", cycle);
    const std::wstring number = L"555" + std::to_wstring(cycle);
    uitest::Type(forwarding, IDC_CONDITION_NUMBER + cycle % 4, number.c_str());
    uitest::Done(forwarding);
    if (!ui.waitGone(forwarding))
        return Fail("the update was not answered", cycle);
    return true;
}

bool ForwardingCycle(int cycle) {
    uitest::UiThread ui(RunSheet);
    const HWND sheet = ui.waitForWindowWith(kSheetTabControlId);
    if (sheet == nullptr)
        return Fail("the options sheet did not open", cycle);
    const bool forwarded = ForwardThroughServicesPage(sheet, ui, cycle);
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    if (!ui.wait())
        return Fail("the options sheet did not close", cycle);
    return forwarded;
}

// A small deterministic generator: the same random points on every run.
unsigned g_seed = 12345;
unsigned Random(unsigned below) {
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 16) % below;
}

void SpinMicroseconds(unsigned us) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    do
        QueryPerformanceCounter(&now);
    while ((now.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart < us);
}

// Somewhere in a blink cycle of about 600 ms: at once, within its first commands, or later.
void WaitRandomPoint() {
    switch (Random(4)) {
    case 0:
        break;
    case 1:
        SpinMicroseconds(Random(2000));
        break;
    default:
        Sleep(1 + Random(650));
        break;
    }
}

bool LedCycle(int cycle) {
    TurnOnLED();
    WaitRandomPoint();
    if (cycle % 5 == 4) { // a restart while blinking
        TurnOnLED();
        WaitRandomPoint();
    }
    TurnOffLED();
    return true;
}

// Every export but the options sheet and the LED pair, which have scenarios of their own.
void (*const kSettingsCalls[])() = {
    [] { AvoidSystemIdle(nullptr, WM_TIMER, 1, 0); },
    [] { DeleteSBMIntKeyValue(); },
    [] { DeleteVTKeyValue(); },
    [] {
        DWORD percent = 0, flags = 0;
        GetBattery(&percent, &flags);
    },
    [] { GetCFUSettings(); },
    [] {
        DWORD v = 0;
        GetCSDValue(&v);
    },
    [] { GetCallSession(); },
    [] { GetIncomingCallLine(); },
    [] {
        wchar_t text[131];
        GetLine2Ringtone(text);
    },
    [] { GetMultiLineSettings(); },
    [] {
        PDPSettings p = {};
        GetPDPSettings(&p);
    },
    [] {
        PhoneSettings p = {};
        GetPhoneSettings(&p);
    },
    [] { GetPumpkeySettings(); },
    [] { GetSimStatus(); },
    [] {
        VTOptSetting s = {};
        GetVTOptSetting(&s);
    },
    [] {
        VideoCFSettings v = {};
        GetVideoCFSettings(&v);
    },
    [] {
        BOOL sim = FALSE;
        GetVideoCallForwardingStatus(&sim);
    },
    [] { IsPowerLow(); },
    [] {
        DWORD c = 0;
        IsSBMIntRegistered(60000, &c);
    },
    [] {
        DWORD c = 0;
        IsVTRegistered(60000, &c);
    },
    [] {
        DWORD c = 0;
        IsVTRegisteredEx(60000, &c);
    },
    [] { SBMIntRegister(1); },
    [] { SetCSDValue(1); },
    [] { SetCallSession(2); },
    [] { SetOrientation(90); },
    [] {
        const VTOptSetting s = {1, 0, 1, 1, 0, 2, 1, L"\\My Documents\\me.jpg", 0};
        SetVTOptSetting(&s);
    },
    [] { SetVideoCallForwardingStatus(TRUE); },
    [] { VTRegister(1); },
    [] { fnGetBrightnessPos(); },
    [] { fnSetBrightnessPos(3); },
};
constexpr int kSettingsExports = sizeof kSettingsCalls / sizeof kSettingsCalls[0];

bool SettingsCall(int cycle) {
    kSettingsCalls[cycle % kSettingsExports]();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Scenarios

struct Scenario {
    const char* name;
    int cycles;      // full run
    int shortCycles; // --short
    int warmUp;      // cycles before the first figures
    void (*prepare)();
    bool (*cycle)(int);
};

void PrepareSheet() {
    testing_support::WipeLibraryKeys();
    testing_support::SetDword(HKLM, testing_support::kPhoneKey, L"SupportCF", 1);
    QexStub_Reset();
    QexStub_SetDelay(5);
}

void PrepareLarge() {
    PrepareSheet();
    SetLargeButtonMode(true);
}

void PrepareLed() {
    testing_support::WipeLibraryKeys();
    CoreStub_SetLedPresent(TRUE);
}

int g_lastCycle = 0; // of the scenario running

// The mode changes between cycles; every tenth cycle and the last it also goes off while a
// sheet opened in large-button mode is open, so that the last sheet cannot undo what that
// leaves.
bool LargeCycle(int cycle) {
    const bool large = cycle % 2 == 0;
    SetLargeButtonMode(large);
    return OptionsSheetCycle(cycle, large && (cycle % 10 == 4 || cycle == g_lastCycle), large);
}

bool SheetCycle(int cycle) {
    return OptionsSheetCycle(cycle, false, false);
}

const Scenario kScenarios[] = {
    {"(a) options sheet", 100, 4, 1, PrepareSheet, SheetCycle},
    {"(b) large-button mode", 100, 6, 1, PrepareLarge, LargeCycle},
    {"(c) forwarding flow", 50, 3, 1, PrepareSheet, ForwardingCycle},
    {"(d) LED blinks", 200, 20, 2, PrepareLed, LedCycle},
    {"(e) settings calls", 100000, 5000, kSettingsExports, testing_support::WipeLibraryKeys,
     SettingsCall},
};

// What the stand-ins still hold for the library: logo bitmaps and LED driver handles.
struct StandIns {
    UINT bitmaps;
    LONG ledHandles;
};

StandIns StandInsNow() {
    return {AygStub_LiveBitmaps(), CoreStub_LedOpenHandles()};
}

// Column labels, in ObjectKind order.
constexpr const char* kColumns[kObjectKinds] = {"font", "pen",  "brush", "bmp", "icon",
                                                "gdi",  "DC",   "paint", "key", "file",
                                                "thrH", "thrR", "handl", "wnd"};

void PrintHeader() {
    std::printf("%-24s %-12s", "scenario", "after");
    for (const char* column : kColumns)
        std::printf(" %5s", column);
    std::printf(" | %5s %5s | %5s | %10s\n", "logo", "LED", "stray", "private KiB");
}

void PrintRow(const char* name, const char* after, const Census& c, const StandIns& s,
              SIZE_T privateBytes) {
    std::printf("%-24s %-12s", name, after);
    for (int k = 0; k < kObjectKinds; ++k)
        std::printf(" %5d", c.live[k]);
    std::printf(" | %5u %5ld | %5d | %10lu\n", s.bitmaps, s.ledHandles, c.totalStray(),
                static_cast<unsigned long>(privateBytes / 1024));
}

void PrintMade(const Census& c) {
    std::printf("%-24s %-12s", "", "made");
    for (int k = 0; k < kObjectKinds; ++k)
        std::printf(" %5d", c.made[k]);
    std::printf("\n");
}

// The stand-ins log every call for the tests; that memory is theirs, not the library's.
void ClearStandInLogs() {
    QexStub_ClearLog();
    CoreStub_LedClearLog();
}

bool RunScenario(LiveObjects& counter, testing_support::Watchdog& watchdog, const Scenario& s,
                 bool shortForm) {
    const int cycles = shortForm ? s.shortCycles : s.cycles;
    // A hang ends the run with the scenario's name rather than holding ctest.
    watchdog.arm(shortForm ? 120000 : 900000, s.name);
    g_lastCycle = s.warmUp + cycles - 1;
    s.prepare();
    counter.reset();
    bool driven = true;
    for (int i = 0; i < s.warmUp; ++i)
        driven = s.cycle(i) && driven;
    ClearStandInLogs();
    const Census warm = counter.census();
    const StandIns warmStandIns = StandInsNow();
    const SIZE_T warmBytes = testing_support::CommittedPrivateBytes();
    const SIZE_T warmHeap = testing_support::HeapBytesInUse();
    for (int i = 0; i < cycles; ++i) {
        driven = s.cycle(s.warmUp + i) && driven;
        ClearStandInLogs();
    }
    const Census after = counter.census();
    const StandIns afterStandIns = StandInsNow();
    const SIZE_T afterBytes = testing_support::CommittedPrivateBytes();
    const SIZE_T afterHeap = testing_support::HeapBytesInUse();
    watchdog.disarm();

    PrintRow(s.name, "warm-up", warm, warmStandIns, warmBytes);
    char label[32];
    std::snprintf(label, sizeof label, "%d cycles", cycles);
    PrintRow("", label, after, afterStandIns, afterBytes);
    PrintMade(after);
    const long long growth = static_cast<long long>(afterBytes) - static_cast<long long>(warmBytes);
    const long long heap = static_cast<long long>(afterHeap) - static_cast<long long>(warmHeap);
    std::printf("%-24s private bytes %+lld KiB over the cycles (%+.0f bytes a cycle), heap blocks "
                "in use %+lld bytes (%+.1f a cycle)\n\n",
                "", growth / 1024, static_cast<double>(growth) / cycles, heap,
                static_cast<double>(heap) / cycles);

    const bool clean =
        after.totalLive() == 0 && afterStandIns.bitmaps == 0 && afterStandIns.ledHandles == 0;
    int made = 0;
    for (int v : after.made)
        made += v;
    if (!clean)
        std::printf("  %s: objects left behind\n\n", s.name);
    if (made == 0)
        std::printf("  %s: nothing was counted\n\n", s.name);
    return driven && clean && made > 0;
}

} // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    const bool shortForm = argc > 1 && std::strcmp(argv[1], "--short") == 0;
    const char* only = argc > 1 + (shortForm ? 1 : 0) ? argv[1 + (shortForm ? 1 : 0)] : nullptr;
    if (Library() == nullptr || uitest::RingmosModule() != Library()) {
        std::printf("soak_bench: ringmos.dll is not loaded\n");
        return 2;
    }
    testing_support::Watchdog watchdog;
    // The handset's \Windows is C:\windows here; both logos exist, so both are made.
    SetCurrentDirectoryW(L"C:\\");
    if (!testing_support::WriteBitmapFile(kLogo, 60, 20) ||
        !testing_support::WriteBitmapFile(kLargeLogo, 109, 41)) {
        std::printf("soak_bench: cannot write the logo files\n");
        return 2;
    }

    LiveObjects counter(Library());
    std::printf("Soak: objects ringmos.dll made and still holds, by kind, after a warm-up and "
                "after the cycles\n(screen %dx%d; counted through its imports:",
                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    for (const char* name : counter.counted())
        std::printf(" %s", name);
    std::printf(")\n\n");
    PrintHeader();
    bool ok = true;
    for (const Scenario& s : kScenarios) {
        if (only == nullptr || std::strchr(only, s.name[1]) != nullptr)
            ok = RunScenario(counter, watchdog, s, shortForm) && ok;
    }
    testing_support::WipeLibraryKeys();
    DeleteFileW(kLogo);
    DeleteFileW(kLargeLogo);
    std::printf(
        "bmp bitmaps, gdi other GDI objects, key registry keys, thrH thread handles, thrR "
        "threads still running,\nhandl other kernel handles, wnd windows; logo: bitmaps of "
        "the shell stand-in still alive; LED: driver\nhandles open; stray: releases of what "
        "was not counted as made\n");
    ok = ok && !g_failed;
    std::printf("\n%s\n",
                ok ? "nothing left behind" : "FAILED: objects left behind or a cycle failed");
    return ok ? 0 : 1;
}
