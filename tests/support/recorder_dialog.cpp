// The recorder's rows and shims for what a page or dialog sends and asks.
#include "recorder_shims.h"

namespace testing_support::recorder {
namespace {

// A message's argument as a name, a number, or, an address that differs from run to run, "ptr".
std::string ArgumentOf(LPARAM value) {
    const std::string name = ParamOf(value);
    if (name.rfind("0x", 0) != 0)
        return name;
    const auto number = static_cast<unsigned long>(value);
    return number < 0x10000 ? std::to_string(number) : "ptr";
}

std::string MessageOf(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::string word = WordOf(message, wParam);
    return MessageName(message) + ", " +
           (word.empty() ? ArgumentOf(static_cast<LPARAM>(wParam)) : word) + ", " +
           ArgumentOf(lParam);
}

LRESULT WINAPI RecordSendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Begin("SendMessageW(" + NameOf(window) + ", " + MessageOf(message, wParam, lParam) + ")");
    const Nested nested;
    return Real<&RecordSendMessageW>(window, message, wParam, lParam);
}

LRESULT WINAPI RecordSendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    Begin("SendDlgItemMessageW(" + NameOf(dialog) + Format(", %d, ", id) +
          MessageOf(message, wParam, lParam) + ")");
    const Nested nested;
    return Real<&RecordSendDlgItemMessageW>(dialog, id, message, wParam, lParam);
}

BOOL WINAPI RecordMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    Begin("MoveWindow(" + NameOf(window) +
          Format(", %d, %d, %d, %d, %s)", x, y, width, height, repaint ? "repaint" : "no repaint"));
    const Nested nested;
    return Real<&RecordMoveWindow>(window, x, y, width, height, repaint);
}

int WINAPI RecordMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT style) {
    bool scripted;
    int answer = IDCANCEL;
    {
        Locked locked;
        scripted = g_state->boxesScripted;
        if (scripted && !g_state->boxAnswers.empty()) {
            answer = g_state->boxAnswers.back();
            g_state->boxAnswers.pop_back();
        } else if (scripted) {
            ADD_FAILURE() << "a message box beyond the answers given";
        }
    }
    const long line = Begin("MessageBoxW(" + NameOf(owner) + Format(", %u)", style));
    const Nested nested;
    if (!scripted)
        answer = Real<&RecordMessageBoxW>(owner, text, caption, style);
    End(line, std::to_string(answer));
    return answer;
}

BOOL WINAPI RecordEndDialog(HWND dialog, INT_PTR result) {
    Begin("EndDialog(" + NameOf(dialog) + Format(", %ld)", static_cast<long>(result)));
    return Real<&RecordEndDialog>(dialog, result);
}

} // namespace

const std::vector<RecordedApi>& DialogCalls() {
    static const std::vector<RecordedApi> rows = {
        RECORDED("user32.dll", SendMessageW, kDialog),
        RECORDED("user32.dll", SendDlgItemMessageW, kDialog),
        RECORDED("user32.dll", MoveWindow, kDialog),
        RECORDED("user32.dll", MessageBoxW, kDialog),
        RECORDED("user32.dll", EndDialog, kDialog),
    };
    return rows;
}

} // namespace testing_support::recorder
