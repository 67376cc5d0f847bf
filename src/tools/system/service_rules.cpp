#include "tools/system/service_rules.h"

namespace tarvik::system {

std::wstring StartTypeName(std::uint32_t startType) {
    constexpr std::wstring_view kNames[] = {L"引导", L"系统", L"自动", L"手动", L"禁用"};
    if (startType < std::size(kNames))
        return std::wstring(kNames[startType]);
    return std::wstring(kUnknown);
}

} // namespace tarvik::system
