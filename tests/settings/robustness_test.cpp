// The settings exports against hostile registry data, failing keys, null pointers and
// concurrent callers, called through ringmos.dll as the phone application calls them.
#include "call_recorder.h"
#include "reading_rules.h"
#include "registry_fixture.h"
#include "ringmos.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

const HKEY HKLM = HKEY_LOCAL_MACHINE;
const HKEY HKCU = HKEY_CURRENT_USER;
constexpr wchar_t kDirectShow[] = L"Software\\QEX\\DirectShow";
constexpr wchar_t kRotation[] = L"System\\GDI\\Rotation";
constexpr wchar_t kPhoneState[] = L"System\\State\\Phone";
constexpr wchar_t kRil[] = L"Drivers\\BuiltIn\\RIL";
constexpr wchar_t kVpd[] = L"software\\drivers\\vpd";
constexpr wchar_t kExtend[] = L"ControlPanel\\PhoneExtendFunction";

// As a BOOL the repeated byte is neither 0 nor 1, so a flag that an export forgot to write fails
// ExpectFlag.
constexpr BYTE kSentinel = 0xA5;
constexpr DWORD kSentinelWord = 0xA5A5A5A5;

// A caller's record with guard bytes behind it, everything filled with the sentinel.
template <typename T> struct Guarded {
    T record;
    // A BYTE array needs no alignment, so the guard starts right at the record's end and the first
    // byte written too far lands in it.
    BYTE guard[16];
    // Filling the whole object covers padding too, which untouched() and the memcmp in
    // VTOptFieldsUntouched depend on. It suits only plain records without constructors of their
    // own.
    Guarded() { std::memset(static_cast<void*>(this), kSentinel, sizeof *this); }
    // For calls that are expected to write the record: only the bytes behind it must be unchanged.
    bool guardIntact() const {
        for (BYTE b : guard)
            if (b != kSentinel)
                return false;
        return true;
    }
    // For calls that must leave everything alone: record, padding and guard are all compared.
    bool untouched() const {
        const BYTE* p = reinterpret_cast<const BYTE*>(this);
        for (size_t i = 0; i < sizeof *this; ++i)
            if (p[i] != kSentinel)
                return false;
        return true;
    }
};

// The text of a caller's string field; empty optional when it is not terminated in the field.
std::optional<std::wstring> Terminated(const wchar_t* field, size_t chars) {
    // wcsnlen stops at the field's size, so even an unterminated field is never read past its end.
    // A length equal to the size means that no terminator was found.
    const size_t length = wcsnlen(field, chars);
    if (length == chars)
        return std::nullopt;
    return std::wstring(field, length);
}

// ---------------------------------------------------------------------------------------------
// Fuzzing the readers

enum Value {
    // Phone key
    vShowCallTime,
    vShowPhoneNum,
    vMirrorCamera,
    vAcceptMute,
    vMakeMute,
    vMuteVideo,
    vViewMode,
    vPicFileName,
    vShowHideAccum,
    vCallWaitingMsg,
    vSupport3rdCall,
    vMaleIcon,
    vFemaleIcon,
    vWaitingTone,
    vConferenceInvalidate,
    vCallForwarding,
    vCallSession,
    vBrightness,
    vCheckConnection,
    vShowPDPMsg,
    vSupportCF,
    vQueryCF,
    vSupportMultiLine,
    vSupportPumpkey,
    vLine2Ringtone,
    vVTStampH,
    vVTStampL,
    vSBMStampH,
    vSBMStampL,
    vCallNow,
    // other keys
    vColorKey,
    vAngle,
    vStatus,
    vCfuState,
    vRingingAddress,
    vAlsService,
    vDisableCamera,
    vCsdEnable,
    // The enumerators index both kValues and FuzzedRegistry::values, so this count has to stay
    // last and a new value needs its row at the same place in kValues. A missing row would leave
    // null pointers at the table's end.
    kValueCount
};

// Store uses these to write a model entry to its place in the registry.
struct ValueLocation {
    HKEY root;
    const wchar_t* path;
    const wchar_t* name;
};

// Every value a getter reads, in the order of the enumeration.
const ValueLocation kValues[kValueCount] = {
    {HKLM, kPhoneKey, L"bShowCallTime"},
    {HKLM, kPhoneKey, L"bShowPhoneNum_Name"},
    {HKLM, kPhoneKey, L"bMirrorCamera"},
    {HKLM, kPhoneKey, L"bAcceptVideoCallMuteVideo"},
    {HKLM, kPhoneKey, L"bMakeVideoCallMuteVideo"},
    {HKLM, kPhoneKey, L"MuteVideo"},
    {HKLM, kPhoneKey, L"ViewMode"},
    {HKLM, kPhoneKey, L"PicFileName"},
    {HKLM, kPhoneKey, L"bShowHideAccum"},
    {HKLM, kPhoneKey, L"CallWaitingMsg"},
    {HKLM, kPhoneKey, L"bSupport3rdCall"},
    {HKLM, kPhoneKey, L"PartnerMaleIconPath"},
    {HKLM, kPhoneKey, L"PartnerFemaleIconPath"},
    {HKLM, kPhoneKey, L"WaitingTone"},
    {HKLM, kPhoneKey, L"SetConferenceInvalidate"},
    {HKLM, kPhoneKey, L"callforwarding"},
    {HKLM, kPhoneKey, L"VTCallSession"},
    {HKLM, kPhoneKey, L"BrightnessPos"},
    {HKLM, kPhoneKey, L"CheckConnection"},
    {HKLM, kPhoneKey, L"ShowPDPMsg"},
    {HKLM, kPhoneKey, L"SupportCF"},
    {HKLM, kPhoneKey, L"QueryVideoCFAsInit"},
    {HKLM, kPhoneKey, L"SupportMultiLine"},
    {HKLM, kPhoneKey, L"SupportPumpkey"},
    {HKLM, kPhoneKey, L"MultiLine2Ringtone"},
    {HKLM, kPhoneKey, L"VTTimeStampH"},
    {HKLM, kPhoneKey, L"VTTimeStampL"},
    {HKLM, kPhoneKey, L"SBMIntTimeStampH"},
    {HKLM, kPhoneKey, L"SBMIntTimeStampL"},
    {HKLM, kPhoneKey, L"CallNow"},
    {HKLM, kDirectShow, L"ColorKey"},
    {HKLM, kRotation, L"Angle"},
    {HKLM, kPhoneState, L"status"},
    {HKLM, kRil, L"CFU_state"},
    {HKLM, kRil, L"RingingAddressId"},
    {HKLM, kRil, L"ALSService"},
    {HKLM, kVpd, L"DisableCamera"},
    {HKCU, kExtend, L"CSDISDNEnable"},
};

// What the registry holds in one round, and what the reading rules make of it.
struct FuzzedRegistry {
    StoredBytes values[kValueCount];
    // The key's presence is kept apart from the value's because GetVTOptSetting tells them apart:
    // no key leaves Angle alone, a key without the value gives 0.
    bool rotationKey = false;
    bool extendKey = false;

    // The lenient read, used by the getters that do not look at the type.
    std::optional<DWORD> dword(Value v) const { return DwordRead(values[v]); }
    // The read that also looks at the type. It governs the CSD value, ALSService and the
    // registration stamps.
    bool checkedOk(Value v) const { return CheckedReadCounts(values[v]); }
    bool queryFails(Value v) const { return QueryFails(values[v]); }
    std::optional<std::wstring> text(Value v) const { return StringRead(values[v]); }
    // A stored 2 gives 1 here and 0 in strict(). The fallback applies only when the value cannot
    // be read, never to a stored 0.
    DWORD flag(Value v, DWORD fallback) const {
        const auto w = dword(v);
        return w ? (*w != 0 ? 1 : 0) : fallback;
    }
    DWORD strict(Value v, DWORD fallback) const {
        const auto w = dword(v);
        return w ? (*w == 1 ? 1 : 0) : fallback;
    }
    DWORD raw(Value v, DWORD fallback) const { return dword(v).value_or(fallback); }
    std::wstring string(Value v, const wchar_t* fallback) const {
        return text(v).value_or(fallback);
    }
    bool simReady() const {
        const auto s = dword(vStatus);
        // An unreadable status means not ready, while a readable 0 means ready. Bits outside the
        // mask have no effect.
        return s && (*s & (0x2 | 0x4 | 0x10 | 0x00200000)) == 0;
    }
};

// REG_DWORD and REG_SZ stand here twice, so each is drawn two times in twelve and well-formed
// values turn up more often. The last entry lies outside the predefined types.
constexpr DWORD kFuzzTypes[] = {
    REG_NONE,     REG_SZ,    REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_DWORD_BIG_ENDIAN,
    REG_MULTI_SZ, REG_QWORD, REG_LINK,      REG_DWORD,  REG_SZ,    0x12345678};

// Draws one model of the registry after another from a single random sequence. The same seed gives
// the same rounds, apart from the stamps taken from the clock, so a reported round is reached by
// running the sequence from its start.
class Fuzzer {
  public:
    explicit Fuzzer(unsigned seed) : rng_(seed) {}

    FuzzedRegistry next() {
        FuzzedRegistry r;
        r.rotationKey = chance(80);
        r.extendKey = chance(80);
        for (int v = 0; v < kValueCount; ++v) {
            // Storing a value would create its key, so a round without the key must have the value
            // absent as well.
            const bool keyAbsent =
                (v == vAngle && !r.rotationKey) || (v == vCsdEnable && !r.extendKey);
            if (keyAbsent || chance(15))
                continue;
            StoredBytes& s = r.values[v];
            s.present = true;
            s.type = kFuzzTypes[pick(std::size(kFuzzTypes))];
            s.data = bytes();
        }
        // Now and then a stamp of this very moment, so that the age test is reached.
        if (chance(30)) {
            // One reading of the clock serves both stamps.
            FILETIME now;
            GetSystemTimeAsFileTime(&now);
            for (auto [v, word] :
                 {std::pair{vVTStampH, now.dwHighDateTime}, std::pair{vVTStampL, now.dwLowDateTime},
                  std::pair{vSBMStampH, now.dwHighDateTime},
                  std::pair{vSBMStampL, now.dwLowDateTime}}) {
                // Each half is replaced on its own, so stamps with one current half and one random
                // or missing half occur as well.
                if (chance(80)) {
                    r.values[v] = {true, REG_DWORD, std::vector<BYTE>(4)};
                    std::memcpy(r.values[v].data.data(), &word, 4);
                }
            }
        }
        return r;
    }

  private:
    // pick(100) gives 0 to 99, so chance(15) holds for the fifteen numbers 0 to 14.
    bool chance(unsigned percent) { return pick(100) < percent; }
    // The distribution includes both ends, hence n - 1. n must be at least 1, since 0 would wrap
    // round to the largest size_t.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    // Sizes cluster where the readers' limits are: the 4-byte word and the 259-byte string.
    std::vector<BYTE> bytes() {
        size_t size;
        // Four times in ten the size is 0 to 8, three times 255 to 262, and otherwise anything
        // from 0 to 600.
        const size_t bucket = pick(10);
        if (bucket < 4)
            size = pick(9);
        else if (bucket < 7)
            size = 255 + pick(8);
        else
            size = pick(601);
        std::vector<BYTE> data(size);
        // The style is drawn once for the whole value, so a value is random, text-like or a small
        // number throughout.
        const size_t style = pick(3);
        // In the last style four bytes such as 5, 0, 0, 0 read as the number 5, while a 0xFF among
        // the later bytes makes a very large number that tests the clamp and the status bits.
        for (size_t i = 0; i < size; ++i) {
            if (style == 0) // any bytes
                data[i] = static_cast<BYTE>(pick(256));
            else if (style == 1) // text without a terminator
                data[i] = (i % 2 == 0) ? static_cast<BYTE>('a' + pick(26)) : 0;
            else // small numbers, so that flags, clamps and status bits are met
                data[i] = i == 0 ? static_cast<BYTE>(pick(6)) : (pick(4) == 0 ? 0xFF : 0);
        }
        return data;
    }

    std::mt19937 rng_;
};

// Writes a model to the registry and corrects it on the way, which is why the parameter is not
// const. CheckEveryGetter must get the model only after this has run.
void Store(FuzzedRegistry& r) {
    WipeLibraryKeys();
    // A key is created here by storing a value that no getter reads, so it can exist while Angle
    // itself is absent.
    if (r.rotationKey)
        SetRaw(HKLM, kRotation, L"placeholder", REG_DWORD, "\0\0\0", 4);
    if (r.extendKey)
        SetRaw(HKCU, kExtend, L"placeholder", REG_DWORD, "\0\0\0", 4);
    for (int v = 0; v < kValueCount; ++v) {
        StoredBytes& s = r.values[v];
        if (!s.present)
            continue;
        // Non-zero bytes behind the data: the registry extends a string type whose count left
        // out a terminator that follows it.
        std::vector<BYTE> padded(s.data);
        padded.insert(padded.end(), 2, 0xFF);
        // The size passed is that of the data without the padding, so the two extra bytes are only
        // there to be seen behind it.
        SetRaw(kValues[v].root, kValues[v].path, kValues[v].name, s.type, padded.data(),
               static_cast<DWORD>(s.data.size()));
        // The model reads what was stored.
        s.data = GetValue(kValues[v].root, kValues[v].path, kValues[v].name).data;
    }
}

unsigned FuzzSeed() {
    // Base 0 accepts decimal, hexadecimal with 0x and octal with a leading 0. Text that is not a
    // number gives seed 0.
    if (const char* text = std::getenv("RINGMOS_FUZZ_SEED"))
        return static_cast<unsigned>(std::strtoul(text, nullptr, 0));
    // A fixed default makes ordinary runs repeat the same rounds.
    return 20261222;
}

// Strings the library hands back: terminated within the field, never above 130 characters.
void ExpectString(const wchar_t* field, size_t chars, const std::wstring& expected,
                  const char* what) {
    const auto text = Terminated(field, chars);
    // ASSERT_TRUE leaves only this helper, before the empty optional is dereferenced; the checks
    // of the calling function go on.
    ASSERT_TRUE(text.has_value()) << what << " is not terminated";
    // 259 bytes reach into at most 130 characters, the last of them half filled, whatever the size
    // of the caller's field.
    EXPECT_LE(text->size(), 130u) << what;
    EXPECT_EQ(expected, *text) << what;
}

void ExpectFlag(BOOL value, DWORD expected, const char* what) {
    // Checked apart from the expected value because callers may compare a BOOL with TRUE: a 7
    // would be true in a condition and still be wrong here.
    EXPECT_TRUE(value == 0 || value == 1) << what << " = " << value;
    EXPECT_EQ(expected, static_cast<DWORD>(value)) << what;
}

struct StampNames {
    Value high, low;
};

// The stamp as ReadRegistrationStamp finds it: a failing query ends the attempt, a wrong type
// is skipped.
struct ExpectedStamp {
    // The zeros are part of the model: a word that could not be read counts as 0.
    DWORD high = 0, low = 0, callNow = 0;
};

// The order high, low, CallNow matters because a failing query ends the reading. If the low half
// fails, the high half is kept while the low half and CallNow stay 0, even when a good CallNow is
// stored.
ExpectedStamp ReadStamp(const FuzzedRegistry& r, StampNames n) {
    ExpectedStamp s;
    for (auto [v, word] :
         {std::pair<Value, DWORD*>{n.high, &s.high}, std::pair<Value, DWORD*>{n.low, &s.low},
          std::pair<Value, DWORD*>{vCallNow, &s.callNow}}) {
        if (r.queryFails(v))
            break;
        // A value that can be queried but has the wrong type leaves its word at 0 and the loop
        // goes on to the next.
        if (r.checkedOk(v))
            *word = *r.dword(v);
    }
    return s;
}

// With the largest maximum age a stamp counts when it falls in the current month.
bool InThisMonth(const ExpectedStamp& s) {
    // FILETIME holds the low half first, so the initialisers stand in the opposite order to the
    // stored names H and L.
    const FILETIME ft = {s.low, s.high};
    SYSTEMTIME then, now;
    // The conversion refuses times with the highest bit set, which random high halves often have.
    // Such a stamp does not count as registered.
    if (!FileTimeToSystemTime(&ft, &then))
        return false;
    // Both times are in UTC, so the local time zone cannot move a stamp into another month.
    GetSystemTime(&now);
    return then.wYear == now.wYear && then.wMonth == now.wMonth;
}

// Changes the model only, not the registry. It records what an export has just written back.
void StoreWord(FuzzedRegistry& r, Value v, DWORD word) {
    r.values[v] = {true, REG_DWORD, std::vector<BYTE>(4)};
    std::memcpy(r.values[v].data.data(), &word, 4);
}

// Compares every getter with the model. The model is not const because the stamp tests alter the
// registry and the model has to follow; the other getters may run in any order before them.
void CheckEveryGetter(FuzzedRegistry& r) {
    {
        // A fresh sentinel record for each getter keeps the result of one call from hiding a field
        // that another leaves out.
        Guarded<VTOptSetting> g;
        GetVTOptSetting(&g.record);
        const VTOptSetting& s = g.record;
        ExpectFlag(s.bShowCallTime, r.flag(vShowCallTime, 0), "bShowCallTime");
        ExpectFlag(s.bShowPhoneNum_Name, r.flag(vShowPhoneNum, 0), "bShowPhoneNum_Name");
        ExpectFlag(s.bMirrorCamera, r.flag(vMirrorCamera, 1), "bMirrorCamera");
        ExpectFlag(s.bAcceptVideoCallMuteVideo, r.flag(vAcceptMute, 1), "bAcceptVideoCallMute");
        ExpectFlag(s.bMakeVideoCallMuteVideo, r.flag(vMakeMute, 1), "bMakeVideoCallMuteVideo");
        EXPECT_EQ(r.raw(vMuteVideo, 0), s.MuteVideo);
        EXPECT_EQ(r.raw(vViewMode, 0), s.ViewMode);
        ExpectString(s.PicFileName, 260, r.string(vPicFileName, L""), "PicFileName");
        // Three outcomes: the stored angle, 0 when the key has no readable value, and the
        // untouched sentinel when there is no key.
        EXPECT_EQ(r.rotationKey ? r.raw(vAngle, 0) : kSentinelWord, s.Angle);
        EXPECT_TRUE(g.guardIntact()) << "GetVTOptSetting wrote past the record";
    }
    {
        Guarded<PhoneSettings> g;
        GetPhoneSettings(&g.record);
        const PhoneSettings& p = g.record;
        ExpectString(p.PartnerMaleIconPath, 260,
                     r.string(vMaleIcon, L"\\windows\\predefined_image_male.png"), "male icon");
        ExpectString(p.PartnerFemaleIconPath, 260,
                     r.string(vFemaleIcon, L"\\windows\\predefined_image_female.png"),
                     "female icon");
        ExpectString(p.WaitingTone, 260, r.string(vWaitingTone, L""), "WaitingTone");
        EXPECT_EQ(r.raw(vColorKey, 0), p.ColorKey);
        ExpectFlag(p.bShowHideAccum, r.flag(vShowHideAccum, 0), "bShowHideAccum");
        // The one flag of this record that is compared with exactly 1; a stored 2 must read as 0
        // here and as 1 in its neighbours.
        ExpectFlag(p.SetConferenceInvalidate, r.strict(vConferenceInvalidate, 0),
                   "SetConferenceInvalidate");
        ExpectFlag(p.bSupport3rdCall, r.flag(vSupport3rdCall, 0), "bSupport3rdCall");
        EXPECT_EQ(r.raw(vCallWaitingMsg, 1), p.CallWaitingMsg);
        EXPECT_TRUE(g.guardIntact()) << "GetPhoneSettings wrote past the record";
    }
    {
        Guarded<PDPSettings> g;
        GetPDPSettings(&g.record);
        ExpectFlag(g.record.CheckConnection, r.flag(vCheckConnection, 0), "CheckConnection");
        ExpectFlag(g.record.ShowPDPMsg, r.flag(vShowPDPMsg, 1), "ShowPDPMsg");
        EXPECT_TRUE(g.guardIntact());
    }
    {
        Guarded<VideoCFSettings> g;
        GetVideoCFSettings(&g.record);
        ExpectFlag(g.record.SupportCF, r.flag(vSupportCF, 1), "SupportCF");
        ExpectFlag(g.record.QueryVideoCFAsInit, r.flag(vQueryCF, 1), "QueryVideoCFAsInit");
        EXPECT_TRUE(g.guardIntact());
    }
    {
        // The record is the array itself, so the guard begins where character 132 would be.
        Guarded<wchar_t[131]> g;
        GetLine2Ringtone(g.record);
        ExpectString(g.record, 131, r.string(vLine2Ringtone, L""), "MultiLine2Ringtone");
        EXPECT_TRUE(g.guardIntact()) << "GetLine2Ringtone wrote past 131 characters";
    }
    {
        Guarded<DWORD> g;
        GetCSDValue(&g.record);
        // Four bytes of another type are refused here although a lenient getter would accept them,
        // and a refused value gives the same 0xFFFFFFFF as an absent one.
        EXPECT_EQ(r.checkedOk(vCsdEnable) ? *r.dword(vCsdEnable) : 0xFFFFFFFFu, g.record);
        EXPECT_TRUE(g.guardIntact());
    }
    {
        Guarded<BOOL> g;
        // The two outputs are checked apart: without a ready SIM both are 0, whatever forwarding
        // value is stored.
        const BOOL on = GetVideoCallForwardingStatus(&g.record);
        ExpectFlag(g.record, r.simReady() ? 1 : 0, "SIM-ready flag");
        ExpectFlag(on, r.simReady() ? r.flag(vCallForwarding, 0) : 0, "forwarding");
        EXPECT_TRUE(g.guardIntact());
    }
    const DWORD brightness = r.dword(vBrightness) ? *r.dword(vBrightness) : 2;
    // The comparisons are unsigned, so 0 and 1 give 1, and everything from 5 up to 0xFFFFFFFF
    // gives 5.
    EXPECT_EQ(brightness >= 5 ? 5 : brightness <= 1 ? 1 : brightness, fnGetBrightnessPos());
    ExpectFlag(GetMultiLineSettings(), r.strict(vSupportMultiLine, 1), "SupportMultiLine");
    ExpectFlag(GetPumpkeySettings(), r.strict(vSupportPumpkey, 1), "SupportPumpkey");
    ExpectFlag(GetSimStatus(), r.simReady() ? 1 : 0, "GetSimStatus");
    ExpectFlag(IsPowerLow(), r.strict(vDisableCamera, 0), "IsPowerLow");
    EXPECT_EQ(r.raw(vCallSession, 0), GetCallSession());
    EXPECT_EQ(r.raw(vRingingAddress, 0), GetIncomingCallLine());
    const DWORD cfu = r.raw(vCfuState, 0);
    // The service value is read with the type check but the state without it. State 2 beside four
    // REG_BINARY bytes 1, 0, 0, 0 in ALSService therefore gives 0, not 2.
    const bool als = r.checkedOk(vAlsService) && *r.dword(vAlsService) != 0;
    EXPECT_EQ(cfu == 2 && !als ? 0 : cfu, GetCFUSettings());

    // The stamps last: their tests write back what they read.
    {
        // The expectation must be taken before the export runs, because the call clears CallNow
        // and rewrites both halves.
        const ExpectedStamp vt = ReadStamp(r, {vVTStampH, vVTStampL});
        const bool registered = InThisMonth(vt);
        Guarded<DWORD> g;
        // The largest possible age leaves the calendar month as the deciding test, which is what
        // InThisMonth models.
        ExpectFlag(IsVTRegisteredEx(0xFFFFFFFF, &g.record), registered ? 1 : 0, "IsVTRegisteredEx");
        // CallNow is handed out only with a valid registration; otherwise the caller gets 0 even
        // if a number is stored.
        EXPECT_EQ(registered ? vt.callNow : 0, g.record);
        EXPECT_TRUE(g.guardIntact());
        // IsVTRegisteredEx writes back the time it read. A half that was unreadable or of the
        // wrong type is therefore stored as 0 afterwards.
        EXPECT_EQ(vt.high, GetValue(HKLM, kPhoneKey, L"VTTimeStampH").dword());
        EXPECT_EQ(vt.low, GetValue(HKLM, kPhoneKey, L"VTTimeStampL").dword());
        EXPECT_EQ(0u, GetValue(HKLM, kPhoneKey, L"CallNow").dword());
        // The model now follows the registry, since the other stamp's check reads CallNow from the
        // same place.
        StoreWord(r, vVTStampH, vt.high);
        StoreWord(r, vVTStampL, vt.low);
        StoreWord(r, vCallNow, 0);
    }
    {
        const ExpectedStamp sbm = ReadStamp(r, {vSBMStampH, vSBMStampL});
        Guarded<DWORD> g;
        ExpectFlag(IsSBMIntRegistered(0xFFFFFFFF, &g.record), InThisMonth(sbm) ? 1 : 0,
                   "IsSBMIntRegistered");
        EXPECT_EQ(0u, g.record); // CallNow was consumed above
        // Here the stamp is used up, not kept: its high half is 0 after the call, unlike the time
        // written back by IsVTRegisteredEx.
        EXPECT_EQ(0u, GetValue(HKLM, kPhoneKey, L"SBMIntTimeStampH").dword());
    }
}

// For the tests that let the registry calls run undisturbed; those that make keys fail use
// KeyFaultTest.
class RobustnessTest : public RegistryTest {};

TEST_F(RobustnessTest, FuzzedValuesGiveWhatTheReadingRulesGive) {
    const unsigned seed = FuzzSeed();
    std::printf("fuzz seed %u (set RINGMOS_FUZZ_SEED to repeat another)\n", seed);
    Fuzzer fuzzer(seed);
    for (int round = 0; round < 300; ++round) {
        FuzzedRegistry registry = fuzzer.next();
        // This must come before the check, because it replaces the model's bytes with those the
        // registry really holds.
        Store(registry);
        // Seed and round are added to each failure message below, which is what a later run needs
        // to reach the same state.
        SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round);
        CheckEveryGetter(registry);
        if (HasFailure())
            break; // one round's report is enough to repeat it
    }
}

// ---------------------------------------------------------------------------------------------
// Keys that cannot be created or opened

enum KeyApi : unsigned { kCreate = 1, kOpen = 2, kAnyKeyCall = 3 };

// Which of the library's create and open calls fail: those of the given kinds whose place in
// the call's sequence of key calls (counting both kinds, from 1) lies in [first, last], on the
// given root (any when null) and path (any when null, compared as the registry does).
struct Fault {
    // Zero matches neither kind of call, so a default Fault lets everything succeed while the
    // calls are still counted and recorded.
    unsigned api = 0;
    int first = 1;
    int last = INT_MAX;
    HKEY root = nullptr;
    // This is compared with the path as the library passes it, relative to the key it starts from.
    // L"Phone" therefore hits the second step of a two-step access and not a call that names the
    // full path.
    const wchar_t* path = nullptr;
};

constexpr Fault Always(unsigned api) {
    return {api, 1, INT_MAX, nullptr, nullptr};
}
// Counts creates and opens together, so Nth(2) is the second key call of the export whichever kind
// it is.
constexpr Fault Nth(int n) {
    return {kAnyKeyCall, n, n, nullptr, nullptr};
}
// Calls after the n-th succeed, which is how a recovery after some failed attempts is tested.
constexpr Fault FirstN(int n, unsigned api = kAnyKeyCall) {
    return {api, 1, n, nullptr, nullptr};
}
constexpr Fault OnPath(const wchar_t* path, unsigned api = kAnyKeyCall) {
    return {api, 1, INT_MAX, nullptr, path};
}
// Matches calls made directly on a predefined key. A step from a key opened earlier is recorded
// under another name and does not match.
Fault OnRoot(HKEY root) {
    return {kAnyKeyCall, 1, INT_MAX, root, nullptr};
}

// Global because FaultOf and the table's lambdas are plain functions with no object to carry
// state. Arm sets these together.
Fault g_fault;
int g_keyCalls;           // create and open calls, failed ones included
// Does not own the recorder; the fixture's recorder_ does, and the pointer is cleared before that
// is destroyed.
CallRecorder* g_recorder; // of the running test

// The names must be spelled as in the recorded lines, since FaultOf compares them as text. Other
// keys give an empty name.
std::string RootName(HKEY root) {
    return root == HKLM ? "HKLM" : root == HKCU ? "HKCU" : "";
}

// The fault's verdict on a key call, from its recorded line: RegCreateKeyExW(ROOT, "PATH"...
LONG FaultOf(const std::string& call) {
    // Anything that is not a create is taken for an open, so this must be called for key calls
    // alone.
    const unsigned api = call.rfind("RegCreateKeyExW(", 0) == 0 ? kCreate : kOpen;
    // Counted before the verdict, so a call that is made to fail still uses up its place and the
    // first call is number 1.
    const int n = ++g_keyCalls;
    const size_t open = call.find('(');
    const std::string root = call.substr(open + 1, call.find(", ") - open - 1);
    const size_t quote = call.find('"');
    const std::string path = call.substr(quote + 1, call.find('"', quote + 1) - quote - 1);
    // The empty text only avoids building a string from null; with no path given, the test for
    // null below matches before it is compared.
    const std::wstring faultPath = g_fault.path != nullptr ? g_fault.path : L"";
    // All conditions must hold together. With Nth(2), call 1 passes, call 2 gets
    // ERROR_ACCESS_DENIED and call 3 passes again. Narrowing the path character by character works
    // because the paths are plain ASCII.
    const bool fails =
        (g_fault.api & api) != 0 && n >= g_fault.first && n <= g_fault.last &&
        (g_fault.root == nullptr || RootName(g_fault.root) == root) &&
        (g_fault.path == nullptr ||
         _stricmp(std::string(faultPath.begin(), faultPath.end()).c_str(), path.c_str()) == 0);
    return fails ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

// Failed opens are recorded too, so this gives the number of attempts made since the last Arm.
int OpenCalls() {
    int opens = 0;
    for (const std::string& line : g_recorder->calls())
        opens += line.rfind("RegOpenKeyExW(", 0) == 0 ? 1 : 0;
    return opens;
}

// Keys handed out and not yet closed.
int LiveKeys() {
    // A line that ends in a key as its result adds one, and closing such a key takes one off. 0
    // means that what was opened has been closed, also on the paths that gave up halfway.
    int live = 0;
    for (const std::string& line : g_recorder->calls()) {
        const size_t result = line.rfind(" = k");
        if (result != std::string::npos && line.rfind("RegCloseKey(", 0) != 0)
            ++live;
        if (line.rfind("RegCloseKey(k", 0) == 0)
            --live;
    }
    return live;
}

// Runs exports with chosen key calls failing. A test stores its values, calls Arm, calls the
// export, and then inspects the outputs, the registry and the recorded calls.
class KeyFaultTest : public RegistryTest {
  protected:
    // This only looks up a module that is already loaded and adds no reference to it.
    static HMODULE Library() { return GetModuleHandleW(L"ringmos.dll"); }
    void SetUp() override {
        RegistryTest::SetUp();
        // Even a test that never injects a fault has a recorder and a count starting at 0.
        Arm(Fault{});
    }
    void TearDown() override {
        // The globals are reset before the recorder goes away, so nothing can reach a destroyed
        // recorder or an old fault while the base class cleans up.
        g_fault = Fault{};
        g_recorder = nullptr;
        recorder_.reset();
        RegistryTest::TearDown();
    }
    void Arm(const Fault& fault) {
        g_fault = fault;
        g_keyCalls = 0;
        // The old recorder has to be gone before the new one is built; a plain assignment would
        // construct the new one while the old one was still in place.
        recorder_.reset();
        recorder_ = std::make_unique<CallRecorder>(Library(), CallRecorder::kRegistry);
        // An inactive recorder would inject no failures, and the fault cases would then be testing
        // the ordinary path.
        ASSERT_TRUE(recorder_->active());
        recorder_->failWhen(FaultOf);
        g_recorder = recorder_.get();
    }
    std::unique_ptr<CallRecorder> recorder_;
};

// Set by Populate and compared by ExpectStampKept to show that a failed call left the stored time
// alone.
FILETIME g_stampTime;

// Every value with a stored form that differs from its default and from its failure value.
void Populate() {
    struct {
        const wchar_t* name;
        DWORD value;
    } const words[] = {
        {L"bShowCallTime", 5},
        {L"bShowPhoneNum_Name", 1},
        {L"bMirrorCamera", 0},
        {L"bAcceptVideoCallMuteVideo", 0},
        {L"bMakeVideoCallMuteVideo", 0},
        {L"MuteVideo", 3},
        {L"ViewMode", 2},
        {L"bShowHideAccum", 1},
        {L"CallWaitingMsg", 0},
        {L"bSupport3rdCall", 1},
        {L"SetConferenceInvalidate", 1},
        {L"callforwarding", 1},
        {L"VTCallSession", 7},
        {L"BrightnessPos", 4},
        {L"CheckConnection", 1},
        {L"ShowPDPMsg", 0},
        {L"SupportCF", 0},
        {L"QueryVideoCFAsInit", 0},
        {L"SupportMultiLine", 1},
        {L"SupportPumpkey", 1},
        {L"CallNow", 5},
    };
    for (const auto& w : words)
        SetDword(HKLM, kPhoneKey, w.name, w.value);
    SetString(HKLM, kPhoneKey, L"PicFileName", L"pic.jpg");
    SetString(HKLM, kPhoneKey, L"PartnerMaleIconPath", L"male.png");
    SetString(HKLM, kPhoneKey, L"PartnerFemaleIconPath", L"female.png");
    SetString(HKLM, kPhoneKey, L"WaitingTone", L"tone.wav");
    SetString(HKLM, kPhoneKey, L"MultiLine2Ringtone", L"ring.wav");
    // The current time makes both stamps fresh enough for the one-minute limit the stamp tests
    // use.
    GetSystemTimeAsFileTime(&g_stampTime);
    // The two prefixes give VTTimeStampH and L and SBMIntTimeStampH and L. CallNow has no prefix,
    // as both registrations share it.
    for (const wchar_t* prefix : {L"VT", L"SBMInt"}) {
        SetDword(HKLM, kPhoneKey, (std::wstring(prefix) + L"TimeStampH").c_str(),
                 g_stampTime.dwHighDateTime);
        SetDword(HKLM, kPhoneKey, (std::wstring(prefix) + L"TimeStampL").c_str(),
                 g_stampTime.dwLowDateTime);
    }
    SetDword(HKLM, kDirectShow, L"ColorKey", 0x123456);
    SetDword(HKLM, kRotation, L"Angle", 90);
    // A status of 0 has none of the blocking bits, so the SIM counts as ready and the forwarding
    // value can be reached.
    SetDword(HKLM, kPhoneState, L"status", 0);
    // State 3 needs no ALSService, which is not stored here; state 2 would read as 0 without it.
    SetDword(HKLM, kRil, L"CFU_state", 3);
    SetDword(HKLM, kRil, L"RingingAddressId", 2);
    SetDword(HKLM, kVpd, L"DisableCamera", 1);
    SetDword(HKCU, kExtend, L"CSDISDNEnable", 1);
}

DWORD Stored(const wchar_t* name) {
    return GetValue(HKLM, kPhoneKey, name).dword();
}

// The results of Populate's values after reading, so the stored 5 in bShowCallTime appears as 1.
// Angle is left to the caller because it comes from another key, which may fail on its own.
void ExpectVTOptFieldsRead(const VTOptSetting& s) {
    EXPECT_EQ(1, s.bShowCallTime);
    EXPECT_EQ(1, s.bShowPhoneNum_Name);
    EXPECT_EQ(0, s.bMirrorCamera);
    EXPECT_EQ(0, s.bAcceptVideoCallMuteVideo);
    EXPECT_EQ(0, s.bMakeVideoCallMuteVideo);
    EXPECT_EQ(3u, s.MuteVideo);
    EXPECT_EQ(2u, s.ViewMode);
    EXPECT_EQ(std::wstring(L"pic.jpg"), s.PicFileName);
}

bool VTOptFieldsUntouched(const Guarded<VTOptSetting>& g) {
    Guarded<VTOptSetting> fresh;
    // Compares the bytes in front of Angle with a freshly filled record. This works only while
    // Angle stays the last field and both records are filled with the same byte, padding included.
    return std::memcmp(&g.record, &fresh.record, offsetof(VTOptSetting, Angle)) == 0;
}

// ColorKey is left out because it comes from the DirectShow key, which can fail while the Phone
// key is read.
void ExpectPhoneFieldsRead(const PhoneSettings& p) {
    EXPECT_EQ(std::wstring(L"male.png"), p.PartnerMaleIconPath);
    EXPECT_EQ(std::wstring(L"female.png"), p.PartnerFemaleIconPath);
    EXPECT_EQ(std::wstring(L"tone.wav"), p.WaitingTone);
    EXPECT_EQ(1, p.bShowHideAccum);
    EXPECT_EQ(1, p.SetConferenceInvalidate);
    EXPECT_EQ(1, p.bSupport3rdCall);
    EXPECT_EQ(0u, p.CallWaitingMsg);
}

VTOptSetting Distinct() {
    // 9 and other.jpg occur nowhere in Populate, so a value stored in spite of the failure would
    // be noticed.
    VTOptSetting s = {9, 9, 9, 9, 9, 9, 9, L"other.jpg", 9};
    return s;
}

// Samples a flag, a number and the string. A setter that stored some fields before giving up would
// be caught at any of these three.
void ExpectNothingStoredBySetVTOpt() {
    EXPECT_EQ(5u, Stored(L"bShowCallTime"));
    EXPECT_EQ(3u, Stored(L"MuteVideo"));
    EXPECT_EQ(std::wstring(L"pic.jpg"), GetValue(HKLM, kPhoneKey, L"PicFileName").text());
}

// Checks both halves of the time and CallNow, so a write that was only partly carried out fails
// too.
void ExpectStampKept(const wchar_t* prefix) {
    EXPECT_EQ(g_stampTime.dwHighDateTime, Stored((std::wstring(prefix) + L"TimeStampH").c_str()));
    EXPECT_EQ(g_stampTime.dwLowDateTime, Stored((std::wstring(prefix) + L"TimeStampL").c_str()));
    EXPECT_EQ(5u, Stored(L"CallNow"));
}

void ExpectVTStampConsumed() {
    for (const wchar_t* name : {L"VTTimeStampH", L"VTTimeStampL", L"CallNow"}) {
        // Used up means stored as 0 and not deleted, so the value has to be present as well as
        // zero.
        EXPECT_TRUE(GetValue(HKLM, kPhoneKey, name).present) << name;
        EXPECT_EQ(0u, Stored(name)) << name;
    }
}

struct FaultCase {
    const char* what;
    bool populated; // false: from a registry without any of the library's keys
    Fault fault;
    // Being a plain function pointer, it takes lambdas without captures only; what they need
    // beyond their own locals lives in the globals above.
    void (*run)(); // calls the export with the fault armed and checks what it left
};

// The maximum age, in milliseconds, given to the stamp tests; a stamp taken by Populate just
// before the call is well within it.
constexpr DWORD kMinute = 60 * 1000;

// Rows using Nth depend on the order in which an export takes its keys, so a change to that order
// moves the failure to another key. Rows using OnPath name the key and do not depend on its place.
const FaultCase kFaultCases[] = {
    // Records: the vendor key, then the Phone key, then a third key.
    {"GetVTOptSetting, vendor key fails", true, Nth(1),
     [] {
         Guarded<VTOptSetting> g;
         GetVTOptSetting(&g.record);
         EXPECT_TRUE(g.untouched()); // Angle included
     }},
    {"GetVTOptSetting, nothing can be created", false, Always(kAnyKeyCall),
     [] {
         Guarded<VTOptSetting> g;
         GetVTOptSetting(&g.record);
         EXPECT_TRUE(g.untouched());
         // With every key call refused, not even the vendor key may appear.
         EXPECT_FALSE(KeyExists(HKLM, L"Software\\QEX"));
     }},
    {"GetVTOptSetting, Phone key fails", true, OnPath(L"Phone"),
     [] {
         Guarded<VTOptSetting> g;
         GetVTOptSetting(&g.record);
         EXPECT_TRUE(VTOptFieldsUntouched(g));
         // A failed Phone key does not end the call: the rotation key is still read, so the record
         // is only partly filled.
         EXPECT_EQ(90u, g.record.Angle);
     }},
    {"GetVTOptSetting, Phone key fails on first use", false, OnPath(L"Phone"),
     [] {
         Guarded<VTOptSetting> g;
         GetVTOptSetting(&g.record);
         EXPECT_TRUE(g.untouched()); // no rotation key either
         // The first step had already created the vendor key, and it is not removed when the
         // second step fails.
         EXPECT_TRUE(KeyExists(HKLM, L"Software\\QEX"));
         EXPECT_FALSE(KeyExists(HKLM, kPhoneKey));
     }},
    {"GetVTOptSetting, rotation key fails", true, OnPath(kRotation),
     [] {
         Guarded<VTOptSetting> g;
         GetVTOptSetting(&g.record);
         ExpectVTOptFieldsRead(g.record);
         // A rotation key that cannot be opened is treated like one that does not exist: Angle
         // keeps the caller's contents.
         EXPECT_EQ(kSentinelWord, g.record.Angle);
     }},
    {"GetVTOptSetting, third key call fails", true, Nth(3),
     [] {
         Guarded<VTOptSetting> g;
         GetVTOptSetting(&g.record);
         ExpectVTOptFieldsRead(g.record);
         EXPECT_EQ(kSentinelWord, g.record.Angle);
     }},
    {"SetVTOptSetting, vendor key fails", true, Nth(1),
     [] {
         const VTOptSetting s = Distinct();
         SetVTOptSetting(&s);
         ExpectNothingStoredBySetVTOpt();
     }},
    {"SetVTOptSetting, Phone key fails", true, Nth(2),
     [] {
         const VTOptSetting s = Distinct();
         SetVTOptSetting(&s);
         ExpectNothingStoredBySetVTOpt();
     }},
    {"SetVTOptSetting, Phone key fails on first use", false, OnPath(L"Phone"),
     [] {
         const VTOptSetting s = Distinct();
         SetVTOptSetting(&s);
         EXPECT_TRUE(KeyExists(HKLM, L"Software\\QEX"));
         EXPECT_FALSE(KeyExists(HKLM, kPhoneKey));
     }},
    {"GetPhoneSettings, vendor key fails", true, Nth(1),
     [] {
         Guarded<PhoneSettings> g;
         GetPhoneSettings(&g.record);
         EXPECT_TRUE(g.untouched());
     }},
    {"GetPhoneSettings, Phone key fails", true, Nth(2),
     [] {
         Guarded<PhoneSettings> g;
         GetPhoneSettings(&g.record);
         // The color comes from the DirectShow key and is read although the Phone key failed.
         EXPECT_EQ(0x123456u, g.record.ColorKey);
         // Putting the sentinel back into the one field that was written lets untouched() check
         // the rest of the record in one go.
         g.record.ColorKey = kSentinelWord;
         EXPECT_TRUE(g.untouched());
     }},
    {"GetPhoneSettings, DirectShow key fails", true, OnPath(L"DirectShow"),
     [] {
         Guarded<PhoneSettings> g;
         GetPhoneSettings(&g.record);
         ExpectPhoneFieldsRead(g.record);
         EXPECT_EQ(kSentinelWord, g.record.ColorKey);
     }},
    {"GetPhoneSettings, Phone key fails on first use", false, OnPath(L"Phone"),
     [] {
         Guarded<PhoneSettings> g;
         GetPhoneSettings(&g.record);
         // The DirectShow key was created empty, so this is the default for an absent value and
         // not the sentinel of a failed key.
         EXPECT_EQ(0u, g.record.ColorKey);
         EXPECT_FALSE(KeyExists(HKLM, kPhoneKey));
         EXPECT_TRUE(KeyExists(HKLM, kDirectShow));
     }},
    // One-key records and buffers stay as the caller passed them.
    {"GetPDPSettings, key fails", true, Always(kCreate),
     [] {
         Guarded<PDPSettings> g;
         GetPDPSettings(&g.record);
         EXPECT_TRUE(g.untouched());
     }},
    {"GetVideoCFSettings, key fails", true, Always(kCreate),
     [] {
         Guarded<VideoCFSettings> g;
         GetVideoCFSettings(&g.record);
         EXPECT_TRUE(g.untouched());
     }},
    {"GetLine2Ringtone, key fails", true, Always(kCreate),
     [] {
         Guarded<wchar_t[131]> g;
         GetLine2Ringtone(g.record);
         EXPECT_TRUE(g.untouched());
     }},
    // The current user's CSD value: open-only, five attempts.
    {"GetCSDValue, every open fails", true, Always(kOpen),
     [] {
         DWORD v = 0;
         GetCSDValue(&v);
         EXPECT_EQ(0xFFFFFFFFu, v);
         // The getter gives up after its fifth attempt, and the caller's 0 is replaced by
         // 0xFFFFFFFF, not left alone.
         EXPECT_EQ(5, OpenCalls());
     }},
    {"GetCSDValue, first open fails", true, Nth(1),
     [] {
         DWORD v = 0;
         GetCSDValue(&v);
         EXPECT_EQ(1u, v);
         // One failure and one success: the retries stop as soon as an open succeeds.
         EXPECT_EQ(2, OpenCalls());
     }},
    {"GetCSDValue, four opens fail", true, FirstN(4),
     [] {
         DWORD v = 0;
         GetCSDValue(&v);
         EXPECT_EQ(1u, v);
         // The fifth attempt is the last one and must still be able to deliver the value.
         EXPECT_EQ(5, OpenCalls());
     }},
    {"GetCSDValue, current user's branch fails", true, OnRoot(HKEY_CURRENT_USER),
     [] {
         DWORD v = 0;
         GetCSDValue(&v);
         EXPECT_EQ(0xFFFFFFFFu, v);
     }},
    {"SetCSDValue, current user's branch fails", true, OnRoot(HKEY_CURRENT_USER),
     [] {
         SetCSDValue(9);
         // The 1 from Populate remains, so the 9 was not stored.
         EXPECT_EQ(1u, GetValue(HKCU, kExtend, L"CSDISDNEnable").dword());
     }},
    // Forwarding status: the phone state key, then the vendor key and Phone.
    {"GetVideoCallForwardingStatus, phone state key fails", true, Nth(1),
     [] {
         Guarded<BOOL> g;
         EXPECT_FALSE(GetVideoCallForwardingStatus(&g.record));
         // When the phone state key fails, the SIM flag is not written at all. An absent status
         // value under a working key does write FALSE.
         EXPECT_TRUE(g.untouched());
     }},
    {"GetVideoCallForwardingStatus, vendor key fails", true, Nth(2),
     [] {
         Guarded<BOOL> g;
         EXPECT_FALSE(GetVideoCallForwardingStatus(&g.record));
         // The SIM flag is written before the vendor key is tried, so it stays valid although the
         // forwarding state itself could not be read.
         EXPECT_EQ(TRUE, g.record);
     }},
    {"GetVideoCallForwardingStatus, Phone key fails", true, OnPath(L"Phone"),
     [] {
         Guarded<BOOL> g;
         EXPECT_FALSE(GetVideoCallForwardingStatus(&g.record));
         EXPECT_EQ(TRUE, g.record);
     }},
    // Two-step setters store nothing when either key fails.
    {"SetCallSession, vendor key fails", true, Nth(1),
     [] {
         SetCallSession(9);
         EXPECT_EQ(7u, Stored(L"VTCallSession"));
     }},
    {"SetCallSession, Phone key fails", true, Nth(2),
     [] {
         SetCallSession(9);
         EXPECT_EQ(7u, Stored(L"VTCallSession"));
     }},
    {"SetVideoCallForwardingStatus, Phone key fails", true, Nth(2),
     [] {
         SetVideoCallForwardingStatus(FALSE);
         EXPECT_EQ(1u, Stored(L"callforwarding"));
     }},
    {"SetOrientation, Camera\\Common fails on first use", false, OnPath(L"Camera\\Common"),
     [] {
         SetOrientation(270);
         // The vendor key from the first step remains; only the second key is missing.
         EXPECT_TRUE(KeyExists(HKLM, L"Software\\QEX"));
         EXPECT_FALSE(KeyExists(HKLM, L"Software\\QEX\\Camera\\Common"));
     }},
    {"fnSetBrightnessPos, key fails", true, Always(kCreate),
     [] {
         fnSetBrightnessPos(1);
         EXPECT_EQ(4u, Stored(L"BrightnessPos"));
     }},
    // Registration stamps.
    {"VTRegister, vendor key fails", true, Nth(1),
     [] {
         VTRegister(9);
         // Neither the new time nor the 9 for CallNow may be stored, so the earlier registration
         // stays complete.
         ExpectStampKept(L"VT");
     }},
    {"SBMIntRegister, Phone key fails", true, Nth(2),
     [] {
         SBMIntRegister(9);
         ExpectStampKept(L"SBMInt");
     }},
    {"DeleteVTKeyValue, vendor key fails", true, Nth(1),
     [] {
         DeleteVTKeyValue();
         ExpectStampKept(L"VT");
     }},
    {"DeleteSBMIntKeyValue, Phone key fails", true, Nth(2),
     [] {
         DeleteSBMIntKeyValue();
         ExpectStampKept(L"SBMInt");
     }},
    {"IsVTRegistered, every open fails", true, Always(kOpen),
     [] {
         DWORD callNow = 9;
         EXPECT_FALSE(IsVTRegistered(kMinute, &callNow));
         EXPECT_EQ(0u, callNow);
         EXPECT_EQ(5, OpenCalls()); // five attempts, each ended by the vendor key
         ExpectVTStampConsumed();   // written back all the same
     }},
    {"IsVTRegistered, Phone key cannot be opened", true, OnPath(L"Phone", kOpen),
     [] {
         DWORD callNow = 9;
         EXPECT_FALSE(IsVTRegistered(kMinute, &callNow));
         // Each of the five attempts opens the vendor key and then fails on Phone, which makes ten
         // opens. OnPath is limited to opens here so that the write-back, which creates its keys,
         // still works.
         EXPECT_EQ(10, OpenCalls());
         ExpectVTStampConsumed();
     }},
    {"IsVTRegistered, first attempt fails", true, Nth(1),
     [] {
         DWORD callNow = 9;
         // The second attempt reads the stamp, so a single failure does not cost the registration.
         EXPECT_TRUE(IsVTRegistered(kMinute, &callNow));
         EXPECT_EQ(5u, callNow);
         ExpectVTStampConsumed();
     }},
    {"IsVTRegistered, write-back fails", true, Always(kCreate),
     [] {
         DWORD callNow = 9;
         // Reading opens keys and writing back creates them, so failing every create leaves the
         // result right and the stamp in the registry unchanged.
         EXPECT_TRUE(IsVTRegistered(kMinute, &callNow));
         EXPECT_EQ(5u, callNow);
         ExpectStampKept(L"VT");
     }},
    {"IsVTRegisteredEx, every open fails", true, Always(kOpen),
     [] {
         DWORD callNow = 9;
         EXPECT_FALSE(IsVTRegisteredEx(kMinute, &callNow));
         EXPECT_EQ(0u, callNow);
         ExpectVTStampConsumed(); // the time read was zero, and zero is written back
     }},
    {"IsSBMIntRegistered, write-back Phone key fails", true, OnPath(L"Phone", kCreate),
     [] {
         DWORD callNow = 9;
         // The answer depends on the reading alone; the failed write-back is not reported to the
         // caller.
         EXPECT_TRUE(IsSBMIntRegistered(kMinute, &callNow));
         EXPECT_EQ(5u, callNow);
         ExpectStampKept(L"SBMInt");
     }},
};

TEST_F(KeyFaultTest, EveryExportGivesItsFailureOutputs) {
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.what);
        // Each row starts from its own state, since earlier rows use up stamps and create keys.
        // The fault is armed only after the setup, so the numbering starts with the export's first
        // key call.
        WipeLibraryKeys();
        if (c.populated)
            Populate();
        Arm(c.fault);
        c.run();
        // The fault ends here, but the recorder stays in place because LiveKeys still reads its
        // lines.
        g_fault = Fault{};
        EXPECT_EQ(0, LiveKeys()) << "keys left open";
    }
}

// The typical getters: the stored value, then the key-failure result with every key failing.
TEST_F(KeyFaultTest, TypicalGettersGiveTheirKeyFailureResult) {
    const struct {
        const char* name;
        DWORD (*get)();
        DWORD stored;
        // Not the same as the result for an absent value: SupportMultiLine gives 1 when the value
        // is missing but 0 when the key fails, while brightness gives 2 in both cases.
        DWORD keyFailed;
    } cases[] = {
        {"fnGetBrightnessPos", [] { return fnGetBrightnessPos(); }, 4, 2},
        {"GetMultiLineSettings", [] { return static_cast<DWORD>(GetMultiLineSettings()); }, 1, 0},
        {"GetPumpkeySettings", [] { return static_cast<DWORD>(GetPumpkeySettings()); }, 1, 0},
        {"GetCallSession", [] { return GetCallSession(); }, 7, 0},
        {"GetIncomingCallLine", [] { return GetIncomingCallLine(); }, 2, 0},
        {"GetCFUSettings", [] { return GetCFUSettings(); }, 3, 0},
        {"GetSimStatus", [] { return static_cast<DWORD>(GetSimStatus()); }, 1, 0},
        {"IsPowerLow", [] { return static_cast<DWORD>(IsPowerLow()); }, 1, 0},
    };
    // Once is enough for all rows, because these getters leave the stored values as they are.
    Populate();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run without a fault proves that the stored value can be reached, so the other result
        // must come from the failure.
        Arm(Fault{});
        EXPECT_EQ(c.stored, c.get());
        Arm(Always(kAnyKeyCall));
        EXPECT_EQ(c.keyFailed, c.get());
        // One call means that the getter stops at the first failed key and does not try again,
        // unlike GetCSDValue with its five attempts.
        EXPECT_EQ(1, g_keyCalls);
        EXPECT_EQ(0, LiveKeys());
    }
}

// ---------------------------------------------------------------------------------------------
// Null pointers

TEST_F(KeyFaultTest, NullRecordsAndBuffersAreNoOps) {
    const struct {
        const char* name;
        void (*call)();
    } noOps[] = {
        {"GetVTOptSetting", [] { GetVTOptSetting(nullptr); }},
        {"SetVTOptSetting", [] { SetVTOptSetting(nullptr); }},
        {"GetPhoneSettings", [] { GetPhoneSettings(nullptr); }},
        {"GetPDPSettings", [] { GetPDPSettings(nullptr); }},
        {"GetVideoCFSettings", [] { GetVideoCFSettings(nullptr); }},
        {"GetLine2Ringtone", [] { GetLine2Ringtone(nullptr); }},
        {"GetCSDValue", [] { GetCSDValue(nullptr); }},
    };
    for (const auto& c : noOps) {
        SCOPED_TRACE(c.name);
        WipeLibraryKeys();
        // Arming without a fault sets the count to 0, so that the check below sees the calls of
        // this export alone.
        Arm(Fault{});
        c.call();
        // The pointer has to be tested before the first key is taken; a later test would still
        // create keys as a side effect.
        EXPECT_EQ(0, g_keyCalls) << "a null pointer still reached the registry";
        EXPECT_FALSE(KeyExists(HKLM, L"Software\\QEX"));
        EXPECT_FALSE(KeyExists(HKCU, kExtend));
    }
}

// Where the pointer is only a second output, the result is computed as with one.
TEST_F(KeyFaultTest, NullSecondaryOutputsStillGiveTheResult) {
    Populate();
    BOOL sim = FALSE;
    const BOOL withFlag = GetVideoCallForwardingStatus(&sim);
    // Populate stores a ready SIM and forwarding switched on, so TRUE here cannot be mistaken for
    // a failure result.
    EXPECT_TRUE(withFlag);
    EXPECT_EQ(withFlag, GetVideoCallForwardingStatus(nullptr));

    EXPECT_TRUE(IsVTRegistered(kMinute, nullptr));
    // The stamp is used up even when the caller does not ask for CallNow.
    ExpectVTStampConsumed();
    // This still holds after the call above, because each registration has its own time and only
    // CallNow is shared.
    EXPECT_TRUE(IsSBMIntRegistered(kMinute, nullptr));
    // IsVTRegistered has set the time to 0, so the next check needs a new stamp.
    Populate();
    EXPECT_TRUE(IsVTRegisteredEx(kMinute, nullptr));
    EXPECT_EQ(0u, Stored(L"CallNow"));

    DWORD percent = 0, flags = 0;
    GetBattery(&percent, &flags);
    // Starting with all bits set shows that the remaining output is really written when the other
    // pointer is null.
    DWORD alone = ~0u;
    GetBattery(&alone, nullptr);
    EXPECT_EQ(percent, alone);
    alone = ~0u;
    GetBattery(nullptr, &alone);
    EXPECT_EQ(flags, alone);
    // Nothing can be compared here; the call only has to return.
    GetBattery(nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Concurrent callers

constexpr int kThreads = 8;

// One writer's full set of values, from which every thread can work out what the others may have
// stored.
struct WriterValues {
    DWORD muteVideo, viewMode, session, csd, brightness, callNow;
    std::wstring picture;
};

WriterValues ValuesOf(int writer) {
    // Each field has its own hundred, so a value that ended up in the wrong field is recognised:
    // writer 3 stores 103, 203, 303, 403 and 503. Brightness stays between 2 and 4, inside the
    // clamp, so it is read back unchanged.
    const DWORD w = static_cast<DWORD>(writer);
    return {100 + w,
            200 + w,
            300 + w,
            400 + w,
            2 + w % 3,
            500 + w,
            L"\\My Documents\\writer" + std::to_wstring(writer) + L".jpg"};
}

void WriteAll(const WriterValues& v) {
    // The zeroed flags matter: every writer stores 0 for them, and CallerThread expects to read
    // just that.
    VTOptSetting s = {};
    s.MuteVideo = v.muteVideo;
    s.ViewMode = v.viewMode;
    wcscpy(s.PicFileName, v.picture.c_str());
    SetVTOptSetting(&s);
    SetCallSession(v.session);
    SetCSDValue(v.csd);
    fnSetBrightnessPos(v.brightness);
    VTRegister(v.callNow);
}

// Shared by all the threads. The counters are atomic, since threads add to them without a lock,
// and gtest checks are made only after the threads have ended.
struct Tally {
    std::atomic<long> calls{0};
    std::atomic<long> bad{0};
    std::atomic<bool> firstBadSet{false};
    char firstBad[160] = {};

    void check(bool ok, const char* what, unsigned long value) {
        if (ok)
            return;
        ++bad;
        // exchange returns false to exactly one thread, and that thread alone writes the text. It
        // is read after the join, so the buffer needs no lock.
        if (!firstBadSet.exchange(true))
            std::snprintf(firstBad, sizeof firstBad, "%s read %lu", what, value);
    }
};

// A pointer to a member lets one search function serve the number fields and the picture path.
template <typename T> using WriterField = T WriterValues::*;

// Whether some writer stored this value in the given field.
template <typename T> bool SomeWriterWrote(WriterField<T> field, const T& value) {
    // The values are worked out again for each writer, so the threads share no table.
    for (int w = 0; w < kThreads; ++w)
        if (ValuesOf(w).*field == value)
            return true;
    return false;
}

void CallerThread(int writer, DWORD until, Tally& tally) {
    const WriterValues mine = ValuesOf(writer);
    while (GetTickCount() < until) {
        // The thread writes before each reading, so all the exports keep changing while others
        // read.
        WriteAll(mine);
        VTOptSetting s;
        // Another thread may write between any two fields, so each field is checked alone. A mix
        // of several writers is allowed, a value that nobody wrote is not.
        GetVTOptSetting(&s);
        tally.check(SomeWriterWrote(&WriterValues::muteVideo, s.MuteVideo), "MuteVideo",
                    s.MuteVideo);
        tally.check(SomeWriterWrote(&WriterValues::viewMode, s.ViewMode), "ViewMode", s.ViewMode);
        // A torn string could lack its terminator. The check then fails without reading past the
        // field, and 0 is reported as its length.
        const auto picture = Terminated(s.PicFileName, 260);
        tally.check(picture && SomeWriterWrote(&WriterValues::picture, *picture), "PicFileName",
                    picture ? picture->size() : 0);
        tally.check(s.bMirrorCamera == 0 && s.bShowCallTime == 0, "VTOpt flags",
                    static_cast<unsigned long>(s.bMirrorCamera));
        const DWORD session = GetCallSession();
        tally.check(SomeWriterWrote(&WriterValues::session, session), "VTCallSession", session);
        DWORD csd = 0;
        GetCSDValue(&csd);
        tally.check(SomeWriterWrote(&WriterValues::csd, csd), "CSDISDNEnable", csd);
        const DWORD brightness = fnGetBrightnessPos();
        tally.check(SomeWriterWrote(&WriterValues::brightness, brightness), "BrightnessPos",
                    brightness);
        DWORD callNow = 0;
        // Any thread's check uses up CallNow, so 0 is as valid as a writer's number. A result of
        // not registered is accepted and not counted.
        if (IsVTRegisteredEx(kMinute, &callNow))
            tally.check(callNow == 0 || SomeWriterWrote(&WriterValues::callNow, callNow), "CallNow",
                        callNow);
        PhoneSettings p;
        GetPhoneSettings(&p);
        // No thread writes these values, so they must stay as Populate stored them whatever
        // happens in the same key.
        tally.check(std::wstring(L"male.png") == p.PartnerMaleIconPath && p.CallWaitingMsg == 0,
                    "PhoneSettings", p.CallWaitingMsg);
        wchar_t ring[131];
        GetLine2Ringtone(ring);
        tally.check(std::wstring(L"ring.wav") == ring, "MultiLine2Ringtone", wcslen(ring));
        ++tally.calls;
    }
}

TEST_F(RobustnessTest, EightThreadsReadOnlyValuesSomeWriterWrote) {
    Populate();
    // Without this a thread could read Populate's own numbers, such as 3 in MuteVideo, before the
    // first write and count them as bad.
    WriteAll(ValuesOf(0)); // every value starts as one a writer writes
    Tally tally;
    // One common deadline, 1.5 seconds ahead, lets all the threads stop at about the same time.
    const DWORD until = GetTickCount() + 1500;
    std::vector<std::thread> threads;
    for (int w = 0; w < kThreads; ++w)
        threads.emplace_back(CallerThread, w, until, std::ref(tally));
    // The tally lives in this function and the threads hold a reference to it, so all of them must
    // end before it is read or destroyed.
    for (std::thread& t : threads)
        t.join();
    // More than eight finished turns are needed, since one for each thread would say little about
    // overlapping calls.
    EXPECT_GT(tally.calls.load(), kThreads) << "the threads barely ran";
    EXPECT_EQ(0, tally.bad.load()) << tally.firstBad;
}

} // namespace
