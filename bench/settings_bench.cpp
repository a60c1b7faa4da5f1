// Registry operations, heap allocations and call rates of ringmos.dll's settings exports.
//
//   settings_bench          the three tables
//   settings_bench --check  the operation and allocation tables only
//
// Exits non-zero when an export's operations differ from what its algorithm needs or when an
// export allocates from the heap. The call rates are printed, never judged.
#include "import_patch.h"
#include "registry_fixture.h"
#include "platform/desktop.h"
#include "platform/handles.h"
#include "ringmos.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>

using testing_support::ImportPatch;

namespace {

// ---------------------------------------------------------------------------------------------
// What each export needs

struct RegistryOps {
    // The member order is the order of the braced numbers in kExports and of the columns PrintOps
    // prints. All seven are plain ints, so swapping two members would still compile and silently
    // change what the table's rows mean. {1, 0, 1, 0, 0, 1, 0} reads as one create, one query and
    // one close.
    int create, open, query, set, del, close;
    int shell; // RegistryGetDWORD of the shell library
};

// A counter left out of this comparison would be counted and printed but could never turn a row
// into DIFF, so a new member of RegistryOps has to be added here as well.
constexpr bool operator==(const RegistryOps& a, const RegistryOps& b) {
    return a.create == b.create && a.open == b.open && a.query == b.query && a.set == b.set &&
           a.del == b.del && a.close == b.close && a.shell == b.shell;
}

// The call takes no arguments and returns nothing, so one loop can drive exports of different
// signatures. Each lambda supplies its own arguments and drops the result; it must capture
// nothing, or it would not convert to a plain function pointer.
struct ExportRow {
    const char* name;
    void (*call)();
    RegistryOps empty;     // from a registry without any of the library's keys
    RegistryOps populated; // every value the export reads present and well formed
};

constexpr DWORD kMinute = 60 * 1000;

// Each count follows the export's algorithm step by step. "Vendor + sub" is the two-step
// access: two creates (or opens) and two closes. Every handle opened is closed; a failed open
// closes nothing.
constexpr ExportRow kExports[] = {
    // One create, one query, one close.
    {"fnGetBrightnessPos",
     [] { fnGetBrightnessPos(); },
     {1, 0, 1, 0, 0, 1, 0},
     {1, 0, 1, 0, 0, 1, 0}},
    // One create, one write, one close.
    {"fnSetBrightnessPos",
     [] { fnSetBrightnessPos(3); },
     {1, 0, 0, 1, 0, 1, 0},
     {1, 0, 0, 1, 0, 1, 0}},
    // Vendor + Phone created; 7 words and the picture path queried; the rotation key opened,
    // which is missing on an empty registry, else Angle is queried and the key closed.
    {"GetVTOptSetting",
     [] {
         VTOptSetting s = {};
         GetVTOptSetting(&s);
     },
     {2, 1, 8, 0, 0, 2, 0},
     {2, 1, 9, 0, 0, 3, 0}},
    // Vendor + Phone created; 7 words and the picture path written.
    {"SetVTOptSetting",
     [] {
         const VTOptSetting s = {1, 0, 1, 1, 0, 2, 3, L"\\My Documents\\me.jpg", 0};
         SetVTOptSetting(&s);
     },
     {2, 0, 0, 8, 0, 2, 0},
     {2, 0, 0, 8, 0, 2, 0}},
    // Vendor, Phone and DirectShow created; 4 words and 3 strings from Phone, ColorKey.
    {"GetPhoneSettings",
     [] {
         PhoneSettings p = {};
         GetPhoneSettings(&p);
     },
     {3, 0, 8, 0, 0, 3, 0},
     {3, 0, 8, 0, 0, 3, 0}},
    // CFU_state queried; a stored 2 also asks the shell for ALSService.
    {"GetCFUSettings", [] { GetCFUSettings(); }, {1, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 1}},
    // Open-only: five failed opens when the key is missing; else one open, query and close.
    {"GetCSDValue",
     [] {
         DWORD v = 0;
         GetCSDValue(&v);
     },
     {0, 5, 0, 0, 0, 0, 0},
     {0, 1, 1, 0, 0, 1, 0}},
    // The typical getter: one create, one query, one close.
    {"GetCallSession", [] { GetCallSession(); }, {1, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 0}},
    {"GetIncomingCallLine",
     [] { GetIncomingCallLine(); },
     {1, 0, 1, 0, 0, 1, 0},
     {1, 0, 1, 0, 0, 1, 0}},
    {"GetLine2Ringtone",
     [] {
         // No size is passed to the export, so the array has to hold whatever it writes. The text
         // Populate stores is 13 characters and a terminator.
         wchar_t text[131];
         GetLine2Ringtone(text);
     },
     {1, 0, 1, 0, 0, 1, 0},
     {1, 0, 1, 0, 0, 1, 0}},
    {"GetMultiLineSettings",
     [] { GetMultiLineSettings(); },
     {1, 0, 1, 0, 0, 1, 0},
     {1, 0, 1, 0, 0, 1, 0}},
    {"GetPumpkeySettings",
     [] { GetPumpkeySettings(); },
     {1, 0, 1, 0, 0, 1, 0},
     {1, 0, 1, 0, 0, 1, 0}},
    {"GetSimStatus", [] { GetSimStatus(); }, {1, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 0}},
    {"IsPowerLow", [] { IsPowerLow(); }, {1, 0, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 0}},
    // One create, both fields queried, one close.
    {"GetPDPSettings",
     [] {
         PDPSettings p = {};
         GetPDPSettings(&p);
     },
     {1, 0, 2, 0, 0, 1, 0},
     {1, 0, 2, 0, 0, 1, 0}},
    {"GetVideoCFSettings",
     [] {
         VideoCFSettings v = {};
         GetVideoCFSettings(&v);
     },
     {1, 0, 2, 0, 0, 1, 0},
     {1, 0, 2, 0, 0, 1, 0}},
    // The phone state key: status missing means no SIM, and nothing more. A ready SIM adds
    // vendor + Phone and the callforwarding query.
    {"GetVideoCallForwardingStatus",
     [] {
         BOOL sim = FALSE;
         GetVideoCallForwardingStatus(&sim);
     },
     {1, 0, 1, 0, 0, 1, 0},
     {3, 0, 2, 0, 0, 3, 0}},
    // One-step setter under the current user.
    {"SetCSDValue", [] { SetCSDValue(1); }, {1, 0, 0, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 1, 0}},
    // Two-step setters: vendor + subkey, one write.
    {"SetCallSession", [] { SetCallSession(3); }, {2, 0, 0, 1, 0, 2, 0}, {2, 0, 0, 1, 0, 2, 0}},
    {"SetOrientation", [] { SetOrientation(90); }, {2, 0, 0, 1, 0, 2, 0}, {2, 0, 0, 1, 0, 2, 0}},
    {"SetVideoCallForwardingStatus",
     [] { SetVideoCallForwardingStatus(TRUE); },
     {2, 0, 0, 1, 0, 2, 0},
     {2, 0, 0, 1, 0, 2, 0}},
    // WriteRegistrationStamp: vendor + Phone created, three words written.
    {"VTRegister", [] { VTRegister(5); }, {2, 0, 0, 3, 0, 2, 0}, {2, 0, 0, 3, 0, 2, 0}},
    {"SBMIntRegister", [] { SBMIntRegister(5); }, {2, 0, 0, 3, 0, 2, 0}, {2, 0, 0, 3, 0, 2, 0}},
    // Vendor + Phone created, three values deleted.
    {"DeleteVTKeyValue", [] { DeleteVTKeyValue(); }, {2, 0, 0, 0, 3, 2, 0}, {2, 0, 0, 0, 3, 2, 0}},
    {"DeleteSBMIntKeyValue",
     [] { DeleteSBMIntKeyValue(); },
     {2, 0, 0, 0, 3, 2, 0},
     {2, 0, 0, 0, 3, 2, 0}},
    // ReadRegistrationStamp, then WriteRegistrationStamp. Empty: five attempts that each end
    // at the missing vendor key. Populated: one attempt, vendor + Phone opened, three words
    // queried. The write-back is vendor + Phone created and three words written.
    {"IsVTRegistered",
     [] {
         DWORD c = 0;
         IsVTRegistered(kMinute, &c);
     },
     {2, 5, 0, 3, 0, 2, 0},
     {2, 2, 3, 3, 0, 4, 0}},
    {"IsVTRegisteredEx",
     [] {
         DWORD c = 0;
         IsVTRegisteredEx(kMinute, &c);
     },
     {2, 5, 0, 3, 0, 2, 0},
     {2, 2, 3, 3, 0, 4, 0}},
    {"IsSBMIntRegistered",
     [] {
         DWORD c = 0;
         IsSBMIntRegistered(kMinute, &c);
     },
     {2, 5, 0, 3, 0, 2, 0},
     {2, 2, 3, 3, 0, 4, 0}},
};

// ---------------------------------------------------------------------------------------------
// The registry states

const HKEY HKLM = HKEY_LOCAL_MACHINE;
// Registry key names ignore case, so this is the same key that BaselineGetBrightnessPos reaches
// with the spelling "SoftWare".
constexpr wchar_t kPhone[] = L"Software\\QEX\\Phone";

// Writes one value and makes its key first. RegCreateKeyExW also creates missing parents along the
// path, so the callers can write in any order after a wipe.
void Put(HKEY root, const wchar_t* path, const wchar_t* name, DWORD type, const void* data,
         DWORD size) {
    // No close call follows in this function: the handle belongs to this object and ends with its
    // scope.
    handles::Key key;
    if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS) {
        // A missing key would make the populated counts meaningless, so the run stops here with 2,
        // the code main also uses when it cannot measure, rather than 1 for a failed check.
        std::printf("settings_bench: cannot create a key to populate\n");
        std::exit(2);
    }
    RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), size);
}

void PutDword(HKEY root, const wchar_t* path, const wchar_t* name, DWORD value) {
    // The parameter is a local copy whose address stays valid for the whole call, and its size is
    // the four bytes that a REG_DWORD takes.
    Put(root, path, name, REG_DWORD, &value, sizeof value);
}

void PutString(const wchar_t* name, const wchar_t* text) {
    // The registry wants bytes, with the terminator included: "\windows\file" has 13 characters,
    // so (13 + 1) * 2 = 28 bytes are stored.
    Put(HKLM, kPhone, name, REG_SZ, text, static_cast<DWORD>((wcslen(text) + 1) * 2));
}

// Builds the populated state from nothing. The check calls it again before each populated row
// because the setters and the deleting exports change these same values; without the fresh start a
// row's counts would depend on the rows before it.
void Populate() {
    testing_support::WipeLibraryKeys();
    // For these words it is their presence that matters to the counts, so one shared value of 1
    // will do. Values that steer an export down a particular path are written one by one further
    // down.
    for (const wchar_t* name : {L"bShowCallTime",
                                L"bShowPhoneNum_Name",
                                L"bMirrorCamera",
                                L"bAcceptVideoCallMuteVideo",
                                L"bMakeVideoCallMuteVideo",
                                L"MuteVideo",
                                L"ViewMode",
                                L"bShowHideAccum",
                                L"CallWaitingMsg",
                                L"bSupport3rdCall",
                                L"SetConferenceInvalidate",
                                L"callforwarding",
                                L"VTCallSession",
                                L"BrightnessPos",
                                L"CheckConnection",
                                L"ShowPDPMsg",
                                L"SupportCF",
                                L"QueryVideoCFAsInit",
                                L"SupportMultiLine",
                                L"SupportPumpkey",
                                L"CallNow"})
        PutDword(HKLM, kPhone, name, 1);
    for (const wchar_t* name : {L"PicFileName", L"PartnerMaleIconPath", L"PartnerFemaleIconPath",
                                L"WaitingTone", L"MultiLine2Ringtone"})
        PutString(name, L"\\windows\\file");
    // The current time is read once and split into its two halves, which both stamps share.
    // Separate readings for the high and the low word might fall on either side of a carry and
    // give a time that never was.
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    PutDword(HKLM, kPhone, L"VTTimeStampH", now.dwHighDateTime);
    PutDword(HKLM, kPhone, L"VTTimeStampL", now.dwLowDateTime);
    PutDword(HKLM, kPhone, L"SBMIntTimeStampH", now.dwHighDateTime);
    PutDword(HKLM, kPhone, L"SBMIntTimeStampL", now.dwLowDateTime);
    PutDword(HKLM, L"Software\\QEX\\DirectShow", L"ColorKey", 0xFF00FF);
    // Its presence lets GetVTOptSetting's open succeed, which adds one query and one close: 8 and
    // 2 on an empty registry become 9 and 3.
    PutDword(HKLM, L"System\\GDI\\Rotation", L"Angle", 90);
    // Zero is the ready SIM of the GetVideoCallForwardingStatus row. It takes the export past the
    // status query to the callforwarding value, hence 3 creates and 2 queries instead of 1 and 1.
    PutDword(HKLM, L"System\\State\\Phone", L"status", 0);
    // The value 2 sends GetCFUSettings on to the shell's reader, which gives the 1 in the last
    // column of its populated row.
    PutDword(HKLM, L"Drivers\\BuiltIn\\RIL", L"CFU_state", 2);
    PutDword(HKLM, L"Drivers\\BuiltIn\\RIL", L"ALSService", 1);
    PutDword(HKLM, L"Drivers\\BuiltIn\\RIL", L"RingingAddressId", 1);
    PutDword(HKLM, L"software\\drivers\\vpd", L"DisableCamera", 0);
    // This one lives under the current user, not the local machine. With it present GetCSDValue
    // succeeds at its first open instead of failing five times.
    PutDword(HKEY_CURRENT_USER, L"ControlPanel\\PhoneExtendFunction", L"CSDISDNEnable", 1);
}

// ---------------------------------------------------------------------------------------------
// Counting wrappers for ringmos.dll's imports

RegistryOps g_ops;
// The wrappers have the fixed signatures of the functions they replace and no room for a context
// pointer, so the counters are globals. They are plain integers without locking, which suits a
// check that calls the exports one after another on one thread.
int g_allocations;

// These pointers hold the real functions and stay null until CountingPatches fills them in. A
// wrapper forwards through its pointer without a test, so no export may be called before that
// constructor has finished.
decltype(&RegCreateKeyExW) g_create;
decltype(&RegOpenKeyExW) g_open;
decltype(&RegQueryValueExW) g_query;
decltype(&RegSetValueExW) g_set;
decltype(&RegDeleteValueW) g_delete;
decltype(&RegCloseKey) g_close;
using RegistryGetDwordFn = HRESULT(WINAPI*)(HKEY, LPCWSTR, LPCWSTR, DWORD*);
// The calling convention is part of this type and of the __cdecl ones below. It has to agree with
// the real function, because the pointer is filled through a void** and the compiler cannot check
// it.
RegistryGetDwordFn g_shellGet;
decltype(&HeapAlloc) g_heapAlloc;
decltype(&HeapReAlloc) g_heapReAlloc;
using MallocFn = void*(__cdecl*)(size_t);
using CallocFn = void*(__cdecl*)(size_t, size_t);
using ReallocFn = void*(__cdecl*)(void*, size_t);
using StrdupFn = char*(__cdecl*)(const char*);
MallocFn g_malloc;
CallocFn g_calloc;
ReallocFn g_realloc;
StrdupFn g_strdup;

// Security attributes arrive as const here while the real function's prototype takes them without
// it, hence the cast when forwarding; the wrapper itself changes nothing in them.
LONG WINAPI CountCreate(HKEY root, LPCWSTR path, DWORD reserved, LPWSTR cls, DWORD options,
                        REGSAM sam, const SECURITY_ATTRIBUTES* sa, PHKEY result,
                        LPDWORD disposition) {
    ++g_ops.create;
    return g_create(root, path, reserved, cls, options, sam, const_cast<SECURITY_ATTRIBUTES*>(sa),
                    result, disposition);
}
LONG WINAPI CountOpen(HKEY root, LPCWSTR path, DWORD options, REGSAM sam, PHKEY result) {
    // Counting comes before the call and ignores its result, so failed attempts count too. That is
    // how GetCSDValue shows 5 opens and 0 closes on an empty registry.
    ++g_ops.open;
    return g_open(root, path, options, sam, result);
}
LONG WINAPI CountQuery(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                       LPDWORD size) {
    ++g_ops.query;
    return g_query(key, name, reserved, type, data, size);
}
LONG WINAPI CountSet(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                     DWORD size) {
    ++g_ops.set;
    return g_set(key, name, reserved, type, data, size);
}
LONG WINAPI CountDelete(HKEY key, LPCWSTR name) {
    ++g_ops.del;
    return g_delete(key, name);
}
LONG WINAPI CountClose(HKEY key) {
    // Set against the creates and the opens that succeeded, this count exposes a handle that was
    // not given back: two creates and one close would be printed as DIFF.
    ++g_ops.close;
    return g_close(key);
}
// One call here counts as one shell read and nothing else. The registry calls the shell library
// makes to answer it go through that library's own imports, which are not patched.
HRESULT WINAPI CountShellGet(HKEY root, LPCWSTR path, LPCWSTR name, DWORD* value) {
    ++g_ops.shell;
    return g_shellGet(root, path, name, value);
}
LPVOID WINAPI CountHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
    // The number and not the size of the requests is counted, and frees are not subtracted, so a
    // block that is allocated and released within one call still fails the check.
    ++g_allocations;
    return g_heapAlloc(heap, flags, size);
}
LPVOID WINAPI CountHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
    ++g_allocations;
    return g_heapReAlloc(heap, flags, block, size);
}
void* __cdecl CountMalloc(size_t size) {
    ++g_allocations;
    return g_malloc(size);
}
void* __cdecl CountCalloc(size_t count, size_t size) {
    ++g_allocations;
    return g_calloc(count, size);
}
void* __cdecl CountRealloc(void* block, size_t size) {
    ++g_allocations;
    return g_realloc(block, size);
}
// It needs a wrapper of its own: the allocation happens inside the C runtime and does not pass
// through ringmos.dll's import of malloc. For the same reason one duplicate counts once, not
// twice.
char* __cdecl CountStrdup(const char* text) {
    ++g_allocations;
    return g_strdup(text);
}

// Signatures are erased to void* so that one table can hold functions of different types. Nothing
// checks that a wrapper matches the function it replaces; a wrong pairing would compile and fail
// only when called.
struct PatchSpec {
    const char* dll;
    const char* function;
    void* wrapper;
    void** original;
};

// The registry functions and the shell's reader come first: without them the counts mean
// nothing.
constexpr size_t kRegistryPatches = 7;
// The first kRegistryPatches entries are the ones registryComplete insists on. A new registry
// function belongs among them with that constant raised; an allocator placed there would make its
// missing import stop the check.
const PatchSpec kPatches[] = {
    {"ADVAPI32.dll", "RegCreateKeyExW", reinterpret_cast<void*>(&CountCreate),
     reinterpret_cast<void**>(&g_create)},
    {"ADVAPI32.dll", "RegOpenKeyExW", reinterpret_cast<void*>(&CountOpen),
     reinterpret_cast<void**>(&g_open)},
    {"ADVAPI32.dll", "RegQueryValueExW", reinterpret_cast<void*>(&CountQuery),
     reinterpret_cast<void**>(&g_query)},
    {"ADVAPI32.dll", "RegSetValueExW", reinterpret_cast<void*>(&CountSet),
     reinterpret_cast<void**>(&g_set)},
    {"ADVAPI32.dll", "RegDeleteValueW", reinterpret_cast<void*>(&CountDelete),
     reinterpret_cast<void**>(&g_delete)},
    {"ADVAPI32.dll", "RegCloseKey", reinterpret_cast<void*>(&CountClose),
     reinterpret_cast<void**>(&g_close)},
    {"aygshell.dll", "RegistryGetDWORD", reinterpret_cast<void*>(&CountShellGet),
     reinterpret_cast<void**>(&g_shellGet)},
    {"KERNEL32.dll", "HeapAlloc", reinterpret_cast<void*>(&CountHeapAlloc),
     reinterpret_cast<void**>(&g_heapAlloc)},
    {"KERNEL32.dll", "HeapReAlloc", reinterpret_cast<void*>(&CountHeapReAlloc),
     reinterpret_cast<void**>(&g_heapReAlloc)},
    {"msvcrt.dll", "malloc", reinterpret_cast<void*>(&CountMalloc),
     reinterpret_cast<void**>(&g_malloc)},
    {"msvcrt.dll", "calloc", reinterpret_cast<void*>(&CountCalloc),
     reinterpret_cast<void**>(&g_calloc)},
    {"msvcrt.dll", "realloc", reinterpret_cast<void*>(&CountRealloc),
     reinterpret_cast<void**>(&g_realloc)},
    {"msvcrt.dll", "_strdup", reinterpret_cast<void*>(&CountStrdup),
     reinterpret_cast<void**>(&g_strdup)},
};
// Seven registry and shell entries plus six allocators make 13, taken from the table itself so
// that the array in CountingPatches grows with it.
constexpr size_t kPatchCount = sizeof kPatches / sizeof kPatches[0];

// Installs every counting wrapper that ringmos.dll has an import for. A function it does not
// import it cannot call, so its count stays 0 by construction; those are listed.
class CountingPatches {
  public:
    // Puts in the wrappers in table order and hands each real function to the global its wrapper
    // forwards through. The patches live as long as this object.
    explicit CountingPatches(HMODULE library) {
        for (size_t i = 0; i < kPatchCount; ++i) {
            const PatchSpec& p = kPatches[i];
            // Inactive patches are stored as well, which keeps index i the same in patches_ and
            // kPatches; registryComplete relies on that.
            patches_[i] = std::make_unique<ImportPatch>(library, p.dll, p.function, p.wrapper);
            if (patches_[i]->active())
                *p.original = patches_[i]->original<void*>();
            else
                std::printf("  (%s!%s is not imported by ringmos.dll)\n", p.dll, p.function);
        }
    }

    // Only the first seven entries are looked at. An allocator that ringmos.dll does not import is
    // acceptable, since 0 is then the true count, but an absent registry wrapper would leave a 0
    // that says nothing.
    bool registryComplete() const {
        for (size_t i = 0; i < kRegistryPatches; ++i)
            if (!patches_[i]->active())
                return false;
        return true;
    }

  private:
    std::unique_ptr<ImportPatch> patches_[kPatchCount];
};

void PrintOps(const RegistryOps& o) {
    // Seven numbers of width two with six spaces between them fill 20 characters, the width of the
    // "made" and "needed" columns and of the letters in the heading. No newline is printed,
    // because the caller puts two of these on a line.
    std::printf("%2d %2d %2d %2d %2d %2d %2d", o.create, o.open, o.query, o.set, o.del, o.close,
                o.shell);
}

// Runs every export in both registry states with the counters in place; true when all match.
bool CheckOperationsAndAllocations(HMODULE library) {
    std::printf("Registry operations and heap allocations per call\n");
    // As a local it is destroyed when this function returns, so the later timing in main does not
    // run with these patch objects in place.
    CountingPatches patches(library);
    if (!patches.registryComplete()) {
        std::printf("settings_bench: a registry import of ringmos.dll could not be patched\n");
        // Returning false makes main exit with 1, just as a differing count does.
        return false;
    }
    constexpr const char* kLetters = " C  O  Q  S  D  X  G";
    std::printf("\n%-30s %-10s  %-20s   %-20s\n", "", "", "made", "needed");
    std::printf("%-30s %-10s  %-20s   %-20s  %-6s %s\n", "export", "registry", kLetters, kLetters,
                "", "heap");
    bool ok = true;
    for (const ExportRow& row : kExports) {
        // The empty state comes first, then the populated one, and the registry is rebuilt before
        // each call so that no export sees what another one wrote.
        for (const bool populated : {false, true}) {
            if (populated)
                Populate();
            else
                testing_support::WipeLibraryKeys();
            // Both counters are cleared after the registry has been prepared and right before the
            // call, so they hold the work of this one export only.
            g_ops = {};
            g_allocations = 0;
            row.call();
            const RegistryOps& needed = populated ? row.populated : row.empty;
            const bool match = g_ops == needed;
            // Printing goes on after a failure, so one run shows all the rows that are wrong. A
            // row can say MATCH and still fail the run, because allocations are judged here
            // separately from the operations.
            ok = ok && match && g_allocations == 0;
            std::printf("%-30s %-10s  ", row.name, populated ? "populated" : "empty");
            PrintOps(g_ops);
            std::printf("   ");
            PrintOps(needed);
            std::printf("  %-6s %d%s\n", match ? "MATCH" : "DIFF", g_allocations,
                        g_allocations == 0 ? "" : "  ALLOCATES");
        }
    }
    std::printf(
        "\nC create  O open  Q query  S set  D delete  X close  G shell RegistryGetDWORD\n");
    // The last row leaves a populated registry behind; wiping it keeps test values from outliving
    // the check.
    testing_support::WipeLibraryKeys();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Call rates against the same registry calls made inline

constexpr REGSAM kAccess = desktop::kRegistryAccess;

// Returns false when the key can be neither created nor opened, and the caller must not use the
// handle then. The disposition is received and dropped: a new key and an existing one are treated
// alike.
bool CreateKey(HKEY root, const wchar_t* path, handles::Key& key) {
    DWORD disposition = 0;
    return RegCreateKeyExW(root, path, 0, const_cast<wchar_t*>(L""), 0, kAccess, nullptr, key.put(),
                           &disposition) == ERROR_SUCCESS;
}

// Leaves the caller's value untouched on failure, so each caller chooses its own default.
bool QueryWord(HKEY key, const wchar_t* name, DWORD& value) {
    // On input size tells the registry how much room there is. Data longer than four bytes makes
    // the query fail instead of overrunning the word.
    DWORD data = 0, type = 0, size = sizeof data;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
        ERROR_SUCCESS)
        return false;
    value = data;
    return true;
}

// Makes the calls of the export's populated row by hand: two creates, 7 + 1 + 1 = 9 queries, one
// open and three closes. Equal work at the registry means that a ratio above 1 comes from what the
// export does around those calls.
void BaselineGetVTOptSetting(VTOptSetting* s) {
    wchar_t text[260] = {};
    wchar_t path[260];
    wsprintfW(path, L"Software\\%s", L"QEX");
    handles::Key vendor;
    // Without the vendor key the function stops and leaves the whole structure as it was. A
    // failure at Phone skips only the fields read from there, and the rotation is still looked up.
    if (!CreateKey(HKLM, path, vendor))
        return;
    if (handles::Key phone; CreateKey(vendor.get(), L"Phone", phone)) {
        // Three parallel arrays follow: names[i] is read into *fields[i], and defaults[i] stands
        // in when the query fails. A setting added to one must be added at the same index in the
        // others, and the loop's 7 raised.
        const wchar_t* const names[] = {L"bShowCallTime",
                                        L"bShowPhoneNum_Name",
                                        L"bMirrorCamera",
                                        L"bAcceptVideoCallMuteVideo",
                                        L"bMakeVideoCallMuteVideo",
                                        L"MuteVideo",
                                        L"ViewMode"};
        const DWORD defaults[] = {0, 0, 1, 1, 1, 0, 0};
        DWORD* fields[] = {reinterpret_cast<DWORD*>(&s->bShowCallTime),
                           reinterpret_cast<DWORD*>(&s->bShowPhoneNum_Name),
                           reinterpret_cast<DWORD*>(&s->bMirrorCamera),
                           reinterpret_cast<DWORD*>(&s->bAcceptVideoCallMuteVideo),
                           reinterpret_cast<DWORD*>(&s->bMakeVideoCallMuteVideo),
                           &s->MuteVideo,
                           &s->ViewMode};
        // The first five entries are flags and are reduced to 0 or 1, so a stored 7 becomes 1.
        // MuteVideo and ViewMode, at index 5 and 6, keep the stored number. Moving an entry across
        // that border changes how it is read.
        for (int i = 0; i < 7; ++i) {
            DWORD v = 0;
            *fields[i] = QueryWord(phone.get(), names[i], v) ? (i < 5 ? v != 0 : v) : defaults[i];
        }
        // This size is in bytes, so at most 129 whole characters can arrive in a buffer of 260.
        // The buffer was zeroed beforehand, which ends the text even if the stored value lacks a
        // terminator. A longer value fails the query and gives an empty name.
        DWORD type = 0, size = 259;
        if (RegQueryValueExW(phone.get(), L"PicFileName", nullptr, &type,
                             reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
            text[0] = L'\0';
        wcscpy(s->PicFileName, text);
    }
    // The rotation key is opened, not created, so a missing one stays missing and Angle is left as
    // the caller had it. A key without the value sets Angle to 0.
    if (handles::Key rotation; RegOpenKeyExW(HKLM, L"System\\GDI\\Rotation", 0, kAccess,
                                             rotation.put()) == ERROR_SUCCESS) {
        DWORD angle = 0;
        s->Angle = QueryWord(rotation.get(), L"Angle", angle) ? angle : 0;
    }
}

// Gives 2 when the key or the value cannot be read; otherwise the stored number is held to 1
// through 5: 0 becomes 1, 3 stays 3 and 9 becomes 5.
DWORD BaselineGetBrightnessPos() {
    handles::Key phone;
    // The full path goes into a single create, as in the export's own row, where GetVTOptSetting's
    // two-step access would need two.
    if (!CreateKey(HKLM, L"SoftWare\\QEX\\Phone", phone))
        return 2;
    DWORD value = 0;
    if (!QueryWord(phone.get(), L"BrightnessPos", value))
        return 2;
    return value >= 5 ? 5 : value <= 1 ? 1 : value;
}

// Turns a difference of counter ticks into seconds: 25,000 ticks at 10,000,000 a second are
// 0.0025. The cast to double comes before the division, which in whole numbers would give 0 for a
// batch shorter than a second.
double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

// Times a whole batch between two counter readings, so the cost and the resolution of the clock
// are spread over all its calls.
template <typename F> double TimeBatch(F call, int calls) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (int i = 0; i < calls; ++i)
        call();
    QueryPerformanceCounter(&end);
    return Seconds(start, end);
}

// Alternating batches, the order swapped every round, so drift in the registry server's speed
// falls on both sides alike.
template <typename E, typename B> void CompareRates(const char* name, E exported, B baseline) {
    // 50 calls in each of 40 rounds make 2,000 timed calls a side. The number of rounds should
    // stay even, so that each side goes first equally often, here 20 times.
    constexpr int kBatch = 50;
    constexpr int kRounds = 40;
    for (int i = 0; i < kBatch; ++i) { // warm the server's caches for both
        exported();
        baseline();
    }
    double exportSeconds = 0, baselineSeconds = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            exportSeconds += TimeBatch(exported, kBatch);
            baselineSeconds += TimeBatch(baseline, kBatch);
        } else {
            baselineSeconds += TimeBatch(baseline, kBatch);
            exportSeconds += TimeBatch(exported, kBatch);
        }
    }
    // If the export's 2,000 calls take 0.10 s and the baseline's 0.08 s, the line shows 20000,
    // 25000 and 1.250. The ratio compares times, not rates, so above 1 the export is the slower
    // one.
    const double calls = static_cast<double>(kBatch) * kRounds;
    std::printf("%-22s %12.0f %12.0f %10.3f\n", name, calls / exportSeconds,
                calls / baselineSeconds, exportSeconds / baselineSeconds);
}

void PrintCallRates() {
    std::printf("\nCall rates, populated registry (ratio = time per export call / time per "
                "baseline call; aim <= 1.10)\n\n");
    std::printf("%-22s %12s %12s %10s\n", "export", "export/s", "baseline/s", "ratio");
    // With the values present both sides take their full path to the end; on an empty registry
    // failed lookups would be timed instead.
    Populate();
    CompareRates(
        "GetVTOptSetting",
        [] {
            // The structure is not cleared in either lambda, so that clearing it is not timed; its
            // contents are never read.
            VTOptSetting s;
            GetVTOptSetting(&s);
        },
        [] {
            VTOptSetting s;
            BaselineGetVTOptSetting(&s);
        });
    CompareRates(
        "fnGetBrightnessPos", [] { fnGetBrightnessPos(); }, [] { BaselineGetBrightnessPos(); });
    testing_support::WipeLibraryKeys();
}

} // namespace

int main(int argc, char** argv) {
    // In binary mode the C runtime writes "\n" as it stands instead of turning it into a carriage
    // return and a line feed.
    _setmode(_fileno(stdout), _O_BINARY);
    // Only the first argument is compared, and one that is not recognised is ignored, so the full
    // run follows.
    const bool checkOnly = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    // This finds a module that is already in the process; it neither loads one nor adds a
    // reference, so there is nothing to free. The handle is what the patches need to locate the
    // import table.
    HMODULE library = GetModuleHandleW(L"ringmos.dll");
    if (library == nullptr) {
        std::printf("settings_bench: ringmos.dll is not loaded\n");
        return 2;
    }
    // The check runs even when rates are wanted, and its result alone decides the exit code.
    const bool ok = CheckOperationsAndAllocations(library);
    if (!checkOnly)
        PrintCallRates();
    std::printf("\n%s\n", ok ? "all counts match, no allocations"
                             : "FAILED: a count differs or an export allocates");
    // 0 means that all the counts matched, 1 that the check failed; 2 was returned earlier if
    // nothing could be measured.
    return ok ? 0 : 1;
}
