// The forwarding record compare: for records whose change marks start clear and whose numbers
// are terminated within their 256 units, its answer and its marks do not depend on which record
// is the queried one; marks already set stay set.
#include "forwarding/forwarding_rules.h"
#include "fuzz_input.h"

namespace {

// A number of up to 255 units from the input, terminated; what follows the terminator is one
// unit of the input repeated, as unread stack memory would be.
void TakeNumber(FuzzInput& in, WCHAR (&number)[kNumberChars]) {
    const size_t length = in.Take<uint8_t>();
    const char16_t tail = in.Take<char16_t>();
    for (size_t i = 0; i < kNumberChars; ++i)
        number[i] = tail;
    for (size_t i = 0; i < length; ++i) {
        number[i] = in.Take<char16_t>();
        if (number[i] == 0)
            number[i] = u'0';
    }
    number[length] = 0;
}

VideoForwardingRecord TakeRecord(FuzzInput& in) {
    VideoForwardingRecord r;
    std::memset(&r, 0, sizeof r);
    for (BOOL& active : r.bActive)
        active = in.Take<uint8_t>() % 3; // 0, 1, or another non-zero value
    r.bSucceeded = in.Take<uint8_t>();
    r.bCancelled = in.Take<uint8_t>();
    for (auto& number : r.szNumber)
        TakeNumber(in, number);
    r.nNoReplyIndex = in.Take<int8_t>();
    return r;
}

// The edited record: each field as in queried or taken from the input, as a byte says.
VideoForwardingRecord TakeEdit(FuzzInput& in, const VideoForwardingRecord& queried) {
    const uint8_t keep = in.Take<uint8_t>();
    VideoForwardingRecord e = TakeRecord(in);
    for (int c = 0; c < kConditionCount; ++c) {
        if (keep & (1 << c))
            e.bActive[c] = queried.bActive[c];
        if (keep & (0x10 << c))
            std::memcpy(e.szNumber[c], queried.szNumber[c], sizeof e.szNumber[c]);
    }
    if (in.Take<uint8_t>() & 1)
        e.nNoReplyIndex = queried.nNoReplyIndex;
    return e;
}

bool Differs(const VideoForwardingRecord& a, const VideoForwardingRecord& b, int c) {
    return a.bActive[c] != b.bActive[c] ||
           std::u16string(a.szNumber[c]) != std::u16string(b.szNumber[c]) ||
           (c == kNoAnswer && a.nNoReplyIndex != b.nNoReplyIndex);
}

// Everything but the marks.
bool SameBesideMarks(VideoForwardingRecord a, VideoForwardingRecord b) {
    std::memset(a.bChanged, 0, sizeof a.bChanged);
    std::memset(b.bChanged, 0, sizeof b.bChanged);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Input: the queried record, then the edit, then marks already set on a third compare.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const VideoForwardingRecord q = TakeRecord(in);
    const VideoForwardingRecord e = TakeEdit(in, q);
    VideoForwardingRecord qCopy = q, eCopy = e;
    const BOOL forward = CompareForwardingRecords(&q, &eCopy);
    const BOOL backward = CompareForwardingRecords(&e, &qCopy);
    FUZZ_CHECK(forward == backward);
    bool any = false;
    for (int c = 0; c < kConditionCount; ++c) {
        FUZZ_CHECK(eCopy.bChanged[c] == qCopy.bChanged[c]);
        FUZZ_CHECK((eCopy.bChanged[c] != FALSE) == Differs(q, e, c));
        any = any || Differs(q, e, c);
    }
    FUZZ_CHECK((forward != FALSE) == !any);
    FUZZ_CHECK(SameBesideMarks(eCopy, e) && SameBesideMarks(qCopy, q));
    // Marks set beforehand are never cleared.
    VideoForwardingRecord marked = e;
    const uint8_t before = in.Take<uint8_t>();
    for (int c = 0; c < kConditionCount; ++c)
        marked.bChanged[c] = (before >> c) & 1;
    CompareForwardingRecords(&q, &marked);
    for (int c = 0; c < kConditionCount; ++c)
        FUZZ_CHECK(marked.bChanged[c] == (((before >> c) & 1) || Differs(q, e, c) ? TRUE : 0));
    return 0;
}
