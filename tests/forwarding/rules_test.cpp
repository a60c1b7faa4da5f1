// The number filter, the record comparison and the delay conversions.
#include "forwarding/forwarding_rules.h"
#include "forwarding/service_dialogs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Digits, +, *, # and lower-case p stay, and the rest is dropped wherever it stands. In the first
// row the brackets, the hyphen, the space and the x go, which leaves +012p3#. A text with nothing
// dialable gives an empty string, not null.
TEST(FilterPhoneNumber, KeepsOnlyDialableCharactersInOrder) {
    const struct {
        const wchar_t* typed;
        const wchar_t* sent;
    } cases[] = {
        {L"+(0)1-2 p3#x", L"+012p3#"},
        {L"abc", L""},
        {L"", L""},
        {L"0123456789", L"0123456789"},
        {L"*31#+44p", L"*31#+44p"},
        {L"P1 2", L"12"}, // upper-case P is no pause
        {L"x7", L"7"},
        {L"7x", L"7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(c.sent), FilterPhoneNumber(c.typed)) << c.typed;
}

// With its terminator, a text of 255 digits takes 256 characters.
TEST(FilterPhoneNumber, LongestTextStaysInsideTheResult) {
    const std::wstring typed(255, L'9');
    EXPECT_EQ(typed, FilterPhoneNumber(typed.c_str()));
}

// The returned pointer leads to storage shared by all calls. A caller that needs a number beyond
// the next call must copy it first.
TEST(FilterPhoneNumber, NextCallOverwritesTheResult) {
    const wchar_t* first = FilterPhoneNumber(L"123");
    FilterPhoneNumber(L"9");
    EXPECT_EQ(std::wstring(L"9"), first);
}

// Starting point for both sides of a comparison. All calls has a number but is off, so a case can
// change the number of an inactive condition.
VideoForwardingRecord Queried() {
    VideoForwardingRecord r = {};
    r.bActive[kBusy] = TRUE;
    wcscpy(r.szNumber[kBusy], L"555");
    wcscpy(r.szNumber[kAllCalls], L"111");
    r.nNoReplyIndex = 3;
    return r;
}

// The flags are in record order: all calls, no answer, unavailable, busy. The delay belongs to no
// answer and marks it even while it is off. Values are compared exactly: 2 differs from TRUE
// although both mean active, and a trailing space makes a number different.
TEST(CompareForwardingRecords, MarksExactlyTheConditionsThatDiffer) {
    const struct {
        const char* edit;
        void (*apply)(VideoForwardingRecord&);
        bool changed[kConditionCount];
    } cases[] = {
        {"nothing", [](VideoForwardingRecord&) {}, {false, false, false, false}},
        {"delay only",
         [](VideoForwardingRecord& e) { e.nNoReplyIndex = 0; },
         {false, true, false, false}},
        {"delay to CB_ERR",
         [](VideoForwardingRecord& e) { e.nNoReplyIndex = -1; },
         {false, true, false, false}},
        {"busy off",
         [](VideoForwardingRecord& e) { e.bActive[kBusy] = FALSE; },
         {false, false, false, true}},
        {"active as another non-zero",
         [](VideoForwardingRecord& e) { e.bActive[kBusy] = 2; },
         {false, false, false, true}},
        {"unavailable number",
         [](VideoForwardingRecord& e) { wcscpy(e.szNumber[2], L"7"); },
         {false, false, true, false}},
        {"number case",
         [](VideoForwardingRecord& e) { wcscpy(e.szNumber[0], L"111 "); },
         {true, false, false, false}},
    };
    for (const auto& c : cases) {
        // Fresh records for each case, because marks left by an earlier comparison would stay set.
        const VideoForwardingRecord q = Queried();
        VideoForwardingRecord e = Queried();
        c.apply(e);
        bool any = false;
        // The marks go into the second record. The result is TRUE when this comparison found no
        // difference.
        const BOOL same = CompareForwardingRecords(&q, &e);
        for (int i = 0; i < kConditionCount; ++i) {
            EXPECT_EQ(c.changed[i], e.bChanged[i] != FALSE) << c.edit << " condition " << i;
            any = any || c.changed[i];
        }
        EXPECT_EQ(!any, same != FALSE) << c.edit;
    }
}

// The result speaks for this comparison only, so it can be TRUE while an older mark is still set.
// Code that reuses a record has to clear bChanged itself.
TEST(CompareForwardingRecords, NeverClearsAMark) {
    const VideoForwardingRecord q = Queried();
    VideoForwardingRecord e = Queried();
    e.bChanged[kAllCalls] = TRUE;
    EXPECT_TRUE(CompareForwardingRecords(&q, &e));
    EXPECT_TRUE(e.bChanged[kAllCalls]);
}

// The index is seconds / 5 - 1, rounded down: 7 gives 0, 20 gives 3, and anything below 5 gives
// -1. There is no upper limit, so 35 gives 6, past the last choice, and callers must check the
// range.
TEST(NoReplyDelay, ConvertsBetweenIndexAndSeconds) {
    const struct {
        DWORD seconds;
        int index;
    } fromNetwork[] = {{0, -1}, {4, -1}, {5, 0}, {7, 0}, {20, 3}, {30, 5}, {35, 6}};
    for (const auto& c : fromNetwork)
        EXPECT_EQ(c.index, NoReplyIndexFromTime(c.seconds)) << c.seconds;
    for (int i = 0; i < kNoReplyChoices; ++i)
        EXPECT_EQ(static_cast<DWORD>(5 * (i + 1)), NoReplyTimeFromIndex(i));
    // No selection turns into 0 seconds, not into the shortest delay.
    EXPECT_EQ(0u, NoReplyTimeFromIndex(-1));
}

} // namespace
