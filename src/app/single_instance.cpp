#include "app/single_instance.h"

namespace tarvik::app {
namespace {
constexpr wchar_t kMutexName[] = L"Tarvik";
} // namespace

SingleInstance::~SingleInstance() {
    if (mutex_ != nullptr)
        CloseHandle(mutex_);
}

bool SingleInstance::Claim() {
    if (mutex_ == nullptr) {
        mutex_ = CreateMutexW(nullptr, FALSE, kMutexName);
        claimed_ = mutex_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
    }
    return claimed_;
}

} // namespace tarvik::app
