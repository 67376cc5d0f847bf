#include "app/single_instance.h"

namespace tarvik::app {
namespace {
constexpr wchar_t kMutexName[] = L"Tarvik";
} // namespace

bool SingleInstance::Claim() {
    if (!mutex_) {
        const HANDLE mutex = CreateMutexW(nullptr, FALSE, kMutexName);
        const bool heldElsewhere = GetLastError() == ERROR_ALREADY_EXISTS;
        mutex_.Reset(mutex);
        claimed_ = mutex_ && !heldElsewhere;
    }
    return claimed_;
}

} // namespace tarvik::app
