// The query and update dialogs against the simulated network, driven as a user drives them.
#include "forwarding/record.h"
#include "forwarding/service_dialogs.h"
#include "settings/library.h"

#include "forwarding_fixture.h"
#include "import_patch.h"
#include "qexstub.h"
#include "service_log.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace testing_support;
using namespace uitest;

namespace {

// Runs the real query and update dialogs on a thread of their own while the test's thread finds
// their windows, presses buttons and waits for the end. A stub stands in for the network: a test
// sets its state, delay, failures or repeats before opening the dialog, and afterwards reads its
// log to see which requests were sent. The outcome is judged from the fixture's record, that log
// and the registry. LateReports covers the case that plain driving cannot reach, a report handled
// by a dialog that has already ended.
constexpr wchar_t kService[] = L"Software\\QEX\\VideoService";
const HKEY HKLM = HKEY_LOCAL_MACHINE;

// A report can reach a dialog after it has ended and before its loop has looked again; here
// the loop always looks first, and a report posted later finds the window gone. So the next
// dialog that opens on the watching thread is watched: once it has ended (its end hides it),
// what the test gives runs on the dialog's thread, then, once the network has answered every
// request, the reports posted to the dialog are handed to it at once, as a loop that had not
// looked yet would.
struct LateReports {
    std::function<void()> between;
    // Compared with the awaited number after the dialog has ended; without that check a test could
    // pass although no late report ever came.
    UINT handed = 0;

    // On the dialog's thread, before it opens.
    void Watch() {
        // Hook and window procedures carry no pointer of the caller's, so they find their object
        // through this static. Only one dialog can be watched at a time.
        watched_ = this;
        // The hook is bound to the calling thread, which is why Watch has to run on the thread
        // that will open the dialog.
        hook_ = SetWindowsHookExW(WH_CBT, Created, nullptr, GetCurrentThreadId());
    }

  private:
    static LRESULT CALLBACK Created(int code, WPARAM wParam, LPARAM lParam) {
        const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
        if (code == HCBT_CREATEWND) {
            const HWND dialog = reinterpret_cast<HWND>(wParam);
            watched_->dialogProc_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HandOver)));
            UnhookWindowsHookEx(watched_->hook_);
        }
        return next;
    }
    static LRESULT CALLBACK HandOver(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        LateReports& w = *watched_;
        const LRESULT result = CallWindowProcW(w.dialogProc_, dialog, message, wParam, lParam);
        if (IsWindowVisible(dialog))
            w.shown_ = true;
        if (w.ended_ || !w.shown_ || IsWindowVisible(dialog))
            return result;
        w.ended_ = true;
        if (w.between)
            w.between();
        // The stand-in posts a report before it counts its request answered.
        EXPECT_TRUE(QexStub_WaitIdle(kWaitMs));
        MSG report;
        while (PeekMessageW(&report, dialog, WM_VTSERVICE_RESULT, WM_VTSERVICE_RESULT, PM_REMOVE)) {
            ++w.handed;
            CallWindowProcW(w.dialogProc_, dialog, report.message, report.wParam, report.lParam);
        }
        return result;
    }

    static inline LateReports* watched_ = nullptr;
    HHOOK hook_ = nullptr;
    WNDPROC dialogProc_ = nullptr;
    bool shown_ = false, ended_ = false;
};

class ServiceDialogsTest : public ForwardingTest {
  protected:
    // Late reports are handed to the next dialog.
    void WatchForLateReports() {
        beforeDialog_ = [this] { late_.Watch(); };
    }

    void AnswerBox(int button, UINT expectedText) {
        HWND box = ui_->waitForRetryBox();
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(ResourceString(IDS_FORWARDING_CAPTION), Text(box));
        HWND text = GetDlgItem(box, 0xFFFF);
        if (text != nullptr) {
            EXPECT_EQ(ResourceString(expectedText), Text(text));
        }
        Press(box, button);
        EXPECT_TRUE(ui_->until([box] { return !IsWindow(box); }));
    }

    LateReports late_;
};

// --- query

TEST_F(ServiceDialogsTest, QueryTakesTheNetworkStateAndFillsEmptyNumbersFromTheCache) {
    QexStubState net = {};
    net.bActive[QEX_ALL_CALLS] = TRUE;
    wcscpy(net.szNumber[QEX_ALL_CALLS], L"111");
    net.bActive[QEX_BUSY] = TRUE; // the network leaves its number out
    net.bActive[QEX_UNAVAILABLE] = TRUE;
    wcscpy(net.szNumber[QEX_UNAVAILABLE], L"333");
    net.dwNoReplyTime = 0;
    QexStub_SetState(&net);
    SetString(HKLM, kService, L"stbusy", L"444");
    SetString(HKLM, kService, L"stUnavailiable", L"999");
    record_.bChanged[kBusy] = TRUE;

    RunQuery();
    ASSERT_TRUE(ui_->wait());
    EXPECT_TRUE(record_.bSucceeded);
    EXPECT_FALSE(record_.bCancelled);
    const BOOL active[] = {TRUE, FALSE, TRUE, TRUE};
    const wchar_t* numbers[] = {L"111", L"", L"333", L"444"};
    for (int c = 0; c < kConditionCount; ++c) {
        EXPECT_EQ(active[c], record_.bActive[c]) << c;
        EXPECT_EQ(std::wstring(numbers[c]), record_.szNumber[c]) << c;
    }
    EXPECT_EQ(-1, record_.nNoReplyIndex); // 0 s
    EXPECT_TRUE(record_.bChanged[kBusy]); // not the query's business

    const auto gets = ServiceCalls(QEX_CALL_GETCF);
    ASSERT_EQ(1u, gets.size());
    const VTServiceRequest& sent = gets[0].request;
    EXPECT_NE(nullptr, sent.hwndNotify);
    EXPECT_EQ(1135u, sent.uNotifyMsg);
    EXPECT_TRUE(sent.allCalls.bSelect && sent.busy.bSelect && sent.noAnswer.bSelect &&
                sent.unavailable.bSelect);
}

TEST_F(ServiceDialogsTest, QueryCutsNumbersThatFillTheirWholeBlock) {
    QexStubState net = {};
    for (int c = 0; c < QEX_CONDITIONS; ++c) {
        net.bActive[c] = TRUE;
        wmemset(net.szNumber[c], static_cast<wchar_t>(L'1' + c), 256); // no terminator
    }
    net.dwNoReplyTime = 25;
    QexStub_SetStateRaw(&net);
    RunQuery();
    ASSERT_TRUE(ui_->wait());
    ASSERT_TRUE(record_.bSucceeded);
    // Record order: all calls, no answer, unavailable, busy.
    const wchar_t digits[] = {L'1', L'3', L'4', L'2'};
    for (int c = 0; c < kConditionCount; ++c) {
        EXPECT_EQ(std::wstring(255, digits[c]), record_.szNumber[c]) << c;
        EXPECT_TRUE(record_.bActive[c]) << c;
    }
    EXPECT_EQ(4, record_.nNoReplyIndex); // 25 s
}

TEST_F(ServiceDialogsTest, CancellingTheQueryAbandonsTheOperation) {
    QexStub_SetSilent(TRUE);
    RunQuery();
    HWND dialog = ui_->waitForDialog();
    ASSERT_NE(nullptr, dialog);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui_->wait());
    EXPECT_TRUE(record_.bCancelled);
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_EQ(1u, ServiceCalls(QEX_CALL_SSCANCEL).size());
}

HMODULE(WINAPI* g_realLoadLibrary)(LPCWSTR);
HMODULE WINAPI NoServiceModule(LPCWSTR name) {
    // Refuses only the service module, ignoring case; other libraries still load through the real
    // function.
    if (_wcsicmp(name, L"QEX3GVT.dll") == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return g_realLoadLibrary(name);
}

TEST_F(ServiceDialogsTest, WithoutTheServiceModuleTheQueryWaitsUntilCancelled) {
    UnloadServiceModule();
    ImportPatch missing(GetModuleHandleW(nullptr), "kernel32.dll", "LoadLibraryW",
                        reinterpret_cast<void*>(&NoServiceModule));
    ASSERT_TRUE(missing.active());
    g_realLoadLibrary = missing.original<HMODULE(WINAPI*)(LPCWSTR)>();
    RunQuery();
    HWND dialog = ui_->waitForDialog();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(ui_->settle());
    EXPECT_EQ(nullptr, ui_->find(IsRetryBox));
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui_->wait());
    EXPECT_TRUE(record_.bCancelled);
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_EQ(0u, QexStub_Log(nullptr, 0));
}

TEST_F(ServiceDialogsTest, RepeatedAnswerIsTakenOnce) {
    QexStub_SetRepeat(2);
    WatchForLateReports();
    // What the answer wrote is set aside, so that a repeat taken again would show.
    VideoForwardingRecord answered = {};
    late_.between = [this, &answered] {
        answered = record_;
        record_ = {};
    };
    RunQuery();
    ASSERT_TRUE(ui_->wait());
    EXPECT_TRUE(answered.bSucceeded);
    EXPECT_EQ(2u, late_.handed) << "the repeats reached the dialog";
    const VideoForwardingRecord untouched = {};
    EXPECT_EQ(0, std::memcmp(&untouched, &record_, sizeof record_));
}

TEST_F(ServiceDialogsTest, UnknownReportCodeIsIgnored) {
    QexStub_SetNextCode(77);
    RunQuery();
    HWND dialog = ui_->waitForDialog();
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(QexStub_WaitIdle(kWaitMs));
    ASSERT_TRUE(ui_->settle());
    EXPECT_EQ(nullptr, ui_->find(IsRetryBox));
    EXPECT_FALSE(record_.bSucceeded);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui_->wait());
    EXPECT_TRUE(record_.bCancelled);
}

// --- update

VideoForwardingRecord Edited() {
    VideoForwardingRecord r = {};
    r.bActive[kAllCalls] = TRUE;
    wcscpy(r.szNumber[kAllCalls], L"123");
    r.bChanged[kAllCalls] = TRUE;
    r.bChanged[kNoAnswer] = TRUE;
    wcscpy(r.szNumber[kNoAnswer], L"456");
    wcscpy(r.szNumber[kBusy], L"789");
    r.nNoReplyIndex = 1;
    return r;
}

TEST_F(ServiceDialogsTest, UpdateSendsTheChangedConditionsAndStoresTheStatus) {
    record_ = Edited();
    RunUpdate();
    ASSERT_TRUE(ui_->wait());
    EXPECT_TRUE(record_.bSucceeded);
    EXPECT_FALSE(record_.bCancelled);
    EXPECT_EQ(1u, GetValue(HKLM, kPhoneKey, L"callforwarding").dword());

    const auto sets = ServiceCalls(QEX_CALL_SETCF);
    ASSERT_EQ(1u, sets.size());
    const VTServiceRequest& sent = sets[0].request;
    EXPECT_EQ(1135u, sent.uNotifyMsg);
    EXPECT_TRUE(sent.allCalls.bSelect);
    EXPECT_TRUE(sent.allCalls.bActive);
    EXPECT_EQ(std::wstring(L"123"), sent.allCalls.szNumber);
    EXPECT_TRUE(sent.noAnswer.bSelect);
    EXPECT_EQ(std::wstring(L"456"), sent.noAnswer.szNumber);
    EXPECT_FALSE(sent.busy.bSelect);
    EXPECT_EQ(std::wstring(L"789"), sent.busy.szNumber);
    EXPECT_FALSE(sent.unavailable.bSelect);
    EXPECT_EQ(10u, sent.dwNoReplyTime);

    // Only the changed conditions reach the cache.
    EXPECT_EQ(L"123", GetValue(HKLM, kService, L"stAllCall").text());
    EXPECT_EQ(L"456", GetValue(HKLM, kService, L"stNoAns").text());
    EXPECT_FALSE(GetValue(HKLM, kService, L"stbusy").present);

    QexStubState net;
    QexStub_GetState(&net);
    EXPECT_TRUE(net.bActive[QEX_ALL_CALLS]);
    EXPECT_EQ(10u, net.dwNoReplyTime);
}

// Both dialogs, waiting for a network that does not answer.
TEST_F(ServiceDialogsTest, EachDialogStandsCentredAndRecentresOnSettingChange) {
    QexStub_SetSilent(TRUE);
    const struct {
        const char* name;
        std::function<void()> run;
    } dialogs[] = {{"query", [this] { RunQuery(); }}, {"update", [this] {
                                                           record_ = Edited();
                                                           RunUpdate();
                                                       }}};
    for (const auto& d : dialogs) {
        d.run();
        HWND dialog = ui_->waitForDialog();
        ASSERT_NE(nullptr, dialog) << d.name;
        auto centre = [dialog] {
            RECT r;
            GetWindowRect(dialog, &r);
            return POINT{(GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                         (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2};
        };
        auto place = [dialog] {
            RECT r;
            GetWindowRect(dialog, &r);
            return POINT{r.left, r.top};
        };
        const POINT centred = centre();
        EXPECT_EQ(centred.x, place().x) << d.name;
        EXPECT_EQ(centred.y, place().y) << d.name;
        SetWindowPos(dialog, nullptr, centred.x + 7, centred.y + 5, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_EQ(centred.x + 7, place().x) << d.name;
        SendMessageW(dialog, WM_SETTINGCHANGE, 0, 0);
        EXPECT_EQ(centred.x, place().x) << d.name;
        EXPECT_EQ(centred.y, place().y) << d.name;
        Press(dialog, IDCANCEL);
        ASSERT_TRUE(ui_->wait()) << d.name;
    }
}

TEST_F(ServiceDialogsTest, MissingNumberIsAskedAgainUntilCancelledAndNothingIsSent) {
    const struct {
        const char* name;
        int condition; // active without a number
        bool changed;
    } cases[] = {{"changed all calls", kAllCalls, true}, {"untouched busy", kBusy, false}};
    for (const auto& c : cases) {
        QexStub_ClearLog();
        record_ = Edited();
        record_.bActive[c.condition] = TRUE;
        record_.szNumber[c.condition][0] = L'\0';
        record_.bChanged[c.condition] = c.changed;
        RunUpdate();
        AnswerBox(IDRETRY, IDS_UPDATE_FAILED);
        AnswerBox(IDCANCEL, IDS_UPDATE_FAILED);
        ASSERT_TRUE(ui_->wait()) << c.name;
        EXPECT_FALSE(record_.bSucceeded) << c.name;
        EXPECT_FALSE(record_.bCancelled) << c.name;
        EXPECT_TRUE(ServiceCalls(QEX_CALL_SETCF).empty()) << c.name;
        // The cache was written before the refusal.
        EXPECT_EQ(c.condition == kAllCalls ? L"" : L"123",
                  GetValue(HKLM, kService, L"stAllCall").text())
            << c.name;
    }
}

// A failed query or update asks once, however often the failure is reported; Retry sends the
// same block again, Cancel gives up. Neither sends a cancel to the network, and only an update
// that went through stores the status. The flags start opposite to what each way must leave.
TEST_F(ServiceDialogsTest, FailureIsAskedOnceThenRetriedWithTheSameBlockOrGivenUp) {
    const struct {
        const char* name;
        bool update;
        UINT repeats;
        int button;
        bool succeeded;
    } cases[] = {
        {"query retried", false, 0, IDRETRY, true},
        {"query given up, failure repeated", false, 2, IDCANCEL, false},
        {"update retried, failure repeated", true, 2, IDRETRY, true},
        {"update given up", true, 0, IDCANCEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QexStub_Reset();
        QexStub_SetDelay(30);
        WipeLibraryKeys();
        QexStub_SetFailNext(1);
        QexStub_SetRepeat(c.repeats);
        record_ = c.update ? Edited() : VideoForwardingRecord{};
        record_.bSucceeded = !c.succeeded;
        record_.bCancelled = c.succeeded;
        c.update ? RunUpdate() : RunQuery();
        ASSERT_NE(nullptr, ui_->waitForRetryBox());
        // The repeats are handled while the box is up.
        ASSERT_TRUE(QexStub_WaitIdle(kWaitMs));
        ASSERT_TRUE(ui_->settle());
        EXPECT_EQ(1, ui_->count(IsRetryBox));
        AnswerBox(c.button, c.update ? IDS_UPDATE_FAILED : IDS_QUERY_FAILED);
        ASSERT_TRUE(ui_->wait());
        EXPECT_EQ(c.succeeded, record_.bSucceeded != FALSE);
        EXPECT_EQ(!c.succeeded, record_.bCancelled != FALSE);
        const auto sent = ServiceCalls(c.update ? QEX_CALL_SETCF : QEX_CALL_GETCF);
        ASSERT_EQ(c.succeeded ? 2u : 1u, sent.size());
        if (c.succeeded) {
            EXPECT_EQ(0, std::memcmp(&sent[0].request, &sent[1].request, sizeof sent[0].request));
        }
        EXPECT_TRUE(ServiceCalls(QEX_CALL_SSCANCEL).empty());
        EXPECT_EQ(c.update && c.succeeded, GetValue(HKLM, kPhoneKey, L"callforwarding").present);
    }
}

// The box answers a failed update; a success report that comes meanwhile answers nothing the
// dialog has asked for, and neither the record nor the stored status follow it.
TEST_F(ServiceDialogsTest, ASuccessReportWhileTheFailureBoxIsUpIsNotTaken) {
    const struct {
        const char* name;
        int button;
        bool succeeded, cancelled;
    } cases[] = {{"then cancelled", IDCANCEL, false, true}, {"then retried", IDRETRY, true, false}};
    for (const auto& c : cases) {
        QexStub_ClearLog();
        WipeLibraryKeys();
        QexStub_SetFailNext(1);
        record_ = Edited();
        RunUpdate();
        HWND box = ui_->waitForRetryBox();
        ASSERT_NE(nullptr, box) << c.name;
        HWND dialog = GetWindow(box, GW_OWNER);
        ASSERT_NE(nullptr, dialog) << c.name;
        PostMessageW(dialog, WM_VTSERVICE_RESULT, VTS_SETCF_DONE, 0);
        ASSERT_TRUE(ui_->settle()) << c.name;
        EXPECT_TRUE(IsWindow(box)) << c.name;
        EXPECT_TRUE(IsWindow(dialog)) << c.name;
        EXPECT_EQ(1, ui_->count(IsRetryBox)) << c.name;
        EXPECT_FALSE(record_.bSucceeded) << c.name;
        EXPECT_FALSE(GetValue(HKLM, kPhoneKey, L"callforwarding").present) << c.name;
        Press(box, c.button);
        ASSERT_TRUE(ui_->wait()) << c.name;
        EXPECT_EQ(c.succeeded, record_.bSucceeded != FALSE) << c.name;
        EXPECT_EQ(c.cancelled, record_.bCancelled != FALSE) << c.name;
        EXPECT_EQ(c.succeeded, GetValue(HKLM, kPhoneKey, L"callforwarding").present) << c.name;
        ASSERT_TRUE(QexStub_WaitIdle(kWaitMs));
    }
}

TEST_F(ServiceDialogsTest, CancellingTheUpdateSendsNoCancelAndALateReportChangesNothing) {
    QexStub_SetDelay(600);
    record_ = Edited();
    VideoForwardingRecord closed = {};
    WatchForLateReports();
    late_.between = [this, &closed] { closed = record_; };
    RunUpdate();
    HWND dialog = ui_->waitForDialog();
    ASSERT_NE(nullptr, dialog);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui_->wait());
    EXPECT_EQ(1u, late_.handed) << "the success report reached the dialog";
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_FALSE(record_.bCancelled);
    EXPECT_EQ(0, std::memcmp(&closed, &record_, sizeof record_));
    EXPECT_TRUE(ServiceCalls(QEX_CALL_SSCANCEL).empty());
    EXPECT_FALSE(GetValue(HKLM, kPhoneKey, L"callforwarding").present);
}

} // namespace
