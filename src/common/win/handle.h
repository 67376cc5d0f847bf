// Handles that close themselves. One template over how a kind of handle is closed and which values mean "no
// handle", so kernel objects, toolhelp snapshots, file searches and service handles are all held the same
// way and an early return cannot leak one.
#pragma once

#include <windows.h>

#include <winsvc.h>

#include <utility>

namespace tarvik {

template <typename Traits>
class UniqueHandle {
public:
    using Native = typename Traits::Native;

    UniqueHandle() = default;
    // Takes ownership. A failed call's result (null or INVALID_HANDLE_VALUE, as the kind has it) stays empty.
    explicit UniqueHandle(Native handle) : handle_(Traits::IsValid(handle) ? handle : Traits::Empty()) {}
    ~UniqueHandle() { Close(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    explicit operator bool() const { return Traits::IsValid(handle_); }
    Native Get() const { return handle_; }
    // Gives the handle up without closing it.
    Native Release() { return std::exchange(handle_, Traits::Empty()); }
    // Closes the handle held and takes `handle` instead.
    void Reset(Native handle = Traits::Empty()) {
        Close();
        handle_ = Traits::IsValid(handle) ? handle : Traits::Empty();
    }
    void Close() {
        if (Traits::IsValid(handle_))
            Traits::Close(handle_);
        handle_ = Traits::Empty();
    }

private:
    Native handle_ = Traits::Empty();
};

// Processes, threads, files, mappings, events, toolhelp snapshots: everything CloseHandle closes. The
// functions that make them disagree on failure (CreateFile and CreateToolhelp32Snapshot give
// INVALID_HANDLE_VALUE, OpenProcess and CreateFileMapping null), so both count as empty. Not for the
// pseudo handle of GetCurrentProcess, which is never closed.
struct KernelHandleTraits {
    using Native = HANDLE;
    static Native Empty() { return nullptr; }
    static bool IsValid(Native handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Native handle) { CloseHandle(handle); }
};

// A directory search of FindFirstFile.
struct FindHandleTraits {
    using Native = HANDLE;
    static Native Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Native handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Native handle) { FindClose(handle); }
};

// A connection to the service control manager, or a service opened through it.
struct ServiceHandleTraits {
    using Native = SC_HANDLE;
    static Native Empty() { return nullptr; }
    static bool IsValid(Native handle) { return handle != nullptr; }
    static void Close(Native handle) { CloseServiceHandle(handle); }
};

using KernelHandle = UniqueHandle<KernelHandleTraits>;
using FindHandle = UniqueHandle<FindHandleTraits>;
using ServiceHandle = UniqueHandle<ServiceHandleTraits>;

} // namespace tarvik
