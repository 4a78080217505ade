/*
 * Tests how the configuration, maintenance and push services treat good, refused, oversized and
 * unfinished replies of the local backend. A configuration passes through three places: the reply,
 * the property list file on disk and the values NUVConfiguration keeps in memory. The tests
 * therefore prepare the file, clear the memory, run a service, and then look at the file or at the
 * shared object. The maintenance check takes its address from that same configuration.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVConfigNetworkService.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/api/NUVPushNotificationNetworkService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"

namespace apitest {
namespace {

using zova::NUVConfigNetworkService;
using zova::NUVConfiguration;

class NUVConfigServicesTest : public ApiTest {
protected:
    // The file and the shared configuration outlive a test, so both are emptied before as well as
    // after: a test must find neither the values of an earlier one nor leave its own behind.
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(NUVConfiguration::configurationFilePath());
        NUVConfiguration::sharedConfiguration().clear();
    }
    void TearDown() override {
        (void)platform::FileManager::defaultManager().removeItem(NUVConfiguration::configurationFilePath());
        NUVConfiguration::sharedConfiguration().clear();
        ApiTest::TearDown();
    }
    // Runs fetchConfigurationSuccess once: true for success, false for failure (error kept).
    bool fetchAndStore(std::optional<platform::Error>& error) {
        std::atomic<int> successes{0}, failures{0};
        NUVConfigNetworkService::fetchConfigurationSuccess([&] { ++successes; },
                                                           [&](const platform::Error& e) {
                                                               // Stored before the counter goes up, since the
                                                               // waiting thread may read the error as soon as the
                                                               // sum is above 0.
                                                               error = e;
                                                               ++failures;
                                                           });
        EXPECT_TRUE(waitFor([&] { return successes + failures > 0; }));
        // Leaves time for a surplus callback, so the sum of exactly 1 also rules out a fetch that
        // reports twice.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(successes + failures, 1);
        return successes == 1;
    }
    // Writes a recognisable file, {"OLD": true}, so that a test can tell whether a failed fetch
    // left the stored configuration alone.
    void storeOldConfiguration() {
        EXPECT_TRUE(platform::PropertyList::writeFile(NUVConfiguration::configurationFilePath(),
                                                      platform::Dictionary{{"OLD", true}},
                                                      platform::PropertyList::Format::XML));
    }
    std::optional<platform::Value> storedFile() {
        // Reads the file itself and not the shared configuration, whose values in memory could
        // hide a change on disk.
        return platform::PropertyList::readFile(NUVConfiguration::configurationFilePath());
    }
};

TEST_F(NUVConfigServicesTest, ConfigurationIsStoredAndReadAfresh) {
    // With no file stored, the value is the built-in 900. Reading it here also makes the shared
    // object load its values before the fetch, so the 60 below shows that a fetch makes it read
    // again without a clear() by the caller.
    EXPECT_EQ(NUVConfiguration::sharedConfiguration().valueForKey("AUTO_REFRESH_INTERVAL_IN_SECONDS"),
              platform::Value(900));
    backend().setReply("GET", path("/configuration"),
                       BackendReply::json(R"({"AUTO_REFRESH_INTERVAL_IN_SECONDS":60,"MAINTENANCE_CHECK_URL":"x"})"));
    std::optional<platform::Error> error;
    EXPECT_TRUE(fetchAndStore(error));
    EXPECT_EQ(NUVConfiguration::sharedConfiguration().valueForKey("AUTO_REFRESH_INTERVAL_IN_SECONDS"),
              platform::Value(60));
}

// What decides is the error code in the body, not the status: a 404 with the marker is a success
// and a 404 with an empty body is a failure. In all three cases the stored file stays as it was.
TEST_F(NUVConfigServicesTest, VersionMarkerCountsAsSuccessWithoutStoring) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool success;
    } cases[] = {
        {"marker in JSON", BackendReply::json(R"({"errors":[{"code":"NUV_APP_VERSION_NOT_FOUND","v":"4.2.1"}]})", 404), true},
        {"other error", BackendReply::json(R"({"errors":[{"code":"SERVER_ERROR"}]})", 500), false},
        {"empty body", BackendReply::json("", 404), false},
    };
    for (auto& c : cases) {
        // Written again in each round, so the check of the file speaks for this case alone.
        storeOldConfiguration();
        backend().setReply("GET", path("/configuration"), c.reply);
        std::optional<platform::Error> error;
        EXPECT_EQ(fetchAndStore(error), c.success) << c.name;
        EXPECT_EQ(storedFile(), platform::Value(platform::Dictionary{{"OLD", true}})) << c.name;
    }
}

TEST_F(NUVConfigServicesTest, AReplyNoPropertyListCanHoldFailsAndKeepsTheOldFile) {
    storeOldConfiguration();
    // The reply is valid JSON, but a property list has no null, so "B" keeps the whole dictionary
    // from being stored, "A" included.
    backend().setReply("GET", path("/configuration"), BackendReply::json(R"({"A":1,"B":null})"));
    std::optional<platform::Error> error;
    EXPECT_FALSE(fetchAndStore(error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "NUVDomain");
    EXPECT_EQ(error->code, 9000);
    EXPECT_EQ(error->localizedDescription(), "Empty configuration downloaded!");
    EXPECT_EQ(storedFile(), platform::Value(platform::Dictionary{{"OLD", true}}));
}

TEST_F(NUVConfigServicesTest, LastRefreshTime) {
    // 1765000000123 is larger than a 32-bit integer can hold (2147483647), so the test also shows
    // that the value stays 64 bits wide from the JSON to the callback.
    backend().setReply("GET", path("/configuration/audienceLastRefreshTime"),
                       BackendReply::json(R"({"refreshTime":1765000000123})"));
    std::optional<platform::Value> refresh;
    std::atomic<bool> arrived{false};
    NUVConfigNetworkService::fetchLastRefreshTimeFromServerCompletion(
        [&](const std::optional<platform::Value>& value, const std::optional<platform::Error>&) {
            refresh = value;
            arrived = true;
        });
    ASSERT_TRUE(waitFor([&] { return arrived.load(); }));
    EXPECT_EQ(refresh, platform::Value(std::int64_t{1765000000123}));
}

TEST_F(NUVConfigServicesTest, MaintenanceMeansStatus200) {
    struct Case {
        const char* name;
        std::optional<BackendReply> reply;
        bool inMaintenance;
    } cases[] = {
        {"200 html page", BackendReply::text("<html>maintenance</html>", "text/html", 200), true},
        {"503", BackendReply::text("<html>ok</html>", "text/html", 503), false},
        {"no URL", std::nullopt, false},
    };
    for (auto& c : cases) {
        std::string url = backend().baseURL() + "/maintenance";
        // Without a reply there is no configuration file and so no address: the service must
        // answer false and send nothing, which the request count of 0 checks.
        if (c.reply) {
            backend().setReply("GET", "/maintenance", *c.reply);
            EXPECT_TRUE(platform::PropertyList::writeFile(NUVConfiguration::configurationFilePath(),
                                                          platform::Dictionary{{"MAINTENANCE_CHECK_URL", url}},
                                                          platform::PropertyList::Format::XML));
        } else {
            (void)platform::FileManager::defaultManager().removeItem(NUVConfiguration::configurationFilePath());
        }
        // The file has just changed; without clear() the shared configuration could still hand out
        // the address of the round before.
        NUVConfiguration::sharedConfiguration().clear();
        backend().clearRequests();
        std::atomic<int> calls{0};
        std::atomic<bool> answer{false};
        zova::NUVMaintenanceNetworkService::serverMaintananceCheckCompletion([&](bool inMaintenance) {
            answer = inMaintenance;
            ++calls;
        });
        ASSERT_TRUE(waitFor([&] { return calls > 0; })) << c.name;
        EXPECT_EQ(answer.load(), c.inMaintenance) << c.name;
        EXPECT_EQ(backend().requests().size(), c.reply ? 1u : 0u) << c.name;
    }
}

TEST_F(NUVConfigServicesTest, PushRegistrationNeedsAllThreeIdentifiers) {
    using Push = zova::NUVPushNotificationNetworkService;
    backend().setReply("PUT", path("/learner/pushNotification"), BackendReply::json(""));
    backend().setReply("POST", path("/learner/pushNotification/update"), BackendReply::json(""));
    // The device identifier is made first, so the advertising identifier removed on the next line
    // is the one that is missing.
    zova::NUVCommon::generateZovaUniqueDeviceIndentifier();
    platform::Device::current().setAdvertisingIdentifier(std::nullopt);
    std::optional<platform::Error> refused;
    Push::registerForPushNotfication("push-1", [] {}, [&](const platform::Error& error) { refused = error; });
    // Read without a wait: the refusal must arrive before registerForPushNotfication returns, and
    // nothing has to be sent to find out that an identifier is missing.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, -1);
    EXPECT_EQ(refused->localizedDescription(), "Failed to get all parameters");

    platform::Device::current().setAdvertisingIdentifier("AD-1");
    ASSERT_TRUE(Push::validPushNotificationParameters());
    // Registering and updating carry the same four fields and differ in method and path: PUT for
    // the first, POST to ".../update" for the second.
    for (bool update : {false, true}) {
        backend().clearRequests();
        std::atomic<int> successes{0};
        auto done = [&] { ++successes; };
        auto failed = [](const platform::Error& error) { ADD_FAILURE() << error.localizedDescription(); };
        if (update)
            Push::updatePushNotification("push-1", done, failed);
        else
            Push::registerForPushNotfication("push-1", done, failed);
        ASSERT_TRUE(waitFor([&] { return successes > 0; }));
        ASSERT_EQ(backend().requests().size(), 1u);
        const auto request = backend().requests()[0];
        EXPECT_EQ(request.method, update ? "POST" : "PUT");
        EXPECT_EQ(request.path, update ? "/NUVService/learner/pushNotification/update" : "/NUVService/learner/pushNotification");
        auto body = platform::JSON::parse(request.body);
        ASSERT_TRUE(body);
        EXPECT_EQ((*body)["deviceToken"].textValue(), "push-1");
        EXPECT_EQ((*body)["deviceID"].textValue(), zova::NUVCommon::vendorID());
        EXPECT_EQ((*body)["advertisingID"].textValue(), "AD-1");
        EXPECT_EQ((*body)["zovaUniqueDeviceID"].textValue(), zova::NUVCommon::zovaUniqueDeviceIndentifier());
    }
}

// Past the in-memory limit the reply fails as it arrives: the old file stays, nothing is written.
TEST_F(NUVConfigServicesTest, OversizedConfigurationFailsAndKeepsTheOldFile) {
    storeOldConfiguration();
    // The padding alone is as long as the limit, and the JSON around it adds 14 bytes (12 before,
    // 2 after), so the body is just over what may be held in memory.
    std::string huge = R"({"PADDING":")" +
                       std::string(platform::URLSessionConfiguration::DefaultMaximumResponseBodySize, 'x') + "\"}";
    backend().setReply("GET", path("/configuration"), BackendReply::json(huge));
    std::optional<platform::Error> error;
    EXPECT_FALSE(fetchAndStore(error));
    ASSERT_TRUE(error);
    // The error is that of the transfer, not the "NUVDomain" error 9000 of a reply that arrived
    // whole but could not be stored.
    EXPECT_EQ(error->domain, platform::URLError::Domain);
    EXPECT_EQ(error->code, platform::URLError::DataLengthExceedsMaximum);
    EXPECT_EQ(storedFile(), platform::Value(platform::Dictionary{{"OLD", true}}));
}

// The check goes over a service made for it alone and released at once; a logout's cancel-all
// still ends it (the page never finishes), and its answer does not wait for the next session.
TEST_F(NUVConfigServicesTest, CancelAllReachesTheMaintenanceCheck) {
    // Status 200 would mean maintenance if the page ever ended, so the false expected below shows
    // that the check was cut off.
    BackendReply endless = BackendReply::text("<html>", "text/html", 200);
    endless.ending = BackendReply::Ending::NeverEnds;
    backend().setReply("GET", "/maintenance-endless", endless);
    EXPECT_TRUE(platform::PropertyList::writeFile(
        NUVConfiguration::configurationFilePath(),
        platform::Dictionary{{"MAINTENANCE_CHECK_URL", backend().baseURL() + "/maintenance-endless"}},
        platform::PropertyList::Format::XML));
    NUVConfiguration::sharedConfiguration().clear();
    std::atomic<int> calls{0};
    // Starts as true, so that false has to come from the callback.
    std::atomic<bool> answer{true};
    zova::NUVMaintenanceNetworkService::serverMaintananceCheckCompletion([&](bool inMaintenance) {
        answer = inMaintenance;
        ++calls;
    });
    // The request must have reached the backend before the cancel, or there would be no running
    // check for it to end.
    ASSERT_TRUE(backend().waitForRequests(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer.load());
}

}  // namespace
}  // namespace apitest
