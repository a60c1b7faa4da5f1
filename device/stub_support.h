// What the stand-ins keep their emulated state with: a lock and a list of plain records, on
// Win32 alone. The handset's own modules bring no C++ runtime, thread library or unwinder into
// the phone application's process, and neither do the modules that stand for them.
#pragma once

#include <windows.h>

#include <cstring>
#include <type_traits>

namespace stub {

// The module's one lock, held for a scope.
class Guard {
  public:
    explicit Guard(SRWLOCK& lock) noexcept : lock_(lock) { AcquireSRWLockExclusive(&lock_); }
    ~Guard() { ReleaseSRWLockExclusive(&lock_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

  private:
    SRWLOCK& lock_;
};

// Plain records in the order they came, on the process heap; used under the module's lock.
template <typename T> class List {
    static_assert(std::is_trivially_copyable_v<T>, "records are copied as bytes");

  public:
    constexpr List() noexcept = default;
    ~List() {
        if (items_ != nullptr)
            HeapFree(GetProcessHeap(), 0, items_);
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    UINT size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    T& operator[](UINT i) noexcept { return items_[i]; }
    const T& operator[](UINT i) const noexcept { return items_[i]; }
    // False, and the record dropped, when the heap has no room left.
    bool push_back(const T& item) noexcept {
        if (count_ == capacity_ && !Grow())
            return false;
        items_[count_++] = item;
        return true;
    }
    void erase(UINT i) noexcept {
        std::memmove(static_cast<void*>(items_ + i), items_ + i + 1, (count_ - i - 1) * sizeof(T));
        --count_;
    }
    void clear() noexcept { count_ = 0; }

  private:
    bool Grow() noexcept {
        const UINT capacity = capacity_ == 0 ? 16 : 2 * capacity_;
        const HANDLE heap = GetProcessHeap();
        void* grown = items_ == nullptr ? HeapAlloc(heap, 0, capacity * sizeof(T))
                                        : HeapReAlloc(heap, 0, items_, capacity * sizeof(T));
        if (grown == nullptr)
            return false;
        items_ = static_cast<T*>(grown);
        capacity_ = capacity;
        return true;
    }

    T* items_ = nullptr;
    UINT count_ = 0;
    UINT capacity_ = 0;
};

} // namespace stub
