// Owners of the platform's handles. Each closes what it holds when it goes out of scope and
// can be moved but not copied, so that a handle has one owner at a time. Owners declared one
// after the other close in the reverse order: an inner registry key declared after its outer
// key is closed first, a selection declared after its object is undone before the object dies.
#pragma once

#include <windows.h>

namespace handles {

// Most handles have one empty value, null.
template <typename Handle> bool IsSet(Handle handle) noexcept {
    return handle != nullptr;
}

// Kernel calls give null or INVALID_HANDLE_VALUE for "no handle", depending on the call.
inline bool IsKernelHandle(HANDLE handle) noexcept {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

template <typename Handle, void (*Close)(Handle) noexcept,
          bool (*Valid)(Handle) noexcept = IsSet<Handle>>
class Owner {
  public:
    Owner() noexcept = default;
    explicit Owner(Handle handle) noexcept : handle_(handle) {}
    Owner(Owner&& other) noexcept : handle_(other.release()) {}
    Owner& operator=(Owner&& other) noexcept {
        reset(other.release());
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return Valid(handle_); }

    // Gives the handle up without closing it.
    Handle release() noexcept {
        const Handle handle = handle_;
        handle_ = Handle();
        return handle;
    }
    // Closes the handle held, if any, and takes the new one.
    void reset(Handle handle = Handle()) noexcept {
        const Handle old = handle_;
        handle_ = handle;
        if (old != handle && Valid(old))
            Close(old);
    }
    // For calls that hand the new handle back through a pointer; what was held is closed.
    Handle* put() noexcept {
        reset();
        return &handle_;
    }

  private:
    Handle handle_ = Handle();
};

inline void CloseKey(HKEY key) noexcept {
    RegCloseKey(key);
}
template <typename Object> void DeleteGdiObject(Object object) noexcept {
    DeleteObject(object);
}
inline void DeleteMemoryDC(HDC dc) noexcept {
    DeleteDC(dc);
}
inline void CloseKernelHandle(HANDLE handle) noexcept {
    CloseHandle(handle);
}
inline void ReleaseModule(HMODULE module) noexcept {
    FreeLibrary(module);
}
// A block of deferred window moves is applied when its owner lets it go.
inline void ApplyWindowMoves(HDWP block) noexcept {
    EndDeferWindowPos(block);
}

using Key = Owner<HKEY, CloseKey>;
template <typename Object> using GdiOwner = Owner<Object, DeleteGdiObject<Object>>;
using GdiObject = GdiOwner<HGDIOBJ>;
using Font = GdiOwner<HFONT>;
using Bitmap = GdiOwner<HBITMAP>;
using Brush = GdiOwner<HBRUSH>;
using Pen = GdiOwner<HPEN>;
using MemoryDC = Owner<HDC, DeleteMemoryDC>;
using KernelHandle = Owner<HANDLE, CloseKernelHandle, IsKernelHandle>;
using Module = Owner<HMODULE, ReleaseModule>;
using WindowMoves = Owner<HDWP, ApplyWindowMoves>;

// An object selected into a device context for one scope; a null object selects nothing. The
// object itself belongs to whoever made it.
class SelectedObject {
  public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept
        : dc_(dc), previous_(object != nullptr ? SelectObject(dc, object) : nullptr) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() { restore(); }

    // Selects the previous object back now rather than at the end of the scope.
    void restore() noexcept {
        if (previous_ != nullptr)
            SelectObject(dc_, previous_);
        previous_ = nullptr;
    }

  private:
    HDC dc_;
    HGDIOBJ previous_;
};

// BeginPaint to EndPaint.
class PaintSession {
  public:
    explicit PaintSession(HWND window) noexcept
        : window_(window), dc_(BeginPaint(window, &paint_)) {}
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;
    ~PaintSession() { EndPaint(window_, &paint_); }

    HDC dc() const noexcept { return dc_; }

  private:
    HWND window_;
    PAINTSTRUCT paint_ = {};
    HDC dc_;
};

// A window's device context from GetDC, released to the same window.
class WindowDC {
  public:
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    WindowDC(WindowDC&& other) noexcept : window_(other.window_), dc_(other.dc_) {
        other.dc_ = nullptr;
    }
    WindowDC& operator=(WindowDC&&) = delete;
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() { reset(); }

    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }
    // Releases the context before the scope ends.
    void reset() noexcept {
        if (dc_ != nullptr)
            ReleaseDC(window_, dc_);
        dc_ = nullptr;
    }

  private:
    HWND window_;
    HDC dc_;
};

// Runs an action when the scope ends, however it ends.
template <typename Action> class ScopeExit {
  public:
    explicit ScopeExit(Action action) noexcept : action_(action) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { action_(); }

  private:
    Action action_;
};

} // namespace handles
