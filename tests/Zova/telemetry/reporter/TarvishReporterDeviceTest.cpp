/*
 * Checks how device facts are worked out from a Sources struct that the test fills in by hand, so
 * the results don't depend on the machine running it. Model and OS version are looked up in tables
 * that a remote config can extend. What such a config resolves goes into the shared user defaults,
 * where a device built later finds it again. The defaults are therefore reloaded around each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDevice.hpp"
#include "Zova/telemetry/reporter/TarvishReporterRemoteConfig.hpp"

namespace reporterdevicetest {
namespace {

using zova::TarvishReporterDevice;
using zova::TarvishReporterRemoteConfig;

class TarvishReporterDeviceTest : public ::testing::Test {
protected:
    // The container member is built before SetUp and destroyed after TearDown, so both reloads
    // happen while it exists.
    void SetUp() override { platform::UserDefaults::standard().reload(); }
    void TearDown() override { platform::UserDefaults::standard().reload(); }

    static TarvishReporterDevice::Sources linuxSources() {
        TarvishReporterDevice::Sources sources;
        sources.vendorIdentifier = "0E1B7A4C-3F2D-4C8E-9A61-5B2D7C9E4F10";
        sources.hardware = "Phone";
        sources.systemVersion = "6.8.0-45-generic";
        sources.machineIdentifier = "x86_64";
        return sources;
    }

    platform::TemporaryContainer container_;
};

TEST_F(TarvishReporterDeviceTest, ModelLookupPrefersExactThenPrefixThenSimulator) {
    // "Zphone12,1" matches both its own key and the prefix "Zphone", and the exact key must win.
    // "Zphone9,9" has only the prefix to fall back on.
    const platform::Dictionary table{{"Zphone", "Zphone (any)"}, {"Zphone12,1", "Zphone 11"}, {"Ztab", "Ztab"}};
    struct Case {
        const char* identifier;
        std::optional<std::string> model;
    };
    // The simulator names apply to the two Intel identifiers missing from the table. "aarch64" and
    // an empty identifier give no model at all.
    const Case cases[] = {
        {"Zphone12,1", "Zphone 11"}, {"Zphone9,9", "Zphone (any)"}, {"Ztab7,3", "Ztab"},
        {"x86_64", "Movos Simulator"}, {"i386", "Movos Simulator"}, {"aarch64", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TarvishReporterDevice::modelLookup(c.identifier, table), c.model) << c.identifier;
}

TEST_F(TarvishReporterDeviceTest, GatheredFactsAndTheirDictionaries) {
    auto sources = linuxSources();
    sources.accessibility.screenReaderRunning = true;
    sources.accessibility.boldText = true;
    sources.orientation = platform::InterfaceOrientation::LandscapeLeft;
    // The key is stored before the device is built, because construction alone is expected to
    // remove it.
    ASSERT_TRUE(platform::UserDefaults::standard().set(TarvishReporterDevice::OlderOSVersionKey, "12.1"));
    TarvishReporterDevice device(sources);

    EXPECT_FALSE(platform::UserDefaults::standard().object(TarvishReporterDevice::OlderOSVersionKey));
    EXPECT_EQ(device.osVersion(), "6.8.0-45-generic") << "\"6\" is a known major";
    // The whole dictionary is compared, so an extra key fails the test as much as a missing one.
    const platform::Dictionary expectedDevice{
        {"hardware", "Phone"}, {"model", "Movos Simulator"}, {"osVersion", "6.8.0-45-generic"},
        {"numberOfScreens", 1}, {"osType", "Movos"}};
    EXPECT_EQ(device.deviceInfo(), expectedDevice);
    EXPECT_TRUE(device.carrierInfo().empty()) << "no carrier facts on this platform";
    const platform::Dictionary accessibility = device.accessibilityInfo();
    // Settings that are off are still listed, as false, so the count stays 13 although just two
    // flags were switched on.
    EXPECT_EQ(accessibility.size(), 13u);
    EXPECT_EQ(accessibility["sonarel"], platform::Value(true));
    EXPECT_EQ(accessibility["boldText"], platform::Value(true));
    EXPECT_EQ(accessibility["monoAudio"], platform::Value(false));
    EXPECT_EQ(device.currentOrientation(), "Landscape");
    EXPECT_EQ(TarvishReporterDevice::orientationText(platform::InterfaceOrientation::Unknown), "Unknown Orientation 0");
}

TEST_F(TarvishReporterDeviceTest, RemoteConfigFillsUnknownOSVersionAndModelAndIsRemembered) {
    auto sources = linuxSources();
    // Major version 17 is not known without a remote config, unlike the "6" of the Linux sources,
    // so the version starts as "unknown".
    sources.systemVersion = "17.2";
    sources.machineIdentifier = "Zphone15,3";
    {
        TarvishReporterDevice device(sources);
        EXPECT_EQ(device.osVersion(), "unknown");
        EXPECT_EQ(device.model(), "unknown");
        // "Zphone15" is a prefix of "Zphone15,3", so the remote table resolves the model by the
        // same prefix rule.
        auto reply = platform::JSON::parse(R"({"majorOSVersions": ["16", "17"], "knownHardware": {"Zphone15": "Zphone 14"}})");
        ASSERT_TRUE(reply);
        EXPECT_TRUE(device.updateWithRemoteConfig(TarvishReporterRemoteConfig(&*reply)));
        EXPECT_EQ(device.osVersion(), "17.2");
        EXPECT_EQ(device.deviceInfo()["model"], platform::Value("Zphone 14"));
        EXPECT_FALSE(device.updateWithRemoteConfig(TarvishReporterRemoteConfig(&*reply))) << "nothing left unknown";
    }
    // Built from the same sources but given no config, so both values can come only from what the
    // first device stored.
    TarvishReporterDevice nextLaunch(sources);
    EXPECT_EQ(nextLaunch.osVersion(), "17.2") << "the remote majors were stored";
    EXPECT_EQ(nextLaunch.model(), "Zphone 14") << "the found model was stored";
}

TEST_F(TarvishReporterDeviceTest, NetworkTextNamesOnlyCorporateNetworks) {
    const std::vector<std::string> corporate = {"zova-corp", "Zova-Guest", "zova-lab"};
    struct Case {
        std::optional<std::string> name;
        bool known;
        const char* text;
    };
    // Matching ignores case, while the text keeps the network's own spelling. The returned flag
    // tells whether there is a network name, not whether it is corporate: "CoffeeShop" gives true
    // with its name withheld.
    const Case cases[] = {
        {"ZOVA-CORP", true, "ZOVA-CORP"}, {"zova-guest", true, "zova-guest"}, {"CoffeeShop", true, "Unknown WiFi"},
        {"", false, "Cellular"},          {std::nullopt, false, "Cellular"},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(TarvishReporterDevice::networkText(c.name, corporate, &text), c.known) << c.name.value_or("(none)");
        EXPECT_EQ(text, c.text);
    }
    // The text output is optional, so a null pointer must be accepted.
    EXPECT_FALSE(TarvishReporterDevice::networkText(std::nullopt, corporate, nullptr));
}

}  // namespace
}  // namespace reporterdevicetest
