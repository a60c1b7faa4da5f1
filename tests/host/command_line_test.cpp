// The host's command lines, good and bad, as a user types them: what each one exits with,
// and what it writes to standard output and to standard error.
#include "host_process.h"
#include "registry_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

using testing_support::HostRun;
using testing_support::kPhoneKey;
using testing_support::RunHost;

namespace {

// One row per command line. ExitAndSayWhatTheTableSays runs the rows one after another in a single
// test, and its loop wipes nothing between them, so a row that writes settings can influence later
// rows. That is why the plain fnGetBrightnessPos row stands before those that set a position.
struct Line {
    const wchar_t* args;
    // Also chooses the checks: 0 expects standard error to be empty, other codes expect standard
    // output to be empty, and 2 asks for a usage line as well.
    DWORD exitCode;
    // An empty string is found in whatever was printed, so such a row tests the exit code and the
    // silence of the other stream but not the wording.
    const char* says; // part of standard output (exit 0) or of standard error (otherwise)
};

// Limits are tested from both sides: 4294967295 is accepted and 4294967296 refused, 255 is
// accepted and 256 refused. RINGMOS_VERSION is joined to its neighbours by the compiler, so it has
// to be a string literal.
constexpr Line kLines[] = {
    // Good lines: the call is made, whatever the export answers.
    {L"call fnGetBrightnessPos", 0, "result=2\n"},
    {L"call fnSetBrightnessPos 3", 0, ""},
    {L"call fnSetBrightnessPos 0x1F", 0, ""},
    {L"call fnSetBrightnessPos 4294967295", 0, ""},
    {L"call SetVideoCallForwardingStatus -1", 0, ""},
    {L"call SetVTOptSetting", 0, "MuteVideo=0\n"},
    {L"call SetVTOptSetting MuteVideo=2 bShowCallTime=-2147483648 \"PicFileName=\\a b.jpg\"", 0,
     "MuteVideo=2\n"},
    {L"call IsVTRegistered 60000", 0, "result=0\ncallNow=0\n"},
    {L"call GetBattery", 0, "percent="},
    {L"call AvoidSystemIdle 255", 0, "idle timer resets=1\n"},
    {L"version", 0, "FileVersion=" RINGMOS_VERSION "\n"},
    {L"--help", 0, "usage: ringmos_host COMMAND"},
    {L"help", 0, "exit codes: 0"},
    {L"call --help", 0, "  fnSetBrightnessPos            POSITION\n"},
    {L"call fnSetBrightnessPos abc --help", 0, "usage: ringmos_host call NAME"},
    {L"settings --help", 0, "usage: ringmos_host settings\n"},
    {L"layouts --help", 0, "usage: ringmos_host layouts\n"},
    {L"layout --help", 0, "usage: ringmos_host layout ID\n"},
    {L"render --help", 0, "usage: ringmos_host render ID FILE.png"},
    {L"options --help", 0, "usage: ringmos_host options [WxH]"},
    {L"forwarding --help", 0, "usage: ringmos_host forwarding [WxH]"},
    {L"version --help", 0, "usage: ringmos_host version\n"},
    // The host could not make the call.
    {L"render 8105 \"C:\\no\\such\\folder\\8105.png\"", 1, "cannot write"},
    // Wrong usage.
    {L"", 2, "which command?\nusage: ringmos_host COMMAND"},
    {L"nonsense", 2, "unknown command \"nonsense\""},
    {L"call", 2, "which export?"},
    {L"call NoSuchExport", 2, "no export \"NoSuchExport\""},
    {L"call fnSetBrightnessPos", 2, "position is missing\n"},
    {L"call fnSetBrightnessPos abc", 2,
     "position \"abc\" is not a number\nusage: ringmos_host call fnSetBrightnessPos POSITION\n"},
    {L"call fnSetBrightnessPos 3x", 2, "position \"3x\" is not a number"},
    {L"call fnSetBrightnessPos 0x", 2, "position \"0x\" is not a number"},
    {L"call fnSetBrightnessPos \"\"", 2, "position \"\" is not a number"},
    {L"call fnSetBrightnessPos \" 3\"", 2, "position \" 3\" is not a number"},
    {L"call fnSetBrightnessPos 4294967296", 2,
     "position \"4294967296\" is out of range (0 to 4294967295)"},
    {L"call fnSetBrightnessPos 99999999999999999999", 2, "is out of range"},
    {L"call fnSetBrightnessPos -1", 2, "position \"-1\" is out of range"},
    {L"call fnSetBrightnessPos 1 2", 2, "unexpected argument \"2\""},
    {L"call SetVTOptSetting MuteVideo=zz", 2,
     "MuteVideo \"zz\" is not a number\nusage: ringmos_host call SetVTOptSetting [FIELD=VALUE]"},
    {L"call SetVTOptSetting bShowCallTime=2147483648", 2,
     "bShowCallTime \"2147483648\" is out of range (-2147483648 to 2147483647)"},
    {L"call SetVTOptSetting Angle=1", 2, "no field \"Angle\""},
    {L"call SetVTOptSetting MuteVideo", 2, "\"MuteVideo\" is not FIELD=VALUE"},
    {L"call SetVideoCallForwardingStatus yes", 2, "on \"yes\" is not a number"},
    {L"call GetBattery extra", 2,
     "unexpected argument \"extra\"\nusage: ringmos_host call GetBattery\n"},
    {L"call AvoidSystemIdle 256", 2, "percent \"256\" is out of range (0 to 255)"},
    {L"call IsVTRegistered", 2, "maxAge is missing"},
    {L"call TurnOnLED soon", 2, "milliseconds \"soon\" is not a number"},
    {L"settings extra", 2, "unexpected argument \"extra\"\nusage: ringmos_host settings\n"},
    {L"layouts extra", 2, "unexpected argument \"extra\""},
    {L"layout", 2, "which template?"},
    {L"layout 8105 8106", 2, "unexpected argument \"8106\""},
    {L"layout 8117", 2, "no call-screen template 8117"},
    {L"render 8105", 2, "the picture's file is missing"},
    {L"version extra", 2, "unexpected argument \"extra\"\nusage: ringmos_host version\n"},
    {L"options 12x", 2, "screen size \"12x\" is not WxH"},
    {L"options 240x320x", 2, "screen size \"240x320x\" is not WxH"},
    {L"options 0x240", 2, "screen size \"0x240\" is not WxH"},
    {L"options 240x320 320x240", 2, "unexpected argument \"320x240\""},
    {L"options --shots", 2, "--shots needs a value"},
    {L"options --bogus", 2, "unknown option \"--bogus\"\nusage: ringmos_host options"},
    {L"forwarding 240x320 --forward nonsense", 2,
     "--forward \"nonsense\" is not CONDITION=NUMBER\nusage: ringmos_host forwarding"},
    {L"forwarding --forward sometimes=0170555123", 2, "no condition \"sometimes\""},
    {L"forwarding --delay abc", 2, "--delay \"abc\" is not a number"},
    {L"forwarding --fail -1", 2, "--fail \"-1\" is out of range (0 to 4294967295)"},
    {L"forwarding --noreply", 2, "--noreply needs a value"},
};

// First words for which the table test expects the command's own usage line. A command missing
// here is taken for an unknown one, and the test then looks for the general "usage: ringmos_host
// COMMAND", as it does for "nonsense".
const std::string kCommands[] = {"call",   "settings", "layouts",    "layout",
                                 "render", "options",  "forwarding", "version"};

// Converts by dropping the high part of each character, which is right for the ASCII command lines
// in these tests and would garble other text.
std::string Narrow(const wchar_t* text) {
    std::string s;
    for (; *text != L'\0'; ++text)
        s += static_cast<char>(*text);
    return s;
}

// Adds nothing to RegistryTest; it gives the tests below their suite name, and googletest builds a
// new fixture object for each of them.
class HostCommandLines : public testing_support::RegistryTest {};

} // namespace

// The checks inside the loop are EXPECTs, so a failing row is reported under its own trace and the
// remaining rows still run.
TEST_F(HostCommandLines, ExitAndSayWhatTheTableSays) {
    for (const Line& line : kLines) {
        SCOPED_TRACE(testing::Message() << "ringmos_host " << Narrow(line.args));
        const HostRun r = RunHost(line.args);
        EXPECT_EQ(r.exitCode, line.exitCode) << r.out << r.err;
        // Text a terminal shows: UTF-8, no NUL after each character.
        EXPECT_EQ(r.out.find('\0'), std::string::npos);
        EXPECT_EQ(r.err.find('\0'), std::string::npos);
        // Output goes to one stream: a successful line leaves standard error empty, a failed one
        // leaves standard output empty.
        if (line.exitCode == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_NE(r.out.find(line.says), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, "");
            // Searching backwards from position 0 can match at the very start and nowhere else, so
            // this tests for a prefix.
            EXPECT_EQ(r.err.rfind("ringmos_host: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(line.says), std::string::npos) << r.err;
        }
        // Exit code 1 means the line was well formed, so no usage text is asked for there.
        if (line.exitCode == 2) {
            // The usage of the command that was wrong, or the host's own.
            const std::string args = Narrow(line.args);
            // Without a space, find gives npos and substr takes the whole line: "call" stays
            // "call", and "layout 8117" becomes "layout". The empty line gives an empty word,
            // which is not in kCommands and so turns into "COMMAND".
            std::string command = args.substr(0, args.find(' '));
            if (std::find(std::begin(kCommands), std::end(kCommands), command) ==
                std::end(kCommands))
                command = "COMMAND";
            // The newline in front requires the usage to start a line of its own, after the error
            // message.
            EXPECT_NE(r.err.find("\nusage: ringmos_host " + command), std::string::npos) << r.err;
        }
    }
}

// Two of these lines hold a good argument before the bad one, such as MuteVideo=1 before
// ViewMode=zz, so the host has to check the whole line before it calls the export. The proof is
// that kPhoneKey does not exist afterwards, which needs the key to be absent when the test starts.
TEST_F(HostCommandLines, ALineThatIsRefusedCallsNothing) {
    for (const wchar_t* args : {L"call fnSetBrightnessPos abc", L"call fnSetBrightnessPos 1 2",
                                L"call SetVTOptSetting MuteVideo=1 ViewMode=zz",
                                L"call SetVideoCallForwardingStatus 2147483648"}) {
        SCOPED_TRACE(testing::Message() << Narrow(args));
        EXPECT_EQ(RunHost(args).exitCode, 2u);
        EXPECT_FALSE(testing_support::KeyExists(HKEY_LOCAL_MACHINE, kPhoneKey));
    }
}

// Follows a number from the typed text to the registry. A leading zero does not mean octal: 010 is
// stored as 10, not 8. The forwarding status is the exception to "as written", since 0x7FFFFFFF is
// stored as 1.
TEST_F(HostCommandLines, NumbersReachTheExportAsWritten) {
    const struct {
        const wchar_t* args;
        const wchar_t* value;
        // The data as an unsigned DWORD, so a negative argument is expected in two's complement:
        // -1 becomes 0xFFFFFFFF.
        DWORD stored;
    } cases[] = {
        {L"call fnSetBrightnessPos 0x1F", L"BrightnessPos", 0x1F},
        {L"call fnSetBrightnessPos 4294967295", L"BrightnessPos", 0xFFFFFFFF},
        {L"call fnSetBrightnessPos 010", L"BrightnessPos", 10},
        {L"call SetVTOptSetting MuteVideo=0xFFFFFFFF", L"MuteVideo", 0xFFFFFFFF},
        {L"call SetVTOptSetting bShowCallTime=-1", L"bShowCallTime", 0xFFFFFFFF},
        {L"call SetVideoCallForwardingStatus 0x7FFFFFFF", L"callforwarding", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Narrow(c.args));
        // Several cases use the same value name. Wiping first means that a value found below was
        // written by this run and not by the case before.
        testing_support::WipeLibraryKeys();
        // A failed run has stored nothing worth comparing, so this ends the test instead of going
        // on to the registry.
        ASSERT_EQ(RunHost(c.args).exitCode, 0u);
        const testing_support::StoredValue v =
            testing_support::GetValue(HKEY_LOCAL_MACHINE, kPhoneKey, c.value);
        ASSERT_TRUE(v.present);
        EXPECT_EQ(v.dword(), c.stored);
    }
}
