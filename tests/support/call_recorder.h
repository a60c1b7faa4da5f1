// What code under test does through its imports, one line a call in the order the calls were
// made, and the comparison of such a sequence with an expected table.
//
// Lines name what a caller would check: registry keys and values, the sizes and types of what
// is read and written, the flushes, the LED driver's commands, the timeouts of timed waits, the
// entry points looked up, the window calls of the options sheet. An argument that a platform call
// is always made with is shown only where it differs (a registry access mask other than the
// desktop's, see platform/desktop.h; a class or options on a key; an LED command block other than
// the command word and four zero words). A service request shows its window, message, each
// condition as [select active "number"] and the no-answer delay. Handles are named in the order
// they are handed out: k1 .. for registry keys, d1 .. device contexts, b1 .. deferred-position
// blocks, e1 .. events, t1 .. threads,
// f1 .. files, m1 .. modules; the predefined roots as HKLM and HKCU; others as the test names them.
// A call made on a thread that a recorded CreateThread started begins with that thread's name.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

class CallRecorder {
  public:
    enum Family : unsigned {
        kRegistry = 1, // advapi32 keys and values, the shell's RegistryGetDWORD
        kLed = 2,      // the LED driver's device calls, the blink thread and its waits
        kLoader = 4,   // LoadLibraryW, GetProcAddress, FreeLibrary, and the calls of the
                       // service module's entry points looked up while recording
        kSheet = 8,    // the options sheet's window calls and PropertySheetW
        kDialog = 16,  // what a page or dialog sends, moves, asks and ends: SendMessageW,
                       // SendDlgItemMessageW, MoveWindow, MessageBoxW, EndDialog
        kPaint = 32,   // system colours, the paint session, GDI objects made, selected and
                       // deleted (g1 .. as made, o1 .. for what a selection gave back), drawing
        kLayout = 64,  // a page's layout: templates found and loaded, deferred moves, window
                       // rectangles and positions, scroll bars, enabling, device contexts,
                       // child windows walked, texts set on items, the Done button and the
                       // shell's dialog set-up
        kMade = 128,   // windows made at run time, bitmaps loaded from files (g1 .. as made),
                       // a device context's current object and what it holds read back, the
                       // name and date of a module's file
        kShell = 256,  // the file picker (its request, and the path chosen), the input panel's
                       // state, the focus, a scroll bar's state read back
    };

    // Records the library's calls made through module's imports of the given families, from the
    // thread that builds the recorder and from the threads those calls start: where module is
    // the test program, the calls its own code and the platform make pass unrecorded. One
    // recorder at a time.
    CallRecorder(HMODULE module, unsigned families);
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;
    ~CallRecorder();

    // False when another recorder is recording. Imports the module does not make are not
    // recorded.
    bool active() const { return active_; }

    std::vector<std::string> calls() const;
    // Where the recording stands: since() gives the calls recorded after it.
    struct Mark {
        size_t at;
    };
    Mark mark() const;
    std::vector<std::string> since(Mark mark) const;
    void name(const void* handle, const std::string& name);

    // The call whose line, up to its result, is call fails with result and is not made: the
    // first times such calls, or every one when times is negative. Registry key and value
    // calls, CreateThread and CreateEventW can be made to fail.
    void fail(const std::string& call, LONG result, int times = -1);
    // Registry key calls (creates and opens) for which rule gives a result other than
    // ERROR_SUCCESS fail with it, not made; rule sees each such call's line up to its result.
    void failWhen(std::function<LONG(const std::string& call)> rule);
    // What PropertySheetW returns from now on, without showing a sheet.
    void setSheetResult(INT_PTR result);
    // What the next message boxes return, one answer each, without showing them; a box asked
    // for beyond the answers returns IDCANCEL and fails the test.
    void answerBoxes(std::vector<int> answers);

    // Waits, without polling, until at least n calls are recorded; after timeoutMs, a failure
    // naming how many came.
    ::testing::AssertionResult waitForCalls(size_t n, DWORD timeoutMs = 5000);
    // Timed waits (a finite timeout other than 0) wait for their object, or until pass() lets
    // one of them run out, instead of for their time.
    void holdTimedWaits();
    void pass();

    struct State;

  private:
    bool active_ = true;
    bool owns_ = false;
};

// A message as recorded lines name it: by its name in the headers, or its number.
std::string MessageName(UINT message);

// The parts of a table, one after another.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

// The calls without the lines that start with one of the prefixes (calls whose place a table
// leaves open).
std::vector<std::string> Without(const std::vector<std::string>& calls,
                                 std::initializer_list<const char*> prefixes);

// The calls the code under test made itself, not those the windows it called made in turn
// (the indented ones), and without the calls named without (a lookup such as GetDlgItem).
std::vector<std::string> TopLevel(const std::vector<std::string>& calls,
                                  const std::string& without = "");

// A page's own calls as TopLevel gives them without GetDlgItem, how often a page looks a
// control up being its own affair; a message sent to an item of "page" by its id is shown as
// the same message sent to the item ("#" and its id).
std::vector<std::string> PageCalls(const std::vector<std::string>& calls);

// Names the windows this thread creates while it lives: the first dialog (class #32770)
// "page", later ones "dialog", a child "#" and its id, and each child's first window
// procedure "<class> proc".
class WindowNames {
  public:
    explicit WindowNames(CallRecorder& recorder);
    WindowNames(const WindowNames&) = delete;
    WindowNames& operator=(const WindowNames&) = delete;
    ~WindowNames();

  private:
    static LRESULT CALLBACK Created(int code, WPARAM wParam, LPARAM lParam);
    CallRecorder& recorder_;
    HHOOK hook_ = nullptr;
    bool pageNamed_ = false;
};

// Expected lines that come one after another in an order the code under test chooses: in a
// table, they match the same lines recorded in any order.
std::vector<std::string> AnyOrder(const std::vector<std::string>& lines);

// Expected lines each of which may be absent at its place.
std::vector<std::string> Optional(const std::vector<std::string>& lines);

// Expected lines, one after another in their order, recorded somewhere before the line the
// table's next line matches and after the same lines' previous place; the table's other lines
// pass over them wherever they stand.
std::vector<std::string> Earlier(const std::vector<std::string>& lines);

// Expected lines, one after another in their order, recorded somewhere from here on: the calls
// before them are not compared.
std::vector<std::string> Later(const std::vector<std::string>& lines);

// Calls whose place a table leaves open: recorded lines that start with one of the prefixes are
// passed over wherever they stand.
std::vector<std::string> Ignoring(std::initializer_list<const char*> prefixes);

// The end of what a table compares: the calls after the line before it are not compared.
std::vector<std::string> AndMore();

// Compares recorded calls with an expected table; on a difference, names its position and
// lists the recorded calls.
::testing::AssertionResult SequenceIs(const std::vector<std::string>& recorded,
                                      const std::vector<std::string>& expected);
template <size_t N>
::testing::AssertionResult SequenceIs(const std::vector<std::string>& recorded,
                                      const char* const (&expected)[N]) {
    return SequenceIs(recorded, std::vector<std::string>(expected, expected + N));
}

} // namespace testing_support
