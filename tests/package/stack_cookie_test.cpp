// The stack cookies the library is built with, in a module built the same way: an overrun of a
// local buffer ends the process at the check, before the routine returns through what it
// overwrote, and each process starts from a cookie of its own.
#include "host_process.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using testing_support::RunProgram;

// The check ends the process with a trap, which no handler of the program catches.
constexpr DWORD kEndedByTheCheck = STATUS_ILLEGAL_INSTRUCTION;

TEST(StackCookies, AnOverrunEndsTheProcessAtTheCheck) {
    struct Case {
        int count;
        bool overrun;
    };
    for (const Case& c : {Case{0, false}, Case{16, false}, Case{17, true}, Case{20, true},
                          Case{24, true}, Case{36, true}}) {
        const auto run = RunProgram(L"overrun_program.exe", std::to_wstring(c.count));
        if (c.overrun) {
            EXPECT_EQ(kEndedByTheCheck, run.exitCode) << c.count << " bytes";
            EXPECT_EQ("", run.out) << c.count << " bytes: the routine returned";
        } else {
            EXPECT_EQ(0u, run.exitCode) << c.count << " bytes";
            EXPECT_EQ(0u, run.out.rfind("copied, sum ", 0)) << c.count << " bytes: " << run.out;
        }
    }
}

// A fixed canary (what the runtime falls back to without the system's generator) is the same
// in every process, and a leaked one holds for all of them.
TEST(StackCookies, EachProcessStartsFromARandomCookie) {
    std::string cookies[2];
    for (std::string& cookie : cookies) {
        const auto run = RunProgram(L"overrun_program.exe", L"cookie");
        ASSERT_EQ(0u, run.exitCode);
        cookie = run.out;
    }
    EXPECT_NE(cookies[0], cookies[1]);
    for (const std::string& cookie : cookies) {
        const unsigned long value = std::strtoul(cookie.c_str(), nullptr, 16);
        EXPECT_NE(0xFF0A0000ul, value & 0xFFFF00FFul) << "the fallback canary: " << cookie;
    }
}

} // namespace
