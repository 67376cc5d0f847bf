#include "common/error.h"

#include "common/utf8.h"

namespace tarvik {

TarvikError::TarvikError(const std::wstring& message) : std::runtime_error(WideToUtf8(message)), message_(message) {}

} // namespace tarvik
