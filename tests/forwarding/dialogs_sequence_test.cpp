// The query and update dialogs' calls, in order, against a table: centring, the request block
// as it reaches the service module, the cache before the update goes out, the stored status on
// success alone, the boxes and what each answer leads to, the cancel that abandons a query.
// The boxes are answered by the recorder, so the reports are the dialogs' only input.
#include "forwarding/record.h"
#include "forwarding/service_dialogs.h"
#include "settings/library.h"

#include "call_recorder.h"
#include "language.h"
#include "forwarding_fixture.h"
#include "qexstub.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;
using namespace uitest;

namespace {

constexpr wchar_t kService[] = L"Software\\QEX\\VideoService";
const HKEY HKLM = HKEY_LOCAL_MACHINE;
constexpr unsigned kFamilies =
    CallRecorder::kRegistry | CallRecorder::kLoader | CallRecorder::kSheet | CallRecorder::kDialog;

// The bridge's first call loads the module and finds its four entry points.
const std::vector<std::string> kLoad = {R"(LoadLibraryW("QEX3GVT.dll") = m1)",
                                        R"(GetProcAddress(m1, "QEX3GVT_SSCancel") = found)",
                                        R"(GetProcAddress(m1, "QEX3GVT_GetCF") = found)",
                                        R"(GetProcAddress(m1, "QEX3GVT_SetCF") = found)",
                                        R"(GetProcAddress(m1, "QEX3GVT_GetVersion") = found)"};

// Where a step's calls have no order of their own (a box's two strings, the screen's two
// sizes), each run of them is compared sorted.
std::vector<std::string> Canonical(std::vector<std::string> calls) {
    const auto unordered = [](const std::string& line) {
        return line.rfind("LoadStringW(", 0) == 0 || line.rfind("GetSystemMetrics(", 0) == 0;
    };
    for (auto run = calls.begin(); run != calls.end();) {
        if (!unordered(*run)) {
            ++run;
            continue;
        }
        auto end = run;
        while (end != calls.end() && unordered(*end) && end->substr(0, 12) == run->substr(0, 12))
            ++end;
        std::sort(run, end);
        run = end;
    }
    return calls;
}

struct DialogCase {
    const char* what;
    bool update;
    void (*arrange)(VideoForwardingRecord& record);
    UINT failing;             // reports of failure before the network answers
    std::vector<int> answers; // of the boxes, in turn
    bool cancel;              // the user gives the dialog's cancel command while it waits
    // The calls after the dialog is centred.
    std::vector<std::string> expected;
};

class DialogSequenceTest : public ForwardingTest {
  protected:
    // The recorder and the naming hook start on the dialog's thread, before it opens.
    void Record(const std::vector<int>& answers) {
        beforeDialog_ = [this, answers] {
            // The language module is bound before recording, as it is by the dialog's time.
            const HMODULE resources = testing_support::LanguageModule();
            recorder_ = std::make_unique<CallRecorder>(GetModuleHandleW(nullptr), kFamilies);
            recorder_->name(resources, "res");
            recorder_->answerBoxes(answers);
            watched_ = this;
            hook_ = SetWindowsHookExW(WH_CBT, Created, nullptr, GetCurrentThreadId());
        };
    }

    // The line that centres the dialog as it was created on this screen.
    std::vector<std::string> Centring() const {
        const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
        return {"GetSystemMetrics(SM_CXSCREEN) = " + std::to_string(cx),
                "GetSystemMetrics(SM_CYSCREEN) = " + std::to_string(cy),
                "MoveWindow(dialog, " + std::to_string((cx - size_.cx) / 2) + ", " +
                    std::to_string((cy - size_.cy) / 2) + ", " + std::to_string(size_.cx) + ", " +
                    std::to_string(size_.cy) + ", no repaint)"};
    }

    std::unique_ptr<CallRecorder> recorder_;
    SIZE size_ = {};

  private:
    static LRESULT CALLBACK Created(int code, WPARAM wParam, LPARAM lParam) {
        const LRESULT next = CallNextHookEx(nullptr, code, wParam, lParam);
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            watched_->size_ = {create->cx, create->cy};
            watched_->recorder_->name(reinterpret_cast<HWND>(wParam), "dialog");
            UnhookWindowsHookEx(watched_->hook_);
        }
        return next;
    }

    static inline DialogSequenceTest* watched_ = nullptr;
    HHOOK hook_ = nullptr;
};

// The network as the query finds it: all calls and unavailable with numbers, busy without,
// no-answer delay 0.
void Network() {
    QexStubState net = {};
    net.bActive[QEX_ALL_CALLS] = TRUE;
    wcscpy(net.szNumber[QEX_ALL_CALLS], L"111");
    net.bActive[QEX_BUSY] = TRUE;
    net.bActive[QEX_UNAVAILABLE] = TRUE;
    wcscpy(net.szNumber[QEX_UNAVAILABLE], L"333");
    QexStub_SetState(&net);
}

// What the last query left in the query block: a select cleared, an active all-calls number,
// a 15 s delay.
void LastQuery() {
    g_QueryRequest = {};
    g_QueryRequest.allCalls.bActive = TRUE;
    wcscpy(g_QueryRequest.allCalls.szNumber, L"9");
    g_QueryRequest.dwNoReplyTime = 15;
}

// The query block as it goes out after LastQuery.
constexpr char kQuery[] = R"(QEX3GVT_GetCF(dialog, 1135, [1 1 "9"] [1 0 ""] [1 0 ""] 15 [1 0 ""]))";
constexpr char kBusyCached[] = R"(RegQueryValueExW(k2, "stbusy", 259) = 0)";

// An update of all calls active with its number and the delay changed to 15 s.
void AllCallsAndDelay(VideoForwardingRecord& r) {
    r.bActive[kAllCalls] = TRUE;
    wcscpy(r.szNumber[kAllCalls], L"100");
    r.bChanged[kAllCalls] = TRUE;
    wcscpy(r.szNumber[kBusy], L"400"); // not changed: neither cached nor selected
    r.bChanged[kNoAnswer] = TRUE;
    r.nNoReplyIndex = 2;
}
constexpr char kUpdate[] =
    R"(QEX3GVT_SetCF(dialog, 1135, [1 1 "100"] [0 0 "400"] [1 0 ""] 15 [0 0 ""]))";

// An update whose all-calls condition is active without a number, nothing changed.
void AllCallsWithoutNumber(VideoForwardingRecord& r) {
    r.bActive[kAllCalls] = TRUE;
}

const std::vector<std::string> kCacheRead = {R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)",
                                             R"(RegCreateKeyExW(k1, "VideoService") = k2)",
                                             kBusyCached,
                                             R"(RegQueryValueExW(k2, "stAllCall", 259) = 2)",
                                             R"(RegQueryValueExW(k2, "stNoAns", 259) = 2)",
                                             R"(RegQueryValueExW(k2, "stUnavailiable", 259) = 2)",
                                             "RegCloseKey(k2)",
                                             "RegCloseKey(k1)"};
const std::vector<std::string> kCacheWrite = {
    R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)",
    R"(RegCreateKeyExW(k1, "VideoService") = k2)",
    R"(RegSetValueExW(k2, "stAllCall", REG_SZ, 8, "100"))",
    R"(RegSetValueExW(k2, "stNoAns", REG_SZ, 2, ""))",
    "RegCloseKey(k2)",
    "RegCloseKey(k1)",
    "RegFlushKey(HKLM)"};
const std::vector<std::string> kCacheUnchanged = {
    R"(RegCreateKeyExW(HKLM, "Software\QEX") = k1)", R"(RegCreateKeyExW(k1, "VideoService") = k2)",
    "RegCloseKey(k2)", "RegCloseKey(k1)", "RegFlushKey(HKLM)"};
const std::vector<std::string> kStatusStored = {
    R"(RegCreateKeyExW(HKLM, "Software\QEX") = k3)", R"(RegCreateKeyExW(k3, "Phone") = k4)",
    R"(RegSetValueExW(k4, "callforwarding", REG_DWORD, 4, 1))", "RegCloseKey(k4)",
    "RegCloseKey(k3)"};
const std::vector<std::string> kQueryBox = {"LoadStringW(res, 7439, 260)",
                                            "LoadStringW(res, 7440, 260)"};
const std::vector<std::string> kUpdateBox = {"LoadStringW(res, 7440, 260)",
                                             "LoadStringW(res, 7441, 260)"};

TEST_F(DialogSequenceTest, EachDialogStepsInItsOrder) {
    const auto none = [](VideoForwardingRecord&) {};
    const DialogCase cases[] = {
        {"query answered",
         false,
         none,
         0,
         {},
         false,
         Join({kLoad, {kQuery}, kCacheRead, {"EndDialog(dialog, 1)"}})},
        {"query failing, retried, failing and given up",
         false,
         none,
         2,
         {IDRETRY, IDCANCEL},
         false,
         Join({kLoad,
               {kQuery},
               kQueryBox,
               {"MessageBoxW(dialog, 53) = 4", kQuery},
               kQueryBox,
               {"MessageBoxW(dialog, 53) = 2", "EndDialog(dialog, 1)"}})},
        {"query cancelled while it waits",
         false,
         none,
         0,
         {},
         true,
         Join({kLoad, {kQuery, "QEX3GVT_SSCancel()", "EndDialog(dialog, 0)"}})},
        {"update answered",
         true,
         AllCallsAndDelay,
         0,
         {},
         false,
         Join({kCacheWrite, kLoad, {kUpdate}, kStatusStored, {"EndDialog(dialog, 1)"}})},
        {"update failing, retried, failing and given up",
         true,
         AllCallsAndDelay,
         2,
         {IDRETRY, IDCANCEL},
         false,
         Join({kCacheWrite,
               kLoad,
               {kUpdate},
               kUpdateBox,
               {"MessageBoxW(dialog, 53) = 4", kUpdate},
               kUpdateBox,
               {"MessageBoxW(dialog, 53) = 2", "EndDialog(dialog, 0)"}})},
        {"update left by its cancel command while it waits",
         true,
         AllCallsAndDelay,
         0,
         {},
         true,
         Join({kCacheWrite, kLoad, {kUpdate, "EndDialog(dialog, 0)"}})},
        {"update refused for a missing number, asked again, cancelled",
         true,
         AllCallsWithoutNumber,
         0,
         {IDRETRY, IDCANCEL},
         false,
         Join({kCacheUnchanged,
               {"PostMessageW(dialog, WM_VTSERVICE_NONUMBER, 0, 0)"},
               kUpdateBox,
               {"MessageBoxW(dialog, 53) = 4", "PostMessageW(dialog, WM_VTSERVICE_NONUMBER, 0, 0)"},
               kUpdateBox,
               {"MessageBoxW(dialog, 53) = 2", "EndDialog(dialog, 0)"}})},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        WipeLibraryKeys();
        SetString(HKLM, kService, L"stbusy", L"444");
        QexStub_Reset();
        QexStub_SetDelay(30);
        Network();
        QexStub_SetFailNext(c.failing);
        if (c.cancel)
            QexStub_SetSilent(TRUE);
        LastQuery();
        record_ = {};
        c.arrange(record_);
        // The bridge loads afresh, so that the entry points it calls are the recorded ones.
        UnloadServiceModule();
        Record(c.answers);
        c.update ? RunUpdate() : RunQuery();
        if (c.cancel) {
            const HWND dialog = ui_->waitForDialog();
            ASSERT_NE(nullptr, dialog);
            ASSERT_TRUE(ui_->settle());
            Press(dialog, IDCANCEL);
        }
        ASSERT_TRUE(ui_->wait());
        ASSERT_NE(nullptr, recorder_);
        EXPECT_TRUE(SequenceIs(Canonical(recorder_->calls()), Join({Centring(), c.expected})));
        recorder_.reset();
        ASSERT_TRUE(QexStub_WaitIdle(kWaitMs));
    }
    UnloadServiceModule();
}

} // namespace
