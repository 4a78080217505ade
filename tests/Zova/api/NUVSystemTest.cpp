/*
 * Checks the user agent and the version facts of the shared system object, with device values set
 * by the test, and that a network service reports the same strings.
 */
#include <gtest/gtest.h>

#include "ApiTestSupport.hpp"
#include "Zova/foundation/NUVSystem.hpp"

namespace apitest {
namespace {

using zova::NUVSystem;

class NUVSystemTest : public ApiTest {};

TEST_F(NUVSystemTest, UserAgentFollowsItsFormat) {
    auto& device = platform::Device::current();
    device.setSystemName("Linux");
    device.setSystemVersion("6.1.0");
    device.setModel("Phone");
    device.setVendorIdentifier("5A1F0C1E-0000-4000-8000-00000000ABCD");
    // Read back rather than set, as the test gives the device no value for it.
    const std::string machine = NUVSystem::sharedSystem().machine();
    struct Case {
        double scale;
        const char* printed;
    } cases[] = {{3, "3.0"}, {2.5, "2.5"}, {0, "1.0"}};
    // The scale is printed with one decimal, and a scale of 0 comes out as 1.0.
    for (const auto& c : cases) {
        device.setMainScreenScale(c.scale);
        EXPECT_EQ(NUVSystem::sharedSystem().userAgent(),
                  "Zova Test/4.2.1 (Linux; Phone 6.1.0; " + machine + "; Scale/" + c.printed +
                      "; Build 421.7; UniqueClientID 5A1F0C1E-0000-4000-8000-00000000ABCD)");
    }
    // Without an identifier the field stays, with (null) in its place.
    device.setVendorIdentifier(std::nullopt);
    EXPECT_NE(NUVSystem::sharedSystem().userAgent().find("; UniqueClientID (null))"), std::string::npos);
}

TEST_F(NUVSystemTest, FactsComeFromTheBundleAndTheSettingsResource) {
    auto& system = NUVSystem::sharedSystem();
    EXPECT_EQ(system.appName(), "Zova Test");
    EXPECT_EQ(system.version(), "4.2.1");
    EXPECT_EQ(system.buildVersion(), "421.7");
    EXPECT_EQ(system.buildNumber(), "9911");
    EXPECT_EQ(system.serviceVersion(), "2.0");
    // Version 4.2.1 with the part of build version 421.7 before its dot; build number 9911 has no
    // share in it.
    EXPECT_EQ(system.displayVersion(), "4.2.1 (421)");
    auto service = zova::NUVNetworkService::createNewService();
    EXPECT_EQ(service->userAgent(), system.userAgent());
    EXPECT_EQ(service->displayVersion(), system.displayVersion());
}

}  // namespace
}  // namespace apitest
