/*
 * Checks the two kinds of JSON a session produces: metadata about person, device, place and
 * connection, and an envelope holding the buffered events. Events are added one by one and leave
 * the session either by being cleared or by being taken as a batch, which may happen while another
 * thread is still adding. The fixture fixes the time, the network name and the device facts, so
 * that the metadata has known values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "Platform/runtime/Clock.hpp"
#include "Platform/services/CaptiveNetwork.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/telemetry/reporter/TarvishReporterDevice.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"
#include "Zova/telemetry/reporter/TarvishReporterSession.hpp"

namespace reportersessiontest {
namespace {

using zova::TarvishReporterDevice;
using zova::TarvishReporterEvent;
using zova::TarvishReporterSession;

// Serves as the vendor identifier and as the person ID expected while no person is set.
constexpr const char* DeviceID = "0E1B7A4C-3F2D-4C8E-9A61-5B2D7C9E4F10";

class TarvishReporterSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::UserDefaults::standard().reload();
        platform::CaptiveNetwork::setCurrentNetworkName(std::nullopt);
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1772409599999));
        TarvishReporterDevice::Sources sources;
        sources.vendorIdentifier = DeviceID;
        sources.hardware = "Phone";
        sources.systemVersion = "6.8.0";
        sources.machineIdentifier = "x86_64";
        // Built here and not as a plain member, so that it sees the reloaded defaults.
        device_.emplace(sources);
    }
    void TearDown() override {
        platform::CaptiveNetwork::reset();
        platform::Clock::shared().useSystemTime();
        platform::UserDefaults::standard().reload();
    }

    static TarvishReporterEvent manualEvent(const char* id) {
        return TarvishReporterEvent::manual(id, std::nullopt, "NUVHome", 0, "Portrait");
    }

    platform::TemporaryContainer container_;
    std::optional<TarvishReporterDevice> device_;
};

TEST_F(TarvishReporterSessionTest, MetadataFallsBackToTheDeviceAndLeavesOutAMissingLocation) {
    TarvishReporterSession session("S-1", *device_);
    // Added only to show that the metadata ignores buffered events.
    session.addEvent(manualEvent("A"));
    platform::Dictionary json = session.jsonValue();
    EXPECT_EQ(json["pdPersonId"], platform::Value(DeviceID));
    EXPECT_FALSE(json.contains("location"));
    EXPECT_FALSE(json.contains("movosEvents")) << "events are not part of the metadata";
    // The fixture sets no network name, which counts as a cellular connection.
    EXPECT_EQ(json["connectivity"], platform::Value("Cellular"));
    EXPECT_EQ(json["tarvishReporterVersion"], platform::Value("1.1"));
    EXPECT_EQ(json["crashed"], platform::Value(false));
    EXPECT_EQ(json["dateTimeText"], platform::Value("2026-03-01T23:59:59Z"));
    EXPECT_EQ(json["deviceDetails"], platform::Value(device_->deviceInfo()));
    EXPECT_EQ(json["MovosAccessibility"].dictionary()->size(), 13u);
    EXPECT_FALSE(json["appVersion"].text()->empty());

    session.setPersonPDID("");
    EXPECT_EQ(session.jsonValue()["pdPersonId"], platform::Value(DeviceID)) << "an empty person counts as none";
    session.setPersonPDID("P-77");
    platform::Placemark place;
    place.locality = "Auckland";
    session.setLocation(zova::TarvishReporterLocation(place, std::nullopt, std::nullopt));
    // The session's own source supplies the name here, although the system's network name is still
    // unset. "CoffeeShop" is not a corporate network, so the metadata doesn't reveal it.
    session.setWiFiNameSource([] { return std::optional<std::string>("CoffeeShop"); });
    json = session.jsonValue();
    EXPECT_EQ(json["pdPersonId"], platform::Value("P-77"));
    EXPECT_EQ(json["location"]["city"], platform::Value("Auckland"));
    EXPECT_EQ(json["connectivity"], platform::Value("Unknown WiFi"));
}

TEST_F(TarvishReporterSessionTest, EnvelopeHoldsEventsInOrderAndIsEmptyWithout) {
    TarvishReporterSession session("S-2", *device_);
    // Without events the envelope is wholly empty, with no session ID either, so a caller can test
    // empty() to know there is nothing to send.
    EXPECT_TRUE(session.eventsJsonValue().empty());
    for (const char* id : {"A", "B", "C"}) session.addEvent(manualEvent(id));
    platform::Dictionary envelope = session.eventsJsonValue();
    EXPECT_EQ(envelope["sessionId"], platform::Value("S-2"));
    const platform::Array* events = envelope["movosEvents"].array();
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 3u);
    EXPECT_EQ((*events)[2]["telemetricsId"], platform::Value("C"));
    session.removeAllEvents();
    EXPECT_TRUE(session.eventsJsonValue().empty());
    EXPECT_EQ(envelope["movosEvents"].array()->size(), 3u) << "a taken envelope is a copy";
}

TEST_F(TarvishReporterSessionTest, EventsAddedWhileBatchesAreTakenJoinTheNextOne) {
    TarvishReporterSession session("S-3", *device_);
    constexpr std::size_t Count = 2000;
    // Races 2000 additions against 200 takes. Taking has to read and clear the events in one step:
    // an event added between a separate read and clear would vanish, and the sum below would fall
    // short.
    std::thread adder([&] {
        for (std::size_t i = 0; i < Count; ++i) session.addEvent(manualEvent("E"));
    });
    std::size_t taken = 0;
    for (int round = 0; round < 200; ++round) {
        platform::Dictionary batch = session.takeEvents();
        // An empty batch has no event array to ask for its size.
        if (!batch.empty()) taken += batch["movosEvents"].array()->size();
    }
    // Joined before the final count, so that what is left in the session no longer changes. How
    // the events split between batches and remainder varies from run to run; only their sum is
    // fixed.
    adder.join();
    EXPECT_EQ(taken + session.eventCount(), Count) << "no event lost nor sent twice";
}

}  // namespace
}  // namespace reportersessiontest
