/*
 * Checks how reachability is derived and reported. evaluate() is tested on made-up routing tables
 * and interface lists, so those cases do not depend on the machine; the other two tests ask the
 * running system and the shared manager. The monitoring test goes through first report, overrides
 * and return to the system's status in that order, then undoes what it set on the manager.
 */
#include "Platform/net/NetworkReachabilityManager.hpp"

#include <gtest/gtest.h>

#include "Platform/runtime/DispatchQueue.hpp"
#include "tests/Platform/net/NetTestSupport.hpp"

// The using-directives stay in this file, also in a unity build.
namespace networkreachabilitymanagertest {

using namespace platform;

using Status = NetworkReachabilityManager::Status;
using Interface = NetworkReachabilityManager::Interface;

namespace {

const char* kTitles = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(NetworkReachabilityManagerTest, StatusFollowsDefaultRouteAndInterfaces) {
    // The first flag is false for ethernetDown alone, and the last is true for loopback alone.
    const Interface loopback{"lo", true, true, true};
    const Interface ethernet{"eth0", true, true, false};
    const Interface ethernetDown{"eth0", false, true, false};
    const Interface cellular{"wwan0", true, true, false};
    // Destination and mask are all zeros, as a default route has them; localOnly below names a
    // network and a mask instead.
    const std::string defaultViaEth = std::string(kTitles) + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string defaultViaWwan = std::string(kTitles) + "wwan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string localOnly = std::string(kTitles) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    struct Case {
        const char* name;
        std::string routes;
        std::vector<Interface> interfaces;
        Status expected;
    };
    // With no usable default route, an interface that is up, even loopback, still counts as WiFi.
    // The route over a downed eth0 therefore gives WiFi while lo is up, and NotReachable once lo
    // is missing from the list.
    const Case cases[] = {
        {"default route over ethernet", defaultViaEth, {loopback, ethernet}, Status::ReachableViaWiFi},
        {"default route over cellular", defaultViaWwan, {loopback, cellular}, Status::ReachableViaWWAN},
        {"no default route, local network", localOnly, {loopback, ethernet}, Status::ReachableViaWiFi},
        {"no default route, loopback only (CI)", kTitles, {loopback}, Status::ReachableViaWiFi},
        {"default route on a downed interface", defaultViaEth, {loopback, ethernetDown}, Status::ReachableViaWiFi},
        {"nothing up", defaultViaEth, {ethernetDown}, Status::NotReachable},
        {"no interfaces", "", {}, Status::NotReachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetworkReachabilityManager::evaluate(c.routes, c.interfaces), c.expected);
    }
}

TEST(NetworkReachabilityManagerTest, ThisMachineIsReachableWhileLoopbackIsUp) {
    // WiFi or WWAN depends on the machine, so just NotReachable is ruled out.
    EXPECT_NE(NetworkReachabilityManager::currentSystemStatus(), Status::NotReachable);
}

TEST(NetworkReachabilityManagerTest, MonitoringReportsOnTheMainThreadAndTestsCanSetTheState) {
    auto& manager = NetworkReachabilityManager::sharedManager();
    std::vector<Status> reported;
    bool allOnMain = true;
    manager.setReachabilityStatusChangeBlock([&](Status s) {
        reported.push_back(s);
        allOnMain = allOnMain && isMainThread();
    });
    manager.startMonitoring();
    // Waiting for the first report before overriding anything puts it at index 0 and the two
    // overrides at 1 and 2.
    ASSERT_TRUE(nettest::waitFor([&] { return reported.size() == 1; }));
    EXPECT_NE(reported[0], Status::NotReachable);
    EXPECT_TRUE(manager.isReachable());

    // The getters must show an override at once, without a turn of the main loop in between.
    manager.setStatusForTesting(Status::NotReachable);
    EXPECT_FALSE(manager.isReachable());
    manager.setStatusForTesting(Status::ReachableViaWWAN);
    EXPECT_TRUE(manager.isReachableViaWWAN());
    ASSERT_TRUE(nettest::waitFor([&] { return reported.size() == 3; }));
    EXPECT_EQ(reported[1], Status::NotReachable);
    EXPECT_EQ(reported[2], Status::ReachableViaWWAN);
    EXPECT_TRUE(allOnMain);

    manager.setStatusForTesting(std::nullopt);
    EXPECT_EQ(manager.networkReachabilityStatus(), NetworkReachabilityManager::currentSystemStatus());
    manager.stopMonitoring();
    // The block holds references to reported and allOnMain, so it is taken off before they go out
    // of scope.
    manager.setReachabilityStatusChangeBlock(nullptr);
    // The condition never holds, which makes this a 0.05 s run of the main loop: reports already
    // queued can run while the locals still exist.
    nettest::waitFor([] { return false; }, 0.05);
}

}  // namespace

}  // namespace networkreachabilitymanagertest
