// The query and update dialogs against the simulated network, driven as a user drives them.
#include "forwarding/record.h"
#include "forwarding/service_dialogs.h"
#include "settings/library.h"

#include "import_patch.h"
#include "qexstub.h"
#include "registry_fixture.h"
#include "ui_driver.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;
using namespace fwtest;

namespace {

constexpr wchar_t kService[] = L"Software\\QEX\\VideoService";
const HKEY HKLM = HKEY_LOCAL_MACHINE;

std::vector<QexStubCall> Calls(DWORD kind) {
    std::vector<QexStubCall> all(QexStub_Log(nullptr, 0));
    all.resize(QexStub_Log(all.data(), static_cast<UINT>(all.size())));
    std::vector<QexStubCall> picked;
    for (const QexStubCall& c : all) {
        if (c.kind == kind)
            picked.push_back(c);
    }
    return picked;
}

class ServiceDialogsTest : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        g_hResInstance = RingmosModule();
        QexStub_Reset();
        QexStub_SetDelay(30);
    }
    void TearDown() override {
        QexStub_WaitIdle(2000);
        RegistryTest::TearDown();
    }

    // Opens the dialog on a thread of its own; the record is this fixture's.
    std::unique_ptr<UiThread> Query() {
        return std::make_unique<UiThread>(
            [this] { ModalDialog().RunQueryDialog(nullptr, g_hResInstance, &record_); });
    }
    std::unique_ptr<UiThread> Update() {
        return std::make_unique<UiThread>(
            [this] { ModalDialog().RunUpdateDialog(nullptr, g_hResInstance, &record_); });
    }

    void AnswerBox(DWORD thread, int button, UINT expectedText) {
        HWND box = WaitForRetryBox(thread);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(ResourceString(IDS_FORWARDING_CAPTION), Text(box));
        HWND text = GetDlgItem(box, 0xFFFF);
        if (text != nullptr) {
            EXPECT_EQ(ResourceString(expectedText), Text(text));
        }
        Press(box, button);
        for (int i = 0; i < 200 && IsWindow(box); ++i)
            Sleep(10);
        EXPECT_FALSE(IsWindow(box));
    }

    VideoForwardingRecord record_ = {};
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

    auto ui = Query();
    ASSERT_TRUE(ui->wait());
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

    const auto gets = Calls(QEX_CALL_GETCF);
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
    auto ui = Query();
    ASSERT_TRUE(ui->wait());
    ASSERT_TRUE(record_.bSucceeded);
    // Record order: all calls, no answer, unavailable, busy.
    const wchar_t digits[] = {L'1', L'3', L'4', L'2'};
    for (int c = 0; c < kConditionCount; ++c) {
        EXPECT_EQ(std::wstring(255, digits[c]), record_.szNumber[c]) << c;
        EXPECT_TRUE(record_.bActive[c]) << c;
    }
    EXPECT_EQ(4, record_.nNoReplyIndex); // 25 s
}

TEST_F(ServiceDialogsTest, QueryDialogStandsCentredAndRecentresOnSettingChange) {
    QexStub_SetSilent(TRUE);
    auto ui = Query();
    HWND dialog = WaitForDialog(ui->id());
    ASSERT_NE(nullptr, dialog);
    auto expectCentred = [dialog] {
        RECT r;
        GetWindowRect(dialog, &r);
        EXPECT_EQ((GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2, r.left);
        EXPECT_EQ((GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, r.top);
    };
    expectCentred();
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageW(dialog, WM_SETTINGCHANGE, 0, 0);
    expectCentred();
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui->wait());
}

TEST_F(ServiceDialogsTest, CancellingTheQueryAbandonsTheOperation) {
    QexStub_SetSilent(TRUE);
    auto ui = Query();
    HWND dialog = WaitForDialog(ui->id());
    ASSERT_NE(nullptr, dialog);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bCancelled);
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_EQ(1u, Calls(QEX_CALL_SSCANCEL).size());
}

TEST_F(ServiceDialogsTest, FailedQueryRetriedThenAnswered) {
    QexStub_SetFailNext(1);
    auto ui = Query();
    AnswerBox(ui->id(), IDRETRY, IDS_QUERY_FAILED);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bSucceeded);
    EXPECT_FALSE(record_.bCancelled);
    const auto gets = Calls(QEX_CALL_GETCF);
    ASSERT_EQ(2u, gets.size());
    EXPECT_EQ(0, std::memcmp(&gets[0].request, &gets[1].request, sizeof(VTServiceRequest)));
}

TEST_F(ServiceDialogsTest, FailedQueryGivenUp) {
    QexStub_SetFailNext(1);
    record_.bSucceeded = TRUE;
    auto ui = Query();
    AnswerBox(ui->id(), IDCANCEL, IDS_QUERY_FAILED);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bCancelled);
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_TRUE(Calls(QEX_CALL_SSCANCEL).empty());
}

HMODULE(WINAPI* g_realLoadLibrary)(LPCWSTR);
HMODULE WINAPI NoServiceModule(LPCWSTR name) {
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
    auto ui = Query();
    HWND dialog = WaitForDialog(ui->id());
    ASSERT_NE(nullptr, dialog);
    EXPECT_TRUE(StaysAbsent(ui->id(), IsRetryBox, 300));
    EXPECT_TRUE(IsWindow(dialog));
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bCancelled);
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_EQ(0u, QexStub_Log(nullptr, 0));
}

TEST_F(ServiceDialogsTest, RepeatedFailureReportAsksOnce) {
    QexStub_SetFailNext(1);
    QexStub_SetRepeat(2);
    auto ui = Query();
    HWND box = WaitForRetryBox(ui->id());
    ASSERT_NE(nullptr, box);
    Sleep(200); // the repeats arrive while the box is up
    EXPECT_EQ(1, CountWindows(ui->id(), IsRetryBox));
    Press(box, IDCANCEL);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bCancelled);
    EXPECT_FALSE(record_.bSucceeded);
}

TEST_F(ServiceDialogsTest, RepeatedAnswerIsTakenOnce) {
    QexStub_SetRepeat(3);
    auto ui = Query();
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bSucceeded);
}

TEST_F(ServiceDialogsTest, UnknownReportCodeIsIgnored) {
    QexStub_SetNextCode(77);
    auto ui = Query();
    HWND dialog = WaitForDialog(ui->id());
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(QexStub_WaitIdle(2000));
    EXPECT_TRUE(StaysAbsent(ui->id(), IsRetryBox, 100));
    EXPECT_FALSE(record_.bSucceeded);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui->wait());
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
    auto ui = Update();
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bSucceeded);
    EXPECT_FALSE(record_.bCancelled);
    EXPECT_EQ(1u, GetValue(HKLM, kPhoneKey, L"callforwarding").dword());

    const auto sets = Calls(QEX_CALL_SETCF);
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
        auto ui = Update();
        AnswerBox(ui->id(), IDRETRY, IDS_UPDATE_FAILED);
        AnswerBox(ui->id(), IDCANCEL, IDS_UPDATE_FAILED);
        ASSERT_TRUE(ui->wait()) << c.name;
        EXPECT_FALSE(record_.bSucceeded) << c.name;
        EXPECT_FALSE(record_.bCancelled) << c.name;
        EXPECT_TRUE(Calls(QEX_CALL_SETCF).empty()) << c.name;
        // The cache was written before the refusal.
        EXPECT_EQ(c.condition == kAllCalls ? L"" : L"123",
                  GetValue(HKLM, kService, L"stAllCall").text())
            << c.name;
    }
}

TEST_F(ServiceDialogsTest, FailedUpdateRetriedResendsTheSameBlock) {
    QexStub_SetFailNext(1);
    record_ = Edited();
    auto ui = Update();
    AnswerBox(ui->id(), IDRETRY, IDS_UPDATE_FAILED);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bSucceeded);
    const auto sets = Calls(QEX_CALL_SETCF);
    ASSERT_EQ(2u, sets.size());
    EXPECT_EQ(0, std::memcmp(&sets[0].request, &sets[1].request, sizeof(VTServiceRequest)));
}

TEST_F(ServiceDialogsTest, FailedUpdateGivenUp) {
    QexStub_SetFailNext(1);
    record_ = Edited();
    record_.bSucceeded = TRUE;
    auto ui = Update();
    AnswerBox(ui->id(), IDCANCEL, IDS_UPDATE_FAILED);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bCancelled);
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_FALSE(GetValue(HKLM, kPhoneKey, L"callforwarding").present);
}

TEST_F(ServiceDialogsTest, RepeatedUpdateFailureAsksOnce) {
    QexStub_SetFailNext(1);
    QexStub_SetRepeat(2);
    record_ = Edited();
    auto ui = Update();
    HWND box = WaitForRetryBox(ui->id());
    ASSERT_NE(nullptr, box);
    Sleep(200); // the repeats arrive while the box is up
    EXPECT_EQ(1, CountWindows(ui->id(), IsRetryBox));
    Press(box, IDRETRY);
    ASSERT_TRUE(ui->wait());
    EXPECT_TRUE(record_.bSucceeded);
    EXPECT_FALSE(record_.bCancelled);
    EXPECT_EQ(2u, Calls(QEX_CALL_SETCF).size()) << "the repeats asked for no second retry";
    EXPECT_EQ(1u, GetValue(HKLM, kPhoneKey, L"callforwarding").dword());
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
        auto ui = Update();
        HWND box = WaitForRetryBox(ui->id());
        ASSERT_NE(nullptr, box) << c.name;
        HWND dialog = GetWindow(box, GW_OWNER);
        ASSERT_NE(nullptr, dialog) << c.name;
        PostMessageW(dialog, WM_VTSERVICE_RESULT, VTS_SETCF_DONE, 0);
        Sleep(150);
        EXPECT_TRUE(IsWindow(box)) << c.name;
        EXPECT_TRUE(IsWindow(dialog)) << c.name;
        EXPECT_EQ(1, CountWindows(ui->id(), IsRetryBox)) << c.name;
        EXPECT_FALSE(record_.bSucceeded) << c.name;
        EXPECT_FALSE(GetValue(HKLM, kPhoneKey, L"callforwarding").present) << c.name;
        Press(box, c.button);
        ASSERT_TRUE(ui->wait()) << c.name;
        EXPECT_EQ(c.succeeded, record_.bSucceeded != FALSE) << c.name;
        EXPECT_EQ(c.cancelled, record_.bCancelled != FALSE) << c.name;
        EXPECT_EQ(c.succeeded, GetValue(HKLM, kPhoneKey, L"callforwarding").present) << c.name;
        ASSERT_TRUE(QexStub_WaitIdle(2000));
    }
}

TEST_F(ServiceDialogsTest, CancellingTheUpdateSendsNoCancelAndALateReportChangesNothing) {
    QexStub_SetDelay(300);
    record_ = Edited();
    auto ui = Update();
    HWND dialog = WaitForDialog(ui->id());
    ASSERT_NE(nullptr, dialog);
    Press(dialog, IDCANCEL);
    ASSERT_TRUE(ui->wait());
    const VideoForwardingRecord closed = record_;
    ASSERT_TRUE(QexStub_WaitIdle(2000));
    Sleep(50);
    EXPECT_FALSE(record_.bSucceeded);
    EXPECT_FALSE(record_.bCancelled);
    EXPECT_EQ(0, std::memcmp(&closed, &record_, sizeof record_));
    EXPECT_TRUE(Calls(QEX_CALL_SSCANCEL).empty());
    EXPECT_FALSE(GetValue(HKLM, kPhoneKey, L"callforwarding").present);
}

} // namespace
