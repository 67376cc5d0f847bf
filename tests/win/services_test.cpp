// The service-manager wrapper against the Wine prefix's manager, with a service of the test's own that is
// created, started, stopped and deleted; nothing is left installed.
#include "common/win/services.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarvik;

namespace {

constexpr wchar_t kName[] = L"TarvikTestService";
constexpr wchar_t kDisplayName[] = L"Tarvik 测试服务";

// The fixture's path as the manager starts it: quoted, with backslashes.
std::wstring ServiceCommand(std::wstring path) {
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return L"\"" + path + L"\"";
}

std::optional<DWORD> StateOf(const Service& service) {
    const auto status = service.QueryStatus();
    return status ? std::optional<DWORD>(status->state) : std::nullopt;
}

// Removes the test's service before and after each test, stopping it first, so no run leaves it behind.
class ServiceManagerTest : public testing::Test {
protected:
    ServiceManagerTest() { Remove(); }
    ~ServiceManagerTest() override { Remove(); }

    static void Remove() {
        Service leftover = ServiceManager::Connect().Open(kName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE);
        if (!leftover)
            return;
        leftover.Stop();
        leftover.Delete();
    }

    ServiceManager manager = ServiceManager::Connect(SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE |
                                                     SC_MANAGER_ENUMERATE_SERVICE);
};

TEST_F(ServiceManagerTest, CreatesStartsStopsAndDeletesAService) {
    ASSERT_TRUE(manager);
    const ServiceConfig config{SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                               ServiceCommand(TARVIK_TEST_SERVICE_EXE), kDisplayName};
    Service service = manager.Create(kName, config);
    ASSERT_TRUE(service);

    const auto stored = service.QueryConfig();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->serviceType, config.serviceType);
    EXPECT_EQ(stored->startType, config.startType);
    EXPECT_EQ(stored->binaryPath, config.binaryPath);
    EXPECT_EQ(stored->displayName, kDisplayName);
    EXPECT_EQ(manager.DisplayNameOf(kName), kDisplayName);
    EXPECT_EQ(manager.KeyNameOf(kDisplayName), kName);
    const std::vector<ServiceListing> listed = manager.List(SERVICE_WIN32, SERVICE_STATE_ALL);
    const auto ours = std::find_if(listed.begin(), listed.end(),
                                   [](const ServiceListing& listing) { return listing.name == kName; });
    ASSERT_NE(ours, listed.end());
    EXPECT_EQ(ours->displayName, kDisplayName);
    EXPECT_EQ(ours->state, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_FALSE(manager.Create(kName, config)) << "the name is taken";

    // The service passes through a pending state: each call returns only once the state asked for is there.
    EXPECT_EQ(StateOf(service), static_cast<DWORD>(SERVICE_STOPPED));
    ASSERT_TRUE(service.Start());
    EXPECT_EQ(StateOf(service), static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_FALSE(service.Start()) << "a running service cannot be started again";
    ASSERT_TRUE(service.Stop());
    EXPECT_EQ(StateOf(service), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_FALSE(service.Stop()) << "a stopped service cannot be stopped";

    EXPECT_TRUE(service.SetStartType(SERVICE_DISABLED));
    EXPECT_EQ(service.QueryConfig()->startType, static_cast<DWORD>(SERVICE_DISABLED));
    EXPECT_FALSE(service.Start()) << "a disabled service does not start";

    EXPECT_TRUE(service.Delete());
    service.Close();
    EXPECT_FALSE(manager.Open(kName, SERVICE_QUERY_STATUS)) << "gone once no handle holds it";
}

TEST_F(ServiceManagerTest, AServiceWhoseProgramIsMissingDoesNotStart) {
    ASSERT_TRUE(manager);
    test::TempDir dir;
    Service service = manager.Create(kName, {SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                             ServiceCommand(dir / L"missing.exe"), L""});
    ASSERT_TRUE(service);
    EXPECT_EQ(manager.DisplayNameOf(kName), kName) << "without a display name the key name serves";
    EXPECT_FALSE(service.Start());
    EXPECT_EQ(StateOf(service), static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_TRUE(service.Delete());
}

TEST_F(ServiceManagerTest, AMissingServiceOrManagerAnswersEveryCallWithFailure) {
    Service missing = manager.Open(L"TarvikNoSuchService", SERVICE_ALL_ACCESS);
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.QueryStatus().has_value());
    EXPECT_FALSE(missing.QueryConfig().has_value());
    EXPECT_FALSE(missing.Start());
    EXPECT_FALSE(missing.Stop());
    EXPECT_FALSE(missing.SetStartType(SERVICE_DEMAND_START));
    EXPECT_FALSE(missing.Delete());

    const ServiceManager none;
    EXPECT_FALSE(none.Open(kName, SERVICE_QUERY_STATUS));
    EXPECT_FALSE(none.Create(kName, {}));
    EXPECT_TRUE(none.List(SERVICE_WIN32, SERVICE_STATE_ALL).empty());
    EXPECT_EQ(none.KeyNameOf(kDisplayName), L"");
    EXPECT_EQ(manager.KeyNameOf(L"Tarvik No Such Display Name"), L"");
    EXPECT_EQ(manager.DisplayNameOf(L"TarvikNoSuchService"), L"");
}

} // namespace
