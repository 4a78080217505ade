/*
 * Pins down the reporter's settings and its two kinds of token against a clock that the fixture
 * freezes at a fixed start. The tests set values or feed JSON and responses in, then read back the
 * stored thresholds, the expiry state and the headers written to a request. Expiry is tested by
 * advancing the shared clock, so a token must be created before the clock moves for its lifetime
 * to count from the start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/telemetry/reporter/TarvishAuthToken.hpp"
#include "Zova/telemetry/reporter/TarvishJWTToken.hpp"
#include "Zova/telemetry/reporter/TarvishReporterConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterRemoteConfig.hpp"

namespace reportertokenstest {
namespace {

using zova::TarvishAuthToken;
using zova::TarvishJWTToken;
using zova::TarvishReporterConfig;
using zova::TarvishReporterRemoteConfig;

constexpr std::int64_t Start = 1765000000000;

class TarvishTokensTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Start)); }
    void TearDown() override {
        // The handler is set through a static function and captures a local counter by reference.
        // Clearing it here keeps a later period change from calling into a test body that has
        // already returned.
        TarvishReporterConfig::setPeriodChangeHandler(nullptr);
        platform::Clock::shared().useSystemTime();
    }
};

TEST_F(TarvishTokensTest, ThresholdsKeepTheirFloorsAndAPeriodChangeRestartsTheTimer) {
    TarvishReporterConfig config;
    EXPECT_EQ(config.numberOfEntriesThresholdForUpload(), 100u);
    EXPECT_EQ(config.secondsThresholdForUploadingEntries(), 60.0);
    EXPECT_TRUE(config.installCrashExceptionHandler());

    int restarts = 0;
    TarvishReporterConfig::setPeriodChangeHandler([&] { ++restarts; });
    struct Case {
        double given;
        double stored;
        int restartsAfter;
    };
    // The rows run in order on one config, so each count builds on the previous row. 2.5 is raised
    // to 5.0, which differs from the initial 60 and gives restart 1. NaN also becomes 5.0, so
    // nothing changes. 300 gives restart 2, its repeat gives none, and -1 falls back to 5.0 for
    // restart 3. The comparison is therefore made on the stored value, not the given one.
    const Case cases[] = {
        {2.5, 5.0, 1}, {std::nan(""), 5.0, 1}, {300.0, 300.0, 2}, {300.0, 300.0, 2}, {-1.0, 5.0, 3},
    };
    for (const Case& c : cases) {
        config.setSecondsThresholdForUploadingEntries(c.given);
        EXPECT_EQ(config.secondsThresholdForUploadingEntries(), c.stored) << c.given;
        EXPECT_EQ(restarts, c.restartsAfter) << c.given;
    }
    // The entry count has a floor of 5: 3 and 0 are raised to it, while 20 is kept.
    for (auto [given, stored] : {std::pair<std::uint64_t, std::uint64_t>{3, 5}, {0, 5}, {20, 20}}) {
        config.setNumberOfEntriesThresholdForUpload(given);
        EXPECT_EQ(config.numberOfEntriesThresholdForUpload(), stored) << given;
    }
}

TEST_F(TarvishTokensTest, RemoteConfigReadsItsKeysAndMasksWhenEmpty) {
    struct Case {
        const char* json;
        bool mask;
        bool forceDisable;
        bool hasRelativeURI;
    };
    // Masking is on when there is nothing to read: an empty object, or a value that is not an
    // object. Once the object holds some key, a missing mask key reads as false, as the third row
    // shows.
    const Case cases[] = {
        {"{}", true, false, false},
        {"[1, 2]", true, false, false},
        {R"({"forceDisableTelemetry": true})", false, true, false},
        {R"({"maskUnknownDeviceConfigs": true, "serviceRelativeURI": "/t/v2", "knownHardware": {"x86_64": "Sim"}})", true,
         false, true},
    };
    for (const Case& c : cases) {
        auto value = platform::JSON::parse(c.json);
        ASSERT_TRUE(value) << c.json;
        TarvishReporterRemoteConfig remote(&*value);
        EXPECT_EQ(remote.maskUnknownDeviceConfigs(), c.mask) << c.json;
        EXPECT_EQ(remote.forceDisableTelemetry(), c.forceDisable) << c.json;
        EXPECT_EQ(remote.serviceRelativeURI().has_value(), c.hasRelativeURI) << c.json;
    }
    // A null pointer is accepted and behaves like an empty config.
    TarvishReporterRemoteConfig absent(nullptr);
    EXPECT_TRUE(absent.maskUnknownDeviceConfigs());
    EXPECT_FALSE(absent.knownHardware());
}

TEST_F(TarvishTokensTest, SignOnTokenExpiresFiveMinutesEarlyAndNeverWithoutTTL) {
    // The lifetime is in milliseconds: 3,600,000 ms is 3600 s, and taking off the 300 s margin
    // leaves 3300 s. The token is still valid at exactly 3300 s and expired one millisecond later.
    TarvishAuthToken hour("t9", 3'600'000);
    TarvishAuthToken forever("t9", 0);
    // This lifetime is shorter than the five-minute margin, so nothing is subtracted. The part
    // below a whole second is dropped: 120,999 ms becomes 120 s.
    TarvishAuthToken shortLived("t9", 120'999);
    // An empty token counts as expired even with a lifetime of 0, which otherwise means no expiry.
    TarvishAuthToken empty("", 0);
    EXPECT_TRUE(empty.hasExpired());
    EXPECT_FALSE(forever.expiryDate());

    platform::Clock::shared().advance(3300);
    EXPECT_FALSE(hour.hasExpired()) << "expiry is the moment itself, not before it";
    platform::Clock::shared().advance(0.001);
    EXPECT_TRUE(hour.hasExpired());
    EXPECT_FALSE(forever.hasExpired());
    EXPECT_TRUE(shortLived.hasExpired()) << "a short-lived token keeps its whole life (120 s), not less";
    ASSERT_TRUE(shortLived.expiryDate());
    EXPECT_EQ(shortLived.expiryDate()->timeIntervalSince(platform::Date::fromMilliseconds(Start)), 120.0);
}

TEST_F(TarvishTokensTest, SignOnTokenHeadersWriteIDsAsSigned32Bits) {
    struct Case {
        std::uint64_t appID;
        std::uint64_t moduleID;
        const char* appHeader;
        const char* moduleHeader;  // nullptr: not sent
    };
    // Only the low 32 bits are kept and read as signed. 2147483648 is 2^31 and wraps to
    // -2147483648, 0x100000005 leaves 5, and 0xFFFFFFFF becomes -1. A module ID of 0 means the
    // header is not written.
    const Case cases[] = {
        {1234, 0, "1234", nullptr},
        {2147483648ull, 7, "-2147483648", "7"},
        {0x1'0000'0005ull, 0xFFFFFFFFull, "5", "-1"},
    };
    for (const Case& c : cases) {
        TarvishAuthToken token(c.appID, "secret", 0);
        token.setModuleID(c.moduleID);
        platform::URLRequest request;
        // The headers are filled beforehand to tell replacing from skipping: the app ID is
        // overwritten, while the module header keeps its earlier value when the module ID is 0.
        request.setValue("old", "X-Trelby-Client-App-ID");
        request.setValue("stale", "X-Trelby-Tarvish-Module-ID");
        token.attachToRequest(request);
        EXPECT_EQ(request.valueForHTTPHeaderField("X-Trelby-Kram-T9-Token"), "secret");
        EXPECT_EQ(request.valueForHTTPHeaderField("X-Trelby-Client-App-ID"), c.appHeader);
        if (c.moduleHeader) {
            EXPECT_EQ(request.valueForHTTPHeaderField("X-Trelby-Tarvish-Module-ID"), c.moduleHeader);
        } else {
            EXPECT_EQ(request.valueForHTTPHeaderField("X-Trelby-Tarvish-Module-ID"), "stale");
        }
    }
}

TEST_F(TarvishTokensTest, JWTComesFromTheAuthorizationHeaderWithoutBearer) {
    struct Case {
        const char* header;  // nullptr: no header
        const char* token;   // nullptr: no token made
    };
    // The text "Bearer " is removed wherever it occurs, not just at the start, so "xBearer y"
    // becomes "xy". When nothing remains, as with a doubled prefix, no token is made.
    const Case cases[] = {
        {"Bearer abc.def.ghi", "abc.def.ghi"},
        {"abc.def", "abc.def"},
        {"Bearer ", nullptr},
        {"Bearer Bearer ", nullptr},
        {"xBearer y", "xy"},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        platform::HTTPURLResponse response;
        response.statusCode = 200;
        // The lower-case name shows that the header is found regardless of case.
        if (c.header) response.allHeaderFields.emplace_back("authorization", c.header);
        auto jwt = TarvishJWTToken::fromHTTPResponse(response);
        if (!c.token) {
            EXPECT_FALSE(jwt) << (c.header ? c.header : "(none)");
            continue;
        }
        ASSERT_TRUE(jwt) << c.header;
        EXPECT_EQ(jwt->token(), c.token);
        EXPECT_FALSE(jwt->hasExpired());
        platform::URLRequest request;
        jwt->attachToRequest(request);
        // The token goes back out bare, without the prefix being added again.
        EXPECT_EQ(request.valueForHTTPHeaderField("Authorization"), c.token);
    }
}

}  // namespace
}  // namespace reportertokenstest
