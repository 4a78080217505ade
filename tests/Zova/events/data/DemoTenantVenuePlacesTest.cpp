/*
 * Checks the demo's venues against the demo's table of places. The event list is fetched into the
 * store, each stored venue's full address is geocoded through the table, and the place found must
 * carry the venue's name. The names are collected on the way, so the last check also works in the
 * other direction, from the table back to the venues.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/Geocoder.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace eventservicetest {
namespace {

// The places table the demo installs holds every venue of the demo tenant, as the event screens
// geocode it (the venue's full address text), so each shows a pin.
class DemoTenantVenuePlacesTest : public EventServiceTest {
protected:
    void SetUp() override {
        EventServiceTest::SetUp();
        tenant_.install(backend());
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, tenant_.authToken()));
    }
    // The location provider is shared by the whole process, so it is cleared here to keep the
    // table out of later tests.
    void TearDown() override {
        platform::LocationManager::setProvider(nullptr);
        EventServiceTest::TearDown();
    }
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantVenuePlacesTest, EveryVenueOfTheDemoTenantGeocodesThroughTheDemosTable) {
    platform::Error error;
    auto table = platform::TableLocationProvider::fromFile(zovatest::sourcePath("tools/backend/data/places.json"), &error);
    ASSERT_TRUE(table) << error.localizedDescription();
    // The table has to be the provider before the first address is geocoded in the loop below.
    platform::LocationManager::setProvider(table);
    Answer answer;
    fetchList(answer);
    ASSERT_FALSE(answer.error) << answer.message();
    auto venues = all<zova::NUVTrainingEventVenue>();
    // The exact count stops the loop from passing without checking anything when no venue was
    // stored.
    ASSERT_EQ(venues.size(), 8u);
    std::set<std::string> found;
    for (const auto& venue : venues) {
        auto address = venue->fullAddressText();
        ASSERT_TRUE(address) << venue->locationText(true);
        platform::Geocoder geocoder;
        bool done = false;
        std::vector<platform::Placemark> places;
        // The callback fills the places before it sets the flag, and the main loop is run for up
        // to 5 seconds until the flag is seen.
        geocoder.geocodeAddressString(*address, [&](const auto& answered, const auto&) {
            places = answered;
            done = true;
        });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 5));
        // An address that matches no place, or more than one, fails here, before the first place
        // is read.
        ASSERT_EQ(places.size(), 1u) << *address;
        ASSERT_TRUE(places[0].location);
        EXPECT_EQ(places[0].name, venue->venueName());
        found.insert(places[0].name.value_or(""));
    }
    // The names form a set, so 8 venues with different names give 8. A ninth place in the table,
    // or two venues sharing a name, would make the counts differ.
    EXPECT_EQ(found.size(), table->placeCount()) << "no place of the table is left unused";
}

}  // namespace
}  // namespace eventservicetest
