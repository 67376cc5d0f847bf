// The self-closing handles: what counts as empty, who closes, and handing a handle on.
#include "common/win/handle.h"

#include <gtest/gtest.h>

using namespace tarvik;

namespace {

bool IsOpen(HANDLE handle) {
    DWORD flags = 0;
    return GetHandleInformation(handle, &flags) != FALSE;
}

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

TEST(UniqueHandle, FailedCallsGiveEmptyHandles) {
    EXPECT_FALSE(KernelHandle());
    EXPECT_FALSE(KernelHandle(nullptr));
    EXPECT_FALSE(KernelHandle(INVALID_HANDLE_VALUE)) << "what CreateFile gives on failure";
    EXPECT_EQ(KernelHandle(INVALID_HANDLE_VALUE).Get(), nullptr);
    EXPECT_FALSE(FindHandle());
    EXPECT_FALSE(FindHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(ServiceHandle(nullptr));
}

TEST(UniqueHandle, ClosesWhatItHoldsExactlyOnce) {
    HANDLE raw = NewEvent();
    { const KernelHandle held(raw); }
    EXPECT_FALSE(IsOpen(raw)) << "closed with the object";

    HANDLE first = NewEvent();
    HANDLE second = NewEvent();
    KernelHandle handle(first);
    handle.Reset(second);
    EXPECT_FALSE(IsOpen(first)) << "replaced: the old one is closed";
    EXPECT_TRUE(IsOpen(second));

    KernelHandle moved(std::move(handle));
    EXPECT_FALSE(handle);
    EXPECT_EQ(moved.Get(), second);
    KernelHandle assigned(NewEvent());
    const HANDLE overwritten = assigned.Get();
    assigned = std::move(moved);
    EXPECT_FALSE(IsOpen(overwritten));
    EXPECT_EQ(assigned.Get(), second);

    const HANDLE released = assigned.Release();
    EXPECT_FALSE(assigned);
    assigned.Close();
    EXPECT_TRUE(IsOpen(released)) << "a released handle is the caller's";
    CloseHandle(released);
}

} // namespace
