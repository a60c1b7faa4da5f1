// Counts what a module takes from the platform and gives back: every creation and release of
// GDI objects, device contexts, paint sessions, registry keys, files, threads and other kernel
// handles that passes through the module's import address table, kept as a live set per kind.
// GetGuiResources cannot do it under Wine (it always answers 0).
//
// Windows die with their parent without passing through any import: they are recorded by a
// CBT hook on each thread that opens them (WindowWatch) and counted alive with IsWindow. A
// thread handle that is closed says nothing about the thread itself: each one made is also
// followed until it has ended.
//
// The tables are fixed arrays changed with interlocked operations only, no lock and no heap: a
// thread that is ended by force inside a counted call leaves nothing held.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

namespace testing_support {

enum class ObjectKind {
    Font,
    Pen,
    Brush,
    Bitmap,
    Icon,
    OtherGdi, // regions, palettes and what else DeleteObject takes
    DeviceContext,
    PaintSession,
    RegistryKey,
    File,
    ThreadHandle,
    RunningThread, // made by the module and not yet ended
    OtherHandle,   // events, semaphores, duplicated handles; closes of unknown handles
    Window,
};
constexpr int kObjectKinds = static_cast<int>(ObjectKind::Window) + 1;

struct Census {
    int live[kObjectKinds] = {};
    // Releases of a handle that is not in its kind's live set (made before counting began,
    // released twice, or never made by the module).
    int strayReleases[kObjectKinds] = {};
    int made[kObjectKinds] = {};

    int totalLive() const;
    int totalStray() const;
};

class ImportPatch;

// Installs the counting wrappers on the module's imports for as long as it lives; one at a
// time in a process.
class LiveObjects {
  public:
    explicit LiveObjects(HMODULE module);
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;
    ~LiveObjects();

    // The names of counted functions that the module imports (and so are counted).
    std::vector<const char*> counted() const;
    Census census() const;
    // Forgets the live objects and the counts: what was made before is no longer followed.
    // Running threads and windows, counted by their state, stay followed.
    void reset();

  private:
    std::vector<std::unique_ptr<ImportPatch>> patches_;
    std::vector<const char*> counted_;
};

// Records every window the calling thread creates until it is destroyed. Destroy it on the
// same thread before the thread ends: windows still alive then are counted as left behind,
// although the thread's end takes them down.
class WindowWatch {
  public:
    WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;
    ~WindowWatch();

  private:
    HHOOK hook_;
};

} // namespace testing_support
