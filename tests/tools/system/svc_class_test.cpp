// The services collector and controls against the real service manager of the test machine.
#include "service_guard.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvik;
using namespace tarvik::system;

namespace {

constexpr wchar_t kSpooler[] = L"Spooler";

const TSvcData* Find(const TSvcClass& services, const std::wstring& name) {
    for (const auto& data : services.svclst)
        if (data->svcname == name)
            return data.get();
    return nullptr;
}

TEST(TSvcClass, ListsEveryWin32ServiceWithItsConfiguration) {
    const TSvcClass services;
    ASSERT_FALSE(services.svclst.empty());
    std::vector<std::wstring> names;
    ASSERT_TRUE(TSvcClass::ServiceGetList(L"", SERVICE_WIN32, SERVICE_STATE_ALL, names));
    EXPECT_EQ(names.size(), services.svclst.size());

    const TSvcData* spooler = Find(services, kSpooler);
    ASSERT_NE(spooler, nullptr);
    EXPECT_EQ(spooler->DispName, TSvcClass::ServiceGetDisplayName(L"", kSpooler));
    EXPECT_EQ(TSvcClass::ServiceGetKeyName(L"", spooler->DispName), kSpooler);
    EXPECT_EQ(spooler->start, StartTypeName(static_cast<std::uint32_t>(test::StartTypeOf(kSpooler))));
    EXPECT_NE(spooler->path, L"未知");
    EXPECT_NE(spooler->path.find(L".exe"), std::wstring::npos);
    for (const auto& data : services.svclst) {
        EXPECT_TRUE(data->State == L"启用" || data->State == L"停用");
        EXPECT_FALSE(data->svcname.empty());
    }
}

TEST(TSvcClass, UnknownServicesAnswerAsTheirRulesSay) {
    constexpr wchar_t kMissing[] = L"TarvikNoSuchService";
    EXPECT_EQ(TSvcClass::ServiceGetStatus(L"", kMissing), 0u);
    EXPECT_FALSE(TSvcClass::ServiceStopped(L"", kMissing)); // shown as "启用"
    EXPECT_EQ(TSvcClass::GetStartType(kMissing), L"未知");
    EXPECT_EQ(TSvcClass::GetFilePath(kMissing), L"未知");
    EXPECT_EQ(TSvcClass::GetServiceDesc(kMissing), L"");
    EXPECT_EQ(TSvcClass::ServiceGetKeyName(L"", L"Tarvik No Such Display Name"), L"");
    EXPECT_FALSE(TSvcClass::ServiceStart(L"", kMissing));
    EXPECT_FALSE(TSvcClass::SetService(kMissing, kStartDemand));
}

TEST(TSvcClass, StopsStartsAndSwitchesTheSpooler) {
    const test::ServiceGuard guard(kSpooler);
    ASSERT_GE(guard.StartType(), 0);
    ASSERT_TRUE(TSvcClass::SetService(kSpooler, kStartDemand));

    ASSERT_TRUE(TSvcClass::ServiceStart(L"", kSpooler) || TSvcClass::ServiceRunning(L"", kSpooler));
    EXPECT_TRUE(TSvcClass::ServiceRunning(L"", kSpooler));
    EXPECT_TRUE(TSvcClass::ServiceStop(L"", kSpooler));
    EXPECT_TRUE(TSvcClass::ServiceStopped(L"", kSpooler));
    EXPECT_EQ(Find(TSvcClass(), kSpooler)->State, L"停用");
    EXPECT_FALSE(TSvcClass::ServiceStop(L"", kSpooler)) << "a stopped service cannot be stopped";
    EXPECT_TRUE(TSvcClass::ServiceStart(L"", kSpooler));
    EXPECT_EQ(Find(TSvcClass(), kSpooler)->State, L"启用");

    for (const DWORD startType : {kStartAuto, kStartDisabled, kStartDemand}) {
        EXPECT_TRUE(TSvcClass::SetService(kSpooler, startType));
        EXPECT_EQ(TSvcClass::GetStartType(kSpooler), StartTypeName(startType));
        EXPECT_EQ(test::StartTypeOf(kSpooler), static_cast<int>(startType));
    }
}

} // namespace
