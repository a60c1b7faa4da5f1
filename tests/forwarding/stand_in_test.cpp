// The simulated network of the QEX3GVT.dll stand-in, called as the library calls it.
#include "qexstub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QexStub_Reset();
        QexStub_SetDelay(10);
        // A message-only window is enough to receive posted messages: it never shows, and the
        // system's STATIC class needs no registration.
        window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(nullptr, window_);
    }
    void TearDown() override {
        // Requests still under way are answered first, so that no late report is posted to a
        // window already destroyed.
        QexStub_WaitIdle(5000);
        DestroyWindow(window_);
    }

    // Zeroed, so no condition is selected until a test sets its bSelect. A query's answer is read
    // from this same structure, so the caller keeps it alive until Reports() has returned.
    VTServiceRequest Request() {
        VTServiceRequest r = {};
        r.hwndNotify = window_;
        r.uNotifyMsg = WM_VTSERVICE_RESULT;
        return r;
    }
    // The result codes that reached the window, in order, once the network has answered every
    // request it took: it posts a report before it counts its request answered.
    std::vector<WPARAM> Reports() {
        std::vector<WPARAM> codes;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(QexStub_WaitIdle(5000));
        MSG msg;
        // Removing the messages leaves the queue empty, so a second call in the same test returns
        // only newer reports.
        while (PeekMessageW(&msg, window_, WM_VTSERVICE_RESULT, WM_VTSERVICE_RESULT, PM_REMOVE))
            codes.push_back(msg.wParam);
        return codes;
    }

    HWND window_ = nullptr;
};

TEST_F(StandInTest, QueryReadsBackWhatAnUpdateSet) {
    VTServiceRequest update = Request();
    update.busy.bSelect = TRUE;
    update.busy.bActive = TRUE;
    wcscpy(update.busy.szNumber, L"555");
    update.noAnswer.bSelect = TRUE;
    update.noAnswer.bActive = TRUE;
    wcscpy(update.noAnswer.szNumber, L"777");
    update.dwNoReplyTime = 25;
    update.allCalls.bActive = TRUE; // not selected: stays as it was
    wcscpy(update.allCalls.szNumber, L"111");
    EXPECT_EQ(1u, QEX3GVT_SetCF(&update));
    EXPECT_EQ(std::vector<WPARAM>{VTS_SETCF_DONE}, Reports());

    VTServiceRequest query = Request();
    query.allCalls.bSelect = query.busy.bSelect = query.noAnswer.bSelect =
        query.unavailable.bSelect = TRUE;
    // In a zeroed request the number would be empty anyway; the old text proves that the query
    // overwrites it, even for a condition that is off.
    wcscpy(query.allCalls.szNumber, L"stale");
    QEX3GVT_GetCF(&query);
    EXPECT_EQ(std::vector<WPARAM>{VTS_GETCF_DONE}, Reports());
    EXPECT_FALSE(query.allCalls.bActive);
    EXPECT_EQ(std::wstring(), query.allCalls.szNumber);
    EXPECT_TRUE(query.busy.bActive);
    EXPECT_EQ(std::wstring(L"555"), query.busy.szNumber);
    EXPECT_TRUE(query.noAnswer.bActive);
    EXPECT_EQ(std::wstring(L"777"), query.noAnswer.szNumber);
    EXPECT_FALSE(query.unavailable.bActive);
    EXPECT_EQ(25u, query.dwNoReplyTime);
}

TEST_F(StandInTest, RawStateSendsNumbersWithoutTerminator) {
    QexStubState net = {};
    // Each condition gets its own digit in all 256 places, leaving no room for a terminator: index
    // 0 holds '1', index 1 holds '2'.
    for (int c = 0; c < QEX_CONDITIONS; ++c)
        wmemset(net.szNumber[c], static_cast<wchar_t>(L'1' + c), 256);
    QexStub_SetState(&net);
    VTServiceRequest query = Request();
    query.busy.bSelect = TRUE;
    QEX3GVT_GetCF(&query);
    EXPECT_EQ(std::vector<WPARAM>{VTS_GETCF_DONE}, Reports());
    EXPECT_EQ(std::wstring(255, L'2'), query.busy.szNumber) << "terminated";

    QexStub_SetStateRaw(&net);
    query = Request();
    query.busy.bSelect = TRUE;
    QEX3GVT_GetCF(&query);
    EXPECT_EQ(std::vector<WPARAM>{VTS_GETCF_DONE}, Reports());
    // The length is given because the number has no terminator to stop at.
    EXPECT_EQ(std::wstring(256, L'2'), std::wstring(query.busy.szNumber, 256));
}

TEST_F(StandInTest, ScriptedMisbehaviour) {
    const struct {
        const char* name;
        void (*script)();
        bool update;
        bool cancel; // before the report is due
        // In order and complete: a repeat of 2 means the first report and two more, hence three
        // codes.
        std::vector<WPARAM> reports;
    } cases[] = {
        {"failed query", [] { QexStub_SetFailNext(1); }, false, false, {VTS_GETCF_FAILED}},
        {"failed update", [] { QexStub_SetFailNext(1); }, true, false, {VTS_SETCF_FAILED}},
        {"silent", [] { QexStub_SetSilent(TRUE); }, false, false, {}},
        {"repeated", [] { QexStub_SetRepeat(2); }, true, false, {41, 41, 41}},
        {"foreign code", [] { QexStub_SetNextCode(77); }, false, false, {77}},
        {"cancelled", [] { QexStub_SetDelay(200); }, false, true, {}},
    };
    for (const auto& c : cases) {
        QexStub_Reset();
        QexStub_SetDelay(10);
        // Runs after the default delay is set, so that the cancelled case can raise it to 200 and
        // leave time for the cancel.
        c.script();
        VTServiceRequest r = Request();
        r.allCalls.bSelect = TRUE;
        r.allCalls.bActive = TRUE;
        wcscpy(r.allCalls.szNumber, L"1");
        if (c.update)
            QEX3GVT_SetCF(&r);
        else
            QEX3GVT_GetCF(&r);
        if (c.cancel)
            QEX3GVT_SSCancel();
        EXPECT_EQ(c.reports, Reports()) << c.name;
        QexStubState state;
        QexStub_GetState(&state);
        // Only an update that succeeded changes the network.
        EXPECT_EQ(c.update && c.reports.front() == VTS_SETCF_DONE,
                  state.bActive[QEX_ALL_CALLS] != 0)
            << c.name;
    }
}

TEST_F(StandInTest, VersionAndLog) {
    EXPECT_EQ(kQexStubDefaultVersion, QEX3GVT_GetVersion());
    QexStub_SetVersion(0x00020005);
    EXPECT_EQ(0x00020005u, QEX3GVT_GetVersion());
    QexStubCall calls[4];
    // The two version queries are logged, while setting the version is not. ASSERT stops the test
    // before calls[1] is read unfilled.
    ASSERT_EQ(2u, QexStub_Log(calls, 4));
    EXPECT_EQ(static_cast<DWORD>(QEX_CALL_GETVERSION), calls[1].kind);
    QexStub_ClearLog();
    EXPECT_EQ(0u, QexStub_Log(nullptr, 0));
}

} // namespace
