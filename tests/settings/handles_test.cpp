// The handle owners: what each closes, when, and what it leaves alone.
#include "platform/handles.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Tests the owners on real Windows objects: each object is given to an owner, and afterwards
// Windows is asked whether it still exists. Events are checked through IsOpen, registry keys and
// pens through calls that fail on a dead handle. Such a check must come before anything else is
// opened, because Windows may reuse the value of a closed handle.
bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE NewEvent() {
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

TEST(Handles, KernelHandleKnowsBothEmptyValues) {
    const struct {
        HANDLE handle;
        bool set;
    } cases[] = {{nullptr, false}, {INVALID_HANDLE_VALUE, false}};
    // Windows calls report failure with either value, CreateEventW with null and CreateFileW with
    // INVALID_HANDLE_VALUE, so an owner must treat both as empty.
    for (const auto& c : cases) {
        handles::KernelHandle owner(c.handle);
        EXPECT_EQ(c.set, static_cast<bool>(owner)) << c.handle;
    }
    const HANDLE event = NewEvent();
    {
        const handles::KernelHandle owner(event);
        EXPECT_TRUE(owner);
    }
    EXPECT_FALSE(IsOpen(event)) << "closed at the end of its scope";
}

TEST(Handles, OneOwnerClosesOnce) {
    const HANDLE event = NewEvent();
    // Declared outside the block so that it outlives the owner it takes the event from.
    handles::KernelHandle second;
    {
        handles::KernelHandle first(event);
        second = std::move(first);
        EXPECT_EQ(nullptr, first.get());
    }
    EXPECT_TRUE(IsOpen(event)) << "the moved-from owner closed it";
    // Closing the old handle without comparing first would leave the owner holding a dead one.
    second.reset(event);
    EXPECT_TRUE(IsOpen(event)) << "taking the same handle again closed it";

    const HANDLE other = NewEvent();
    second.reset(other);
    EXPECT_FALSE(IsOpen(event)) << "the handle replaced stays open";
    // release gives up the handle without closing it, so the reset after it has nothing to close
    // and the test must close the event itself.
    const HANDLE kept = second.release();
    EXPECT_EQ(other, kept);
    second.reset();
    EXPECT_TRUE(IsOpen(other)) << "a released handle was closed";
    CloseHandle(other);
}

TEST(Handles, KeyFilledThroughPutIsClosed) {
    // Keeps the key's value past the owner's life, so that the same query can be seen to work
    // inside the block and fail after it.
    HKEY raw = nullptr;
    {
        handles::Key key;
        ASSERT_EQ(ERROR_SUCCESS,
                  RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_READ, key.put()));
        raw = key.get();
        DWORD subkeys = 0;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr));
    }
    EXPECT_NE(ERROR_SUCCESS,
              RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr));
}

TEST(Handles, SelectionIsUndoneBeforeItsObjectDies) {
    const handles::MemoryDC dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_PEN);
    HPEN made = nullptr;
    {
        // Locals are destroyed in reverse order, so the selection ends before the pen is deleted.
        // Swapping the two declarations would delete the pen while it is still selected, which GDI
        // does not allow.
        const handles::Pen pen(CreatePen(PS_SOLID, 3, RGB(1, 2, 3)));
        made = pen.get();
        const handles::SelectedObject selected(dc.get(), pen.get());
        EXPECT_EQ(made, GetCurrentObject(dc.get(), OBJ_PEN));
        {
            // A null object must change nothing, neither here nor when this inner scope ends.
            const handles::SelectedObject nothing(dc.get(), nullptr);
            EXPECT_EQ(made, GetCurrentObject(dc.get(), OBJ_PEN)) << "a null object was selected";
        }
        EXPECT_EQ(made, GetCurrentObject(dc.get(), OBJ_PEN));
    }
    EXPECT_EQ(original, GetCurrentObject(dc.get(), OBJ_PEN));
    // GetObjectType returns 0 for a handle that no longer names an object.
    EXPECT_EQ(0u, GetObjectType(made)) << "the pen outlived its owner";
}

TEST(Handles, ScopeExitRunsOnceWhenTheScopeEnds) {
    int runs = 0;
    {
        // The counter is captured by reference and must therefore be declared outside the block.
        const handles::ScopeExit count([&runs] { ++runs; });
        EXPECT_EQ(0, runs);
    }
    EXPECT_EQ(1, runs);
}

} // namespace
