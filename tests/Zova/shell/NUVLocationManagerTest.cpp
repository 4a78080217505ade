/*
 * Drives NUVLocationManager against a fake provider and a scripted authorization prompt, checking
 * who is granted access, which completions are kept and how a fix gets its country. The fixture
 * puts both fakes into LocationManager's static state, which the service works through. A test
 * sets `choice` and the provider's fields, makes a request, then runs the main run loop until the
 * answer has come and nothing is left queued.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/testing/FakeLocationProvider.hpp"
#include "Zova/shell/NUVLocationManager.hpp"

namespace {

using platform::FakeLocationProvider;
using platform::Location;
using platform::LocationAuthorizationStatus;
using platform::LocationManager;
using zova::NUVLocationManager;
using Status = LocationAuthorizationStatus;

platform::Placemark place(const char* country) {
    platform::Placemark placemark;
    placemark.isoCountryCode = country;
    return placemark;
}

struct Answer {
    // A count rather than a flag, so that a missing answer (0) and a repeated one (2 or more) can
    // be told apart.
    int calls = 0;
    std::optional<Location> location;
    std::optional<std::string> country;
};

class NUVLocationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        provider = std::make_shared<FakeLocationProvider>();
        // The provider and the prompt go in before the service is built, so anything its
        // constructor asks of LocationManager already meets the fakes.
        LocationManager::setProvider(provider);
        // The user's choice is scripted by `choice`; nothing is chosen unless set.
        LocationManager::setAuthorizationPrompt([this](std::function<void()> answered) {
            ++prompts;
            // Returning without calling `answered` leaves the request open, while the prompt has
            // still been counted.
            if (!choice) return;
            // The status has to change before `answered` runs, because code that reads the status
            // from that callback must find the new one.
            provider->status = *choice;
            answered();
        });
        service = std::make_unique<NUVLocationManager>();
    }
    void TearDown() override {
        // Work still queued is run first, while the service and the provider it may refer to
        // exist.
        drain();
        service.reset();
        LocationManager::setAuthorizationPrompt(nullptr);
        LocationManager::setProvider(nullptr);
        // The switch is shared by the whole process, and the test that turns it off relies on this
        // line to turn it on again.
        LocationManager::setLocationServicesEnabled(true);
    }
    static void drain() {
        // One pass can queue more work, so passes repeat until one reports that it handled
        // nothing.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    // What the access request answered once everything settled; none when it never answered.
    std::optional<bool> access() {
        std::optional<bool> granted;
        int calls = 0;
        service->requestLocationAccessWithCompletion([&](bool answer) {
            granted = answer;
            ++calls;
        });
        drain();
        // Zero calls are allowed here and show up as an empty result; only a second call is an
        // error.
        EXPECT_LE(calls, 1);
        return granted;
    }
    // The completion holds a reference, so `answer` must outlive every call to it. Each call
    // overwrites the location and the country, leaving the latest answer beside the running count.
    NUVLocationManager::LocationCompletion recordInto(Answer& answer) {
        return [&answer](const std::optional<Location>& location, const std::optional<std::string>& country) {
            ++answer.calls;
            answer.location = location;
            answer.country = country;
        };
    }

    std::shared_ptr<FakeLocationProvider> provider;
    std::unique_ptr<NUVLocationManager> service;
    std::optional<Status> choice;
    int prompts = 0;
};

TEST_F(NUVLocationManagerTest, ServicesOffRefuseWithoutAsking) {
    provider->status = Status::NotDetermined;
    choice = Status::AuthorizedWhenInUse;
    LocationManager::setLocationServicesEnabled(false);
    // The result is an optional, so this fails for a request that never answers as well as for one
    // that is granted.
    EXPECT_EQ(access(), false);
    EXPECT_EQ(prompts, 0);
}

TEST_F(NUVLocationManagerTest, AccessFollowsTheStatusAndAnUndecidedOneIsAsked) {
    // `granted` has three outcomes: true, false, or empty when no answer may come. Rows with a
    // decided status leave `choice` empty and expect 0 prompts.
    struct Case {
        Status status;
        std::optional<Status> choice;  // the user's answer when asked
        std::optional<bool> granted;
        int prompts;
    } cases[] = {
        {Status::Restricted, std::nullopt, false, 0},
        {Status::Denied, std::nullopt, false, 0},
        {Status::AuthorizedAlways, std::nullopt, true, 0},
        {Status::AuthorizedWhenInUse, std::nullopt, true, 0},
        {Status::NotDetermined, Status::AuthorizedWhenInUse, true, 1},
        {Status::NotDetermined, Status::AuthorizedAlways, true, 1},
        {Status::NotDetermined, Status::Denied, false, 1},
        {Status::NotDetermined, Status::Restricted, false, 1},
        // Still undecided when the platform calls back: no answer yet.
        {Status::NotDetermined, Status::NotDetermined, std::nullopt, 1},
    };
    for (const auto& c : cases) {
        // A fresh service for each row keeps a completion from an earlier row, which refers to
        // locals of access() that are gone by then, out of the next one.
        service = std::make_unique<NUVLocationManager>();
        provider->status = c.status;
        choice = c.choice;
        prompts = 0;
        EXPECT_EQ(access(), c.granted) << static_cast<int>(c.status) << " then " << static_cast<int>(c.choice.value_or(c.status));
        EXPECT_EQ(prompts, c.prompts) << static_cast<int>(c.status);
    }
}

TEST_F(NUVLocationManagerTest, TheAuthorizationCompletionIsKeptForLaterChanges) {
    provider->status = Status::NotDetermined;
    choice = Status::Denied;
    std::vector<Status> heard;
    service->requestAuthorizationWithCompletion([&](Status status) { heard.push_back(status); });
    drain();
    // A later request without a completion still reaches the kept one.
    provider->status = Status::NotDetermined;
    choice = Status::AuthorizedAlways;
    service->requestAuthorizationWithCompletion(nullptr);
    drain();
    // The comparison covers order and number: one entry from each request, even though only the
    // first one passed a completion.
    EXPECT_EQ(heard, (std::vector<Status>{Status::Denied, Status::AuthorizedAlways}));
}

TEST_F(NUVLocationManagerTest, AFixComesWithItsCountryWhenGeocodingWorks) {
    const Location here{47.3769, 8.5417, 25, {}};
    // `located` and `country` are the expected results. With the places CH and DE the first one
    // counts, giving "CH"; a geocoder error costs only the country, while a missing fix costs both
    // even though a place is on offer.
    struct Case {
        const char* name;
        std::optional<Location> fix;
        std::optional<platform::Error> geocodeError;
        std::vector<platform::Placemark> places;
        bool located;
        std::optional<std::string> country;
    } cases[] = {
        {"fix and place", here, std::nullopt, {place("CH"), place("DE")}, true, "CH"},
        {"no place", here, std::nullopt, {}, true, std::nullopt},
        {"geocoder fails", here, platform::makeError("platform.LocationError", 0, "offline"), {place("CH")}, true, std::nullopt},
        {"fix fails", std::nullopt, std::nullopt, {place("CH")}, false, std::nullopt},
    };
    for (const auto& c : cases) {
        provider->fix = c.fix;
        provider->geocodeError = c.geocodeError;
        provider->places = c.places;
        Answer answer;
        service->requestCurrentLocationWithCompletion(recordInto(answer));
        // The wait ends at the first call; the drain after it gives a duplicate the chance to
        // arrive before the exact count is checked.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.calls > 0; }, 5)) << c.name;
        drain();
        EXPECT_EQ(answer.calls, 1) << c.name;
        EXPECT_EQ(answer.location.has_value(), c.located) << c.name;
        // The second condition avoids reading an empty optional when the expectation above has
        // already failed.
        if (c.located && answer.location) {
            EXPECT_EQ(answer.location->latitude, here.latitude) << c.name;
        }
        EXPECT_EQ(answer.country, c.country) << c.name;
    }
}

TEST_F(NUVLocationManagerTest, TheLocationCompletionIsCalledAgainByLaterRequests) {
    // Without a fix the first request still calls its completion, which makes the first of the two
    // calls counted below.
    provider->fix = std::nullopt;
    Answer answer;
    service->requestCurrentLocationWithCompletion(recordInto(answer));
    drain();
    provider->fix = Location{48.8559, 2.3585, 10, {}};
    provider->places = {place("FR")};
    service->requestCurrentLocationWithCompletion(nullptr);
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.calls > 1; }, 5));
    EXPECT_EQ(answer.calls, 2);
    EXPECT_EQ(answer.country, "FR");
}

}  // namespace
