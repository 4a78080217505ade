// The detail's picture, map and banner cells: a stored picture shown without a download, else
// the event's picture downloaded and shown only while the cell still shows that event; the map
// pinned once on the geocoded venue however often it is configured, a late answer for an earlier
// venue dropped, an unknown address leaving the default region; the map's height following the
// text size; the banner row's layout connecting its banner.

#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/maps/CoordinateRegion.hpp"
#include "Platform/maps/MapAnnotation.hpp"
#include "Platform/maps/MapView.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/services/testing/FakeLocationProvider.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/events/ui/coursework/EventBannerCollectionViewCell.hpp"
#include "Zova/events/ui/coursework/EventImageCell.hpp"
#include "Zova/events/ui/coursework/EventMapCell.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"
#include "tests/Zova/events/ui/coursework/CourseWorkTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace courseworktest {
namespace {

using zova::EventImageCell;
using zova::EventMapCell;

// The name follows from the id: venueAt(1, "1 Rue de Rivoli") is "Hall 1" in Paris, France, which
// is how the places table below spells the start of its address.
Dictionary venueAt(std::int64_t id, const std::string& line) {
    return Dictionary{{"id", id}, {"name", "Hall " + std::to_string(id)}, {"addressLine1", line}, {"city", "Paris"},
                      {"countryName", "France"}};
}
// The cases give a place the same name venueAt gives its venue, so the expected pin title holds
// whichever of the two the cell takes it from.
platform::Placemark placeAt(double latitude, double longitude, const std::string& name) {
    platform::Placemark place;
    place.location = platform::Location{latitude, longitude, 10, {}};
    place.name = name;
    return place;
}

// Adds to the course-work fixture the events, cells and pictures these cases need. Cells stand in
// the home controller's view, and a case that needs geocoding sets its own location provider.
class EventDetailCellsTest : public CourseWorkTest {
protected:
    void TearDown() override {
        // The provider is shared by the whole process, so it is taken out before the next case can
        // get answers from it.
        platform::LocationManager::setProvider(nullptr);
        CourseWorkTest::TearDown();
    }
    // With no venue given, the JSON goes out just as eventJSON makes it.
    std::shared_ptr<zova::NUVTrainingEvent> eventAt(std::int64_t id, std::optional<Dictionary> venue) {
        Dictionary json = eventtest::eventJSON(id);
        if (venue) json.set("venue", *venue);
        return importEvent(json);
    }
    // In the window, so that text-size changes reach it.
    template <class Cell>
    std::shared_ptr<Cell> placed(double height) {
        // The height is only the starting frame; the width of 353 is the one the sizing checks
        // below use too.
        auto cell = std::make_shared<Cell>(platform::Rect{0, 0, 353, height});
        home->view()->addSubview(cell);
        return cell;
    }
    static std::vector<std::string> pins(const platform::MapView& map) {
        std::vector<std::string> titles;
        // An untitled pin becomes "?", so it still counts and makes the comparison with the
        // expected titles fail.
        for (const auto& pin : map.annotations()) titles.push_back(pin->title().value_or("?"));
        return titles;
    }
    // Empty when the fetcher has no path for the picture; the picture case asserts against that
    // before it writes a file there.
    static std::string imagePath(std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVTrainingEvent::ImageType, id).value_or("");
    }
    // The seed tells pictures apart: the stored one is made with 3 and the downloaded one with 9,
    // and the cell's picture is recognised by comparing PNG data.
    static zova::backend::BackendReply png(std::uint8_t seed) {
        auto bytes = zovatest::testPNG(seed, 8, 8);
        return BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
};

TEST_F(EventDetailCellsTest, TheMapPinsTheGeocodedVenueOnceAndDropsALateAnswerForAnEarlierVenue) {
    auto provider = std::make_shared<platform::FakeLocationProvider>();
    provider->places = {placeAt(48.8566, 2.3522, "Hall 1")};
    platform::LocationManager::setProvider(provider);
    auto first = eventAt(5101, venueAt(1, "1 Rue de Rivoli"));
    auto cell = placed<EventMapCell>(EventMapCell::MapHeight);

    // Configured on every reload: still one pin.
    for (int reload = 0; reload < 3; ++reload) cell->configure(first);
    ASSERT_TRUE(waitFor([&] { return !cell->mapView()->annotations().empty(); }));
    // The wait above ends at the first pin. The extra time lets answers to the other two
    // configurations arrive, so a second pin would be seen.
    settle();
    EXPECT_EQ(pins(*cell->mapView()), std::vector<std::string>{"Hall 1"});
    const auto region = cell->mapView()->region();
    EXPECT_NEAR(region.center.latitude, 48.8566, 1e-9);
    // The map is centred on the place with a span of 500 metres each way, give or take half a
    // metre for the conversion from degrees.
    EXPECT_NEAR(region.latitudinalMetres(), 500, 0.5);
    EXPECT_NEAR(region.longitudinalMetres(), 500, 0.5);
    EXPECT_EQ(cell->addressforEvent(), first->venue()->locationText(true));
    EXPECT_EQ(provider->geocodedAddresses.front(), first->venue()->fullAddressText().value_or(""));

    // The answer for the first venue arrives after the cell moved on to the second.
    auto second = eventAt(5102, venueAt(2, "2 Quai Voltaire"));
    // Set before both configurations, so neither lookup is answered until the cell has moved on to
    // the second venue.
    provider->holdGeocoding = true;
    cell->configure(first);
    cell->configure(second);
    EXPECT_TRUE(cell->mapView()->annotations().empty()) << "a new configuration removes the earlier pins";
    // The places change before the held lookups are released. Whatever the lookup for the first
    // venue brings back, exactly one pin, "Hall 2", may remain.
    provider->places = {placeAt(48.8580, 2.3300, "Hall 2")};
    provider->answerHeldGeocoding();
    settle();
    EXPECT_EQ(pins(*cell->mapView()), std::vector<std::string>{"Hall 2"});
    // The first venue lies at longitude 2.3522, so this also shows that the region moved along
    // with the pin.
    EXPECT_NEAR(cell->mapView()->region().center.longitude, 2.33, 1e-9);

    // No venue: nothing to pin, nothing to show.
    provider->holdGeocoding = false;
    // Holding is off again, so a lookup made by mistake would not stay hidden behind the hold. The
    // region was on the second venue until now, so finding the world region proves a reset.
    cell->configure(eventAt(5103, std::nullopt));
    settle();
    EXPECT_FALSE(cell->addressforEvent());
    EXPECT_TRUE(cell->mapView()->annotations().empty());
    EXPECT_EQ(cell->mapView()->region(), platform::CoordinateRegion::world());
}

TEST_F(EventDetailCellsTest, AnAddressThePlacesTableLacksLeavesTheDefaultRegionWithoutAPin) {
    // The table knows a single address, that of "Hall 1", while the event's venue is "Hall 9" at
    // "9 Unknown Lane", so the lookup finds no place.
    platform::Error error;
    auto table = platform::TableLocationProvider::fromJSON(
        R"({"places": [{"address": "Hall 1, 1 Rue de Rivoli, Paris, France", "latitude": 48.8566, "longitude": 2.3522, "name": "Hall 1"}]})",
        &error);
    ASSERT_TRUE(table) << error.localizedDescription();
    platform::LocationManager::setProvider(table);
    auto cell = placed<EventMapCell>(EventMapCell::MapHeight);
    cell->configure(eventAt(5101, venueAt(9, "9 Unknown Lane")));
    // A failed lookup leaves nothing to wait for, so the case gives the answer time to arrive and
    // then checks that the map is untouched.
    settle();
    EXPECT_TRUE(cell->mapView()->annotations().empty());
    EXPECT_EQ(cell->mapView()->region(), platform::CoordinateRegion::world());
}

TEST_F(EventDetailCellsTest, TheMapGrowsWithTheTextSizeAndReturnsTo135) {
    auto cell = placed<EventMapCell>(EventMapCell::MapHeight);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(cell->mapHeightConstraint()->constant(), 135);
    EXPECT_DOUBLE_EQ(cell->mapView()->layer()->cornerRadius(), EventMapCell::CornerRadius);
    // The larger size comes first, so the second pass needs the height to shrink. A cell that
    // scaled its current height instead of the base 135 would grow again and fail.
    for (auto category : {platform::ContentSizeCategory::AccessibilityExtraLarge, platform::ContentSizeCategory::ExtraExtraLarge}) {
        driver->setContentSizeCategory(category);
        driver->runUntilIdle();
        const double expected = platform::FontMetrics(platform::TextStyle::Body).scaledValue(135, category);
        EXPECT_GT(expected, 135);
        EXPECT_DOUBLE_EQ(cell->mapHeightConstraint()->constant(), expected);
        // Width is held at 353 with the required priority 1000, and height yields to the content
        // with priority 50, so the result is the height the constraints ask for.
        EXPECT_NEAR(cell->systemLayoutSizeFitting({353, 0}, 1000, 50).height, expected, 0.5) << "the row the list sizes";
    }
    // Large is the size at which nothing is scaled, so the constant must come back to exactly 135.
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(cell->mapHeightConstraint()->constant(), 135);
    EXPECT_NEAR(cell->systemLayoutSizeFitting({353, 0}, 1000, 50).height, 135, 0.5);
}

TEST_F(EventDetailCellsTest, AStoredPictureShowsWithoutADownloadAndALateOneLandsOnlyForItsOwnEvent) {
    Dictionary withPicture = eventtest::eventJSON(5101);
    withPicture.set("imageURL", url("/images/event-5101.png"));
    auto stored = importEvent(withPicture);
    ASSERT_TRUE(stored);
    ASSERT_FALSE(imagePath(5101).empty());
    // Put straight where the fetcher looks for this event's picture, as if an earlier download had
    // left it there.
    ASSERT_TRUE(platform::writeFileAtomically(imagePath(5101), zovatest::testPNG(3, 8, 8), 0600));
    // Read back through Image, so both sides of the later comparisons are decoded and encoded the
    // same way.
    const auto storedPicture = platform::Image::imageWithContentsOfFile(imagePath(5101));
    backend().clearRequests();
    auto cell = placed<EventImageCell>(EventImageCell::ImageSide);
    cell->configure(stored);
    // Checked with no wait: a stored picture has to be in place by the time configure returns.
    ASSERT_TRUE(cell->imageView()->image());
    EXPECT_EQ(cell->imageView()->image()->pngData(), storedPicture->pngData());
    // Without this pause a download that had only just started could be missed by the count of
    // zero.
    settle();
    EXPECT_EQ(requestsTo("/images/event-5101.png"), 0u) << "no download for a stored picture";

    // A download held until the cell shows another event: it is stored but not shown.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/images/event-5102.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(9); }));
    Dictionary late = eventtest::eventJSON(5102);
    late.set("imageURL", url("/images/event-5102.png"));
    auto downloading = importEvent(late);
    cell->configure(downloading);
    // The request must have reached the back end before the cell changes event; otherwise the
    // download might not be under way and the late arrival would go untested.
    ASSERT_TRUE(gate.waitForArrivals(1));
    cell->configure(stored);
    gate.releaseAll();
    // The file proves that the download finished. The pause after it gives its completion time to
    // reach the cell, which must ignore it.
    ASSERT_TRUE(waitFor([&] { return platform::FileManager::defaultManager().fileExists(imagePath(5102)); }));
    settle();
    EXPECT_EQ(cell->imageView()->image()->pngData(), storedPicture->pngData()) << "the cell keeps the event it shows now";

    // Its own download shows once it lands.
    (void)platform::FileManager::defaultManager().removeItem(imagePath(5102));
    backend().setReply("GET", "/images/event-5102.png", png(9));
    cell->configure(downloading);
    // The cell may go on showing the earlier picture until the download lands, so having an image
    // is not enough; it must differ from the stored one.
    ASSERT_TRUE(waitFor([&] {
        auto image = cell->imageView()->image();
        return image && image->pngData() != storedPicture->pngData();
    }));
    // One request was held at the gate and one answered directly; the list has not been cleared
    // between them.
    EXPECT_EQ(requestsTo("/images/event-5102.png"), 2u);
}

TEST_F(EventDetailCellsTest, TheBannerRowsLayoutConnectsABannerThatShowsWhatTheScreenGivesIt) {
    auto cell = zova::EventBannerCollectionViewCell::loadFromLayout();
    ASSERT_TRUE(cell);
    auto banner = cell->bannerView();
    ASSERT_TRUE(banner) << "the layout connects bannerView";
    // No picture is given, so the texts alone have to fill the banner. They are read back from its
    // labels, which shows that those are connected as well.
    banner->configure(nullptr, "Pending", "Attendance is being confirmed", platform::Color::black(), platform::Color::white());
    ASSERT_TRUE(banner->bannerTitle());
    EXPECT_EQ(banner->bannerTitle()->text().value_or(""), "Pending");
    EXPECT_EQ(banner->bannerDescription()->text().value_or(""), "Attendance is being confirmed");
    const auto size = cell->systemLayoutSizeFitting({353, 0}, 1000, 50);
    EXPECT_GT(size.height, 24) << "the banner's texts give the row its height";
}

}  // namespace
}  // namespace courseworktest
