// The settings exports, called through ringmos.dll as the phone application calls them.
#include "registry_fixture.h"
#include "ringmos.h"

#include <string>

using namespace testing_support;

namespace {

constexpr wchar_t kVendor[] = L"Software\\QEX";
constexpr wchar_t kRotation[] = L"System\\GDI\\Rotation";
constexpr wchar_t kPhoneState[] = L"System\\State\\Phone";
constexpr wchar_t kRil[] = L"Drivers\\BuiltIn\\RIL";
constexpr wchar_t kExtend[] = L"ControlPanel\\PhoneExtendFunction";
const HKEY HKLM = HKEY_LOCAL_MACHINE;

// It adds nothing to RegistryTest. Its tests expect defaults without storing anything first, so
// they rely on starting with none of the library's keys; those that loop over incompatible states
// call WipeLibraryKeys themselves.
class ExportsTest : public RegistryTest {};

// --- the brightness pair and the library frame

TEST_F(ExportsTest, BrightnessIsClampedOnReadOnly) {
    // The limits are 1 and 5, compared as unsigned numbers: 0 is raised to 1, 7 is lowered to 5,
    // and 0xFFFFFFFF gives 5, where a signed comparison would take it for -1 and give 1.
    const struct {
        DWORD stored;
        DWORD read;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {7, 5}, {0xFFFFFFFF, 5}};
    for (const auto& c : cases) {
        SetDword(HKLM, kPhoneKey, L"BrightnessPos", c.stored);
        EXPECT_EQ(c.read, fnGetBrightnessPos()) << c.stored;
        // The clamped number must stay out of the registry: after 7 is read as 5, the stored value
        // is still 7.
        EXPECT_EQ(c.stored, GetValue(HKLM, kPhoneKey, L"BrightnessPos").dword());
    }
    // The setter applies no limit either, so 9 is stored as it is and becomes 5 only on the way
    // out.
    fnSetBrightnessPos(9);
    EXPECT_EQ(9u, GetValue(HKLM, kPhoneKey, L"BrightnessPos").dword());
    EXPECT_EQ(5u, fnGetBrightnessPos());
}

TEST_F(ExportsTest, BrightnessDefaultCreatesTheEmptyPhoneKey) {
    EXPECT_EQ(2u, fnGetBrightnessPos());
    // The getter creates the key on its way, but the default of 2 that it returned is not stored
    // in it.
    EXPECT_EQ(0, CountEntries(HKLM, kPhoneKey));
}

TEST_F(ExportsTest, BrightnessReadsFourBytesOfAnyType) {
    // Little-endian bytes 3, 0, 0, 0 make the number 3. The size decides here, not the type, so
    // REG_BINARY is read like a REG_DWORD.
    const BYTE four[4] = {3, 0, 0, 0};
    SetRaw(HKLM, kPhoneKey, L"BrightnessPos", REG_BINARY, four, 4);
    EXPECT_EQ(3u, fnGetBrightnessPos());
    // Four characters take at least eight bytes and do not fit the four-byte word, so the read
    // fails and the default 2 comes back.
    SetString(HKLM, kPhoneKey, L"BrightnessPos", L"4444");
    EXPECT_EQ(2u, fnGetBrightnessPos());
}

// Registry key names ignore case, so the two spellings name one key. If the paths parted, the
// getter would return its default 0 instead of 77.
TEST_F(ExportsTest, OneStepAndTwoStepPathsMeet) {
    SetCallSession(77);               // vendor key, then Phone
    EXPECT_EQ(77u, GetCallSession()); // SoftWare\QEX\Phone in one step
}

// --- video-call option settings

TEST_F(ExportsTest, VTOptFirstUseCreatesKeysAndGivesDefaults) {
    VTOptSetting s;
    // The fill makes a field that the call skips recognisable. A zeroed record could not tell a
    // default of 0 from a field never written.
    memset(&s, 0xCC, sizeof s);
    GetVTOptSetting(&s);
    EXPECT_EQ(0, s.bShowCallTime);
    EXPECT_EQ(0, s.bShowPhoneNum_Name);
    EXPECT_EQ(1, s.bMirrorCamera);
    EXPECT_EQ(1, s.bAcceptVideoCallMuteVideo);
    EXPECT_EQ(1, s.bMakeVideoCallMuteVideo);
    EXPECT_EQ(0u, s.MuteVideo);
    EXPECT_EQ(0u, s.ViewMode);
    EXPECT_EQ(std::wstring(), s.PicFileName);
    EXPECT_EQ(0xCCCCCCCCu, s.Angle); // no rotation key: left as the caller had it
    EXPECT_EQ(0, CountEntries(HKLM, kPhoneKey));
    // Unlike the Phone key, the rotation key is only looked for, never created by this read.
    EXPECT_FALSE(KeyExists(HKLM, kRotation));
}

TEST_F(ExportsTest, VTOptRoundTripKeepsRawValuesAndNormalisesFlagsOnRead) {
    VTOptSetting in = {};
    // A flag is stored as the caller gave it, here 7, and becomes 1 only when it is read back.
    in.bShowCallTime = 7;
    in.bMirrorCamera = 0;
    in.MuteVideo = 3;
    in.ViewMode = 2;
    in.Angle = 180;
    wcscpy(in.PicFileName, L"\\My Documents\\me.jpg");
    SetVTOptSetting(&in);
    EXPECT_EQ(7u, GetValue(HKLM, kPhoneKey, L"bShowCallTime").dword());
    // The 180 in Angle is not stored: the setter leaves the rotation key alone, so the field
    // matters to the getter only.
    EXPECT_FALSE(KeyExists(HKLM, kRotation));
    StoredValue pic = GetValue(HKLM, kPhoneKey, L"PicFileName");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), pic.type);
    // The stored size counts the terminator, at two bytes a character: this path has 20
    // characters, so 42 bytes are expected.
    EXPECT_EQ((wcslen(in.PicFileName) + 1) * 2, pic.data.size());

    VTOptSetting out = {};
    GetVTOptSetting(&out);
    EXPECT_EQ(1, out.bShowCallTime);
    EXPECT_EQ(0, out.bShowPhoneNum_Name);
    EXPECT_EQ(0, out.bMirrorCamera);
    // The zeroed field was stored as an explicit 0, which wins over the default of 1 that an
    // absent value would give.
    EXPECT_EQ(0, out.bAcceptVideoCallMuteVideo);
    EXPECT_EQ(3u, out.MuteVideo);
    EXPECT_EQ(2u, out.ViewMode);
    EXPECT_EQ(std::wstring(in.PicFileName), out.PicFileName);

    // MuteVideo has no range check and no reduction to 0 or 1, so even 9 passes through.
    SetDword(HKLM, kPhoneKey, L"MuteVideo", 9);
    GetVTOptSetting(&out);
    EXPECT_EQ(9u, out.MuteVideo);
}

TEST_F(ExportsTest, VTOptPicturePathLimits) {
    const struct {
        size_t chars;
        bool readBack;
    } cases[] = {{0, true}, {128, true}, {129, false}, {259, false}};
    for (const auto& c : cases) {
        VTOptSetting in = {};
        std::wstring path(c.chars, L'p');
        wcscpy(in.PicFileName, path.c_str());
        SetVTOptSetting(&in);
        EXPECT_EQ(path, GetValue(HKLM, kPhoneKey, L"PicFileName").text()) << c.chars;
        EXPECT_EQ((c.chars + 1) * 2, GetValue(HKLM, kPhoneKey, L"PicFileName").data.size());
        VTOptSetting out;
        // The earlier text shows that a refused path is replaced by an empty string and not simply
        // left in place.
        wcscpy(out.PicFileName, L"before");
        GetVTOptSetting(&out);
        EXPECT_EQ(c.readBack ? path : std::wstring(), out.PicFileName) << c.chars;
    }
}

TEST_F(ExportsTest, VTOptUnterminatedPathIsCutAt259Characters) {
    struct Guarded {
        VTOptSetting s;
        wchar_t after[8];
    } g;
    // All 260 places are filled, so the field has no terminator. The setter has to stop at the
    // field's end by itself instead of searching on for a zero.
    wmemset(g.s.PicFileName, L'u', 260);
    wmemset(g.after, L'v', 8);
    SetVTOptSetting(&g.s);
    const StoredValue pic = GetValue(HKLM, kPhoneKey, L"PicFileName");
    EXPECT_EQ(std::wstring(259, L'u'), pic.text());
    // 259 characters and the terminator that the setter supplies make 260, at two bytes each.
    EXPECT_EQ(520u, pic.data.size());
}

TEST_F(ExportsTest, VTOptAngleFollowsTheRotationKey) {
    VTOptSetting s = {};
    s.Angle = 42;
    SetDword(HKLM, kRotation, L"Angle", 90);
    GetVTOptSetting(&s);
    EXPECT_EQ(90u, s.Angle);
    // Only the value goes; the key stays. That separates two cases: without the key Angle is left
    // alone, with the key but no value it is set to 0.
    RegDeleteKeyValueW(HKLM, kRotation, L"Angle");
    s.Angle = 42;
    GetVTOptSetting(&s);
    EXPECT_EQ(0u, s.Angle);
}

// --- phone settings

TEST_F(ExportsTest, PhoneSettingsDefaultsCreateThreeKeys) {
    PhoneSettings p;
    memset(&p, 0xCC, sizeof p);
    GetPhoneSettings(&p);
    EXPECT_EQ(std::wstring(L"\\windows\\predefined_image_male.png"), p.PartnerMaleIconPath);
    EXPECT_EQ(std::wstring(L"\\windows\\predefined_image_female.png"), p.PartnerFemaleIconPath);
    EXPECT_EQ(std::wstring(), p.WaitingTone);
    EXPECT_EQ(0u, p.ColorKey);
    EXPECT_EQ(0, p.bShowHideAccum);
    EXPECT_EQ(0, p.SetConferenceInvalidate);
    EXPECT_EQ(0, p.bSupport3rdCall);
    EXPECT_EQ(1u, p.CallWaitingMsg);
    // The third key is the vendor key, parent of both keys checked here, so it exists whenever
    // they do.
    EXPECT_TRUE(KeyExists(HKLM, kPhoneKey));
    EXPECT_TRUE(KeyExists(HKLM, L"Software\\QEX\\DirectShow"));
}

TEST_F(ExportsTest, PhoneSettingsReadForms) {
    // The same stored 2 is read in two ways: bShowHideAccum is 1 for anything but zero, while
    // SetConferenceInvalidate is 1 only for exactly 1 and so gives 0.
    SetDword(HKLM, kPhoneKey, L"bShowHideAccum", 2);
    SetDword(HKLM, kPhoneKey, L"SetConferenceInvalidate", 2);
    SetDword(HKLM, kPhoneKey, L"bSupport3rdCall", 1);
    SetDword(HKLM, kPhoneKey, L"CallWaitingMsg", 0);
    SetDword(HKLM, L"Software\\QEX\\DirectShow", L"ColorKey", 0x00FF00FF);
    // One character over the limit, so the default path is expected, just as if the value were
    // absent.
    SetString(HKLM, kPhoneKey, L"PartnerMaleIconPath", std::wstring(129, L'm'));
    // An empty string that is present counts as a value and must not be replaced by the default
    // icon path.
    SetString(HKLM, kPhoneKey, L"PartnerFemaleIconPath", L"");
    SetString(HKLM, kPhoneKey, L"WaitingTone", std::wstring(128, L't'));
    PhoneSettings p = {};
    GetPhoneSettings(&p);
    EXPECT_EQ(1, p.bShowHideAccum);
    EXPECT_EQ(0, p.SetConferenceInvalidate);
    EXPECT_EQ(1, p.bSupport3rdCall);
    EXPECT_EQ(0u, p.CallWaitingMsg);
    EXPECT_EQ(0x00FF00FFu, p.ColorKey);
    EXPECT_EQ(std::wstring(L"\\windows\\predefined_image_male.png"), p.PartnerMaleIconPath);
    EXPECT_EQ(std::wstring(), p.PartnerFemaleIconPath);
    EXPECT_EQ(std::wstring(128, L't'), p.WaitingTone);
    SetDword(HKLM, kPhoneKey, L"SetConferenceInvalidate", 1);
    // CallWaitingMsg is a plain number: 5 comes back as 5, not as 1.
    SetDword(HKLM, kPhoneKey, L"CallWaitingMsg", 5);
    GetPhoneSettings(&p);
    EXPECT_EQ(1, p.SetConferenceInvalidate);
    EXPECT_EQ(5u, p.CallWaitingMsg);
}

// --- single values

struct GetterCase {
    const char* name;
    // A plain function pointer, so the table's lambdas may capture nothing. They bring the
    // exports' differing return types to DWORD.
    DWORD (*get)();
    const wchar_t* path;
    const wchar_t* value;
    // The result when the key can be created but holds no such value.
    DWORD absent;
    struct {
        DWORD stored, read;
    } stored[3];
};

TEST_F(ExportsTest, TypicalGettersReadTheirFormsAndDefaults) {
    // The stored 2 tells the forms apart: getters that compare with 1 turn it into 0, while the
    // incoming line returns it unchanged.
    const GetterCase cases[] = {
        {"multi-line",
         []() -> DWORD { return GetMultiLineSettings(); },
         kPhoneKey,
         L"SupportMultiLine",
         1,
         {{1, 1}, {2, 0}, {0, 0}}},
        {"pump key",
         []() -> DWORD { return GetPumpkeySettings(); },
         kPhoneKey,
         L"SupportPumpkey",
         1,
         {{1, 1}, {2, 0}, {0, 0}}},
        {"call session",
         []() -> DWORD { return GetCallSession(); },
         kPhoneKey,
         L"VTCallSession",
         0,
         {{3, 3}, {0xFFFFFFFF, 0xFFFFFFFF}, {0, 0}}},
        {"incoming line",
         []() -> DWORD { return GetIncomingCallLine(); },
         kRil,
         L"RingingAddressId",
         0,
         {{1, 1}, {2, 2}, {0, 0}}},
        {"power low",
         []() -> DWORD { return IsPowerLow(); },
         L"software\\drivers\\vpd",
         L"DisableCamera",
         0,
         {{1, 1}, {2, 0}, {0, 0}}},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share the Phone key, and each needs its value absent for the first check.
        WipeLibraryKeys();
        EXPECT_EQ(c.absent, c.get());
        EXPECT_TRUE(KeyExists(HKLM, c.path)); // created on the way
        for (const auto& s : c.stored) {
            SetDword(HKLM, c.path, c.value, s.stored);
            EXPECT_EQ(s.read, c.get()) << s.stored;
        }
    }
}

TEST_F(ExportsTest, RecordGettersReadBothFields) {
    // 7 is neither 0 nor 1, so a field the getter failed to write would show up.
    PDPSettings pdp = {7, 7};
    GetPDPSettings(&pdp);
    EXPECT_EQ(0, pdp.CheckConnection);
    EXPECT_EQ(1, pdp.ShowPDPMsg);
    VideoCFSettings cf = {7, 7};
    GetVideoCFSettings(&cf);
    EXPECT_EQ(1, cf.SupportCF);
    EXPECT_EQ(1, cf.QueryVideoCFAsInit);
    SetDword(HKLM, kPhoneKey, L"SupportCF", 5);
    SetDword(HKLM, kPhoneKey, L"QueryVideoCFAsInit", 0);
    SetDword(HKLM, kPhoneKey, L"CheckConnection", 3);
    SetDword(HKLM, kPhoneKey, L"ShowPDPMsg", 0);
    GetVideoCFSettings(&cf);
    GetPDPSettings(&pdp);
    EXPECT_EQ(1, cf.SupportCF);
    EXPECT_EQ(0, cf.QueryVideoCFAsInit);
    EXPECT_EQ(1, pdp.CheckConnection);
    EXPECT_EQ(0, pdp.ShowPDPMsg);
}

TEST_F(ExportsTest, CsdValueLivesUnderTheCurrentUser) {
    DWORD v = 0;
    GetCSDValue(&v);
    EXPECT_EQ(0xFFFFFFFFu, v);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kExtend)); // reads create nothing
    SetCSDValue(7);
    EXPECT_EQ(7u, GetValue(HKEY_CURRENT_USER, kExtend, L"CSDISDNEnable").dword());
    // The setter must not leave a copy under the local machine's Phone key.
    EXPECT_FALSE(GetValue(HKLM, kPhoneKey, L"CSDISDNEnable").present);
    GetCSDValue(&v);
    EXPECT_EQ(7u, v);
    // With its terminator this string takes four bytes, the size of a DWORD, so only the type can
    // reject it. This getter checks the type, unlike the brightness getter.
    SetString(HKEY_CURRENT_USER, kExtend, L"CSDISDNEnable", L"1");
    GetCSDValue(&v);
    EXPECT_EQ(0xFFFFFFFFu, v);
}

// The bits 0x2, 0x4, 0x10 and 0x00200000 each mean not ready; the rest are ignored. The last row,
// 0xFFDFFFE9, sets every bit except those four and still counts as ready.
TEST_F(ExportsTest, SimReadyTestLooksAtFourBits) {
    const struct {
        DWORD status;
        BOOL ready;
    } cases[] = {{0, TRUE},    {0x1, TRUE},   {0x200, TRUE},       {0x2, FALSE},
                 {0x4, FALSE}, {0x10, FALSE}, {0x00200000, FALSE}, {0xFFDFFFE9, TRUE}};
    // An absent status is not the same as a stored 0: absent means not ready, 0 means ready.
    EXPECT_FALSE(GetSimStatus()); // absent
    for (const auto& c : cases) {
        SetDword(HKLM, kPhoneState, L"status", c.status);
        EXPECT_EQ(c.ready, GetSimStatus()) << std::hex << c.status;
    }
}

TEST_F(ExportsTest, ForwardingStatusNeedsTheSim) {
    BOOL sim = 7;
    EXPECT_FALSE(GetVideoCallForwardingStatus(&sim)); // status absent: SIM not ready
    EXPECT_FALSE(sim);
    SetDword(HKLM, kPhoneState, L"status", 0);
    sim = 7;
    EXPECT_FALSE(GetVideoCallForwardingStatus(&sim)); // callforwarding absent
    EXPECT_TRUE(sim);
    // This setter reduces its argument before storing, so 5 is stored as 1, whereas the video-call
    // options store their flags raw.
    SetVideoCallForwardingStatus(5);
    EXPECT_EQ(1u, GetValue(HKLM, kPhoneKey, L"callforwarding").dword());
    EXPECT_TRUE(GetVideoCallForwardingStatus(&sim));
    EXPECT_TRUE(sim);
    // The stored forwarding value is still 1, but a SIM that is not ready hides it.
    SetDword(HKLM, kPhoneState, L"status", 0x10);
    EXPECT_FALSE(GetVideoCallForwardingStatus(&sim));
    EXPECT_FALSE(sim);
    // Storing does not depend on the SIM, which is still not ready at this point.
    SetVideoCallForwardingStatus(0);
    EXPECT_EQ(0u, GetValue(HKLM, kPhoneKey, L"callforwarding").dword());
}

TEST_F(ExportsTest, CfuStateTwoDependsOnAlternateLineService) {
    EXPECT_EQ(0u, GetCFUSettings());
    const struct {
        DWORD state;
        // Signed so that -1 can mark a row in which the value is not stored at all.
        int als; // -1 absent
        DWORD result;
    } cases[] = {{1, -1, 1},
                 {3, -1, 3},
                 {2, 1, 2},
                 {2, 0, 0},
                 {2, -1, 0},
                 {0, 1, 0},
                 // The alternate line service matters to state 2 alone.
                 {1, 0, 1},
                 {3, 0, 3},
                 {2, 7, 2}};
    for (const auto& c : cases) {
        // Without this an ALSService value from an earlier row would still be there in a row that
        // needs it absent.
        WipeLibraryKeys();
        SetDword(HKLM, kRil, L"CFU_state", c.state);
        if (c.als >= 0)
            SetDword(HKLM, kRil, L"ALSService", static_cast<DWORD>(c.als));
        EXPECT_EQ(c.result, GetCFUSettings()) << c.state << " " << c.als;
    }
}

TEST_F(ExportsTest, Line2RingtoneStaysWithin131Characters) {
    struct Guarded {
        wchar_t text[131];
        // These characters lie directly behind the 131 the export may use, so writing too far
        // changes them.
        wchar_t after[4];
    } g;
    wmemset(g.after, L'g', 4);
    wcscpy(g.text, L"before");
    GetLine2Ringtone(g.text);
    EXPECT_EQ(std::wstring(), g.text);
    SetString(HKLM, kPhoneKey, L"MultiLine2Ringtone", std::wstring(128, L'r'));
    GetLine2Ringtone(g.text);
    EXPECT_EQ(std::wstring(128, L'r'), g.text);
    // 129 characters exceed the read limit, and the earlier ringtone in the buffer must be
    // replaced by an empty string, not kept.
    SetString(HKLM, kPhoneKey, L"MultiLine2Ringtone", std::wstring(129, L'r'));
    GetLine2Ringtone(g.text);
    EXPECT_EQ(std::wstring(), g.text);
    EXPECT_EQ(std::wstring(4, L'g'), std::wstring(g.after, 4));
}

TEST_F(ExportsTest, SettersStoreUnchangedUnderTheirKeys) {
    SetOrientation(270);
    EXPECT_EQ(270u, GetValue(HKLM, L"Software\\QEX\\Camera\\Common", L"RotateScreen").dword());
    SetCallSession(0xFFFFFFFF);
    // All 32 bits must arrive: a setter that narrowed or limited the number would fail here.
    EXPECT_EQ(0xFFFFFFFFu, GetValue(HKLM, kPhoneKey, L"VTCallSession").dword());
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), GetValue(HKLM, kPhoneKey, L"VTCallSession").type);
}

} // namespace
