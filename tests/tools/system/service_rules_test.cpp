#include "tools/system/record_text.h"
#include "tools/system/service_rules.h"

#include <gtest/gtest.h>

using namespace tarvik::system;

namespace {

TEST(StartTypeName, EveryCodeAndTheRest) {
    const std::pair<std::uint32_t, std::wstring> cases[] = {
        {0, L"引导"}, {1, L"系统"}, {2, L"自动"}, {3, L"手动"}, {4, L"禁用"}, {5, L"未知"}, {0xFFFFFFFF, L"未知"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(StartTypeName(code), name) << code;
        EXPECT_EQ(FieldText(StartTypeName(code), kSvcShortBytes), name) << "fits the field";
    }
}

} // namespace
