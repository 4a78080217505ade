/*
 * Checks the conversion between metres and degrees, and the map view built on it: regions,
 * annotations, pins, grid and animation. Positions are given in metres from a campus coordinate
 * and turned into degrees by offset(), so expected points can be worked out from metres per point.
 * The fixture's campusMap() puts a map into the test window, and the tests then read its state,
 * its one-line description or the pixels of a snapshot. Snapshots are taken after the driver has
 * run until idle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Platform/maps/CoordinateRegion.hpp"
#include "Platform/maps/MapPlacemark.hpp"
#include "Platform/maps/MapView.hpp"
#include "Platform/maps/PointAnnotation.hpp"
#include "Platform/maps/testing/MapGallery.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/ImagePixels.hpp"

namespace zovatest {
namespace {

using platform::CoordinateRegion;
using platform::LocationCoordinate;
using platform::MapView;
using platform::Point;
using platform::PointAnnotation;

// The expected descriptions below spell out these numbers, so a change here has to be made there
// as well.
constexpr LocationCoordinate campus{47.3769, 8.5417};

// A coordinate `north` and `east` metres from the campus, as the map's projection counts them.
LocationCoordinate offset(double north, double east) {
    // A degree of longitude shrinks with the cosine of the latitude. At the campus it is about 75
    // 380 m, so 100 m east adds 0.00133°, while 100 m north adds 0.00090°.
    return {campus.latitude + north / CoordinateRegion::MetresPerDegree,
            campus.longitude + east / (CoordinateRegion::MetresPerDegree * std::cos(campus.latitude * M_PI / 180))};
}

RGB rgbOf(const platform::Color& color) {
    // Colour components run from 0 to 1 and pixels from 0 to 255; rounding rather than cutting off
    // keeps the result at the nearest step.
    return {int(std::lround(color.r * 255)), int(std::lround(color.g * 255)), int(std::lround(color.b * 255))};
}

TEST(CoordinateRegionTest, MetresBecomeDegreesAtTheCentresLatitude) {
    // 500 / 111 320 gives 0.0044916° of latitude at any place. At 60° the cosine is 0.5, so the
    // same 500 m take twice as many degrees of longitude, 0.0089831.
    struct Case {
        double latitude, northSouth, eastWest;
        double latitudeDelta, longitudeDelta;
    };
    // 1° of latitude is 111 320 m; of longitude 111 320 m × cos(latitude).
    const Case cases[] = {
        {47.37, 500, 500, 0.0044916, 0.0066319},
        {0, 500, 500, 0.0044916, 0.0044916},
        {60, 500, 500, 0.0044916, 0.0089831},
        {-33.8688, 1000, 2000, 0.0089831, 0.0216378},
        {47.37, 111320, 0, 1, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.latitude);
        auto region = CoordinateRegion::withDistances({test.latitude, 8.5}, test.northSouth, test.eastWest);
        EXPECT_NEAR(region.span.latitudeDelta, test.latitudeDelta, 5e-7);
        EXPECT_NEAR(region.span.longitudeDelta, test.longitudeDelta, 5e-7);
        EXPECT_DOUBLE_EQ(region.center.latitude, test.latitude);
        // Converting back must give the distances that went in, which needs the same latitude in
        // both directions.
        EXPECT_NEAR(region.latitudinalMetres(), test.northSouth, 1e-6);
        EXPECT_NEAR(region.longitudinalMetres(), test.eastWest, 1e-6);
    }
}

class MapViewTest : public UITest {
protected:
    // The default frame is as square as the region, so neither direction shows more than the 500 m
    // asked for. A test that passes another shape has to allow for the extra ground.
    std::shared_ptr<MapView> campusMap(platform::Rect frame = {40, 200, 200, 200}) {
        auto map = add<MapView>(window, frame);
        map->setRegion(CoordinateRegion::withDistances(campus, 500, 500));
        return map;
    }
};

TEST_F(MapViewTest, AnInvalidRegionIsIgnored) {
    auto map = campusMap();
    // This is a copy, so the comparisons below are with the region as it was before the invalid
    // ones were tried.
    const CoordinateRegion set = map->region();
    // In turn: a centre beyond 90° or 180°, a span of zero or below, a span over 180° or 360°, and
    // numbers that are not finite.
    const CoordinateRegion invalid[] = {
        {{91, 0}, {1, 1}}, {{0, 181}, {1, 1}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, -1}}, {{0, 0}, {181, 1}},
        {{0, 0}, {1, 361}}, {{NAN, 0}, {1, 1}}, {{0, 0}, {1, INFINITY}},
    };
    for (const auto& region : invalid) {
        map->setRegion(region);
        EXPECT_EQ(map->region(), set);
    }
    EXPECT_EQ(MapView().region(), CoordinateRegion::world()) << "until a region is set";
}

TEST_F(MapViewTest, AnnotationsAreListedInTheOrderAddedAndTheDescriptionNamesThePinsShown) {
    auto map = campusMap();
    platform::Placemark venue;
    platform::Location at;
    at.latitude = campus.latitude;
    at.longitude = campus.longitude;
    venue.location = at;
    venue.name = "Main campus";
    venue.thoroughfare = "Rämistrasse 101";
    venue.postalCode = "8092";
    venue.locality = "Zürich";
    venue.country = "Switzerland";
    auto placemark = std::make_shared<platform::MapPlacemark>(venue);
    EXPECT_EQ(placemark->title(), "Main campus");
    // The subtitle is put together from the street, the postal code with the locality, and the
    // country; the name is left to the title.
    EXPECT_EQ(placemark->subtitle(), "Rämistrasse 101, 8092 Zürich, Switzerland");
    auto far = std::make_shared<PointAnnotation>(offset(2000, 0), "Far away");
    auto untitled = std::make_shared<PointAnnotation>(offset(-100, 100));
    // A placemark without a location can be added and is listed, but has no point to be drawn at.
    auto noPlace = std::make_shared<platform::MapPlacemark>(platform::Placemark{});

    map->addAnnotation(placemark);
    // `placemark` is passed a second time and keeps its first place, so `far` comes at index 1.
    map->addAnnotations({far, placemark, untitled, noPlace});
    ASSERT_EQ(map->annotations().size(), 4u) << "the same one twice is kept once";
    EXPECT_EQ(map->annotations()[1], far);
    // Only two of the four are named: `far` is 2000 m north while the region ends 250 m from its
    // centre, and `noPlace` has no location. The pin without a title is named by its coordinate.
    EXPECT_EQ(platform::describeLine(*map),
              "Map centre=47.3769,8.5417 span=500m\u00D7500m pins=[\"Main campus\", \"" + untitled->coordinate().displayText() +
                  "\"]");
    // 100 m south is 47.3769 - 0.0009 and 100 m east is 8.5417 + 0.0013. The sign turns into the
    // letter, as the next line shows for south and west.
    EXPECT_EQ(untitled->coordinate().displayText(), "47.3760\u00B0 N, 8.5430\u00B0 E");
    EXPECT_EQ((LocationCoordinate{-33.86882, -151.20929}).displayText(), "33.8688\u00B0 S, 151.2093\u00B0 W");

    map->removeAnnotation(placemark);
    map->removeAnnotations({untitled, noPlace});
    ASSERT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(map->annotations()[0], far);
    EXPECT_EQ(platform::describeLine(*map), "Map centre=47.3769,8.5417 span=500m\u00D7500m pins=[]");
}

// A square view shows exactly the region: 2.5 m a point on 200 points for 500 m.
TEST_F(MapViewTest, PinsAreDrawnAtTheirProjectedPointsAndNotOutsideTheRegion) {
    auto map = campusMap();
    struct Case {
        double north, east;
        Point expected;  // in the map's bounds
    };
    // Points grow downwards, so north is subtracted: 100 m north is 40 points, 100 - 40 = 60. For
    // the last case, 150 m south gives 100 + 60 = 160 and 175 m west gives 100 - 70 = 30.
    const Case inside[] = {
        {0, 0, {100, 100}},
        {100, 0, {100, 60}},
        {0, 200, {180, 100}},
        {-150, -175, {30, 160}},
    };
    std::vector<std::shared_ptr<PointAnnotation>> pins;
    for (const auto& test : inside) {
        pins.push_back(std::make_shared<PointAnnotation>(offset(test.north, test.east)));
        map->addAnnotation(pins.back());
        auto point = map->pointForCoordinate(pins.back()->coordinate());
        ASSERT_TRUE(point);
        EXPECT_NEAR(point->x, test.expected.x, 1e-6);
        EXPECT_NEAR(point->y, test.expected.y, 1e-6);
    }
    // 260 m north is 4 points above the top: its pin would reach into the view, but is not drawn.
    auto outside = std::make_shared<PointAnnotation>(offset(260, -100), "Outside");
    map->addAnnotation(outside);
    EXPECT_EQ(map->shownAnnotations().size(), 4u);
    // A coordinate that is not a number has no point, so callers have to check the result before
    // using it.
    EXPECT_FALSE(map->pointForCoordinate({NAN, 0}));

    driver->runUntilIdle();
    // At scale 1 a point in the map's bounds is one pixel of the image, so the expected points
    // serve as pixel positions below.
    auto image = platform::snapshot(*map, 1);
    ASSERT_TRUE(image);
    const RGB red = rgbOf(platform::SystemColor::systemRed().resolved(platform::UserInterfaceStyle::Light));
    for (const auto& test : inside) {
        SCOPED_TRACE(test.north);
        EXPECT_LE(distance(pixelOf(*image, int(test.expected.x), int(test.expected.y)), red), 8);
    }
    // The outside pin (centred at 60, -4) leaves the top rows as they are without it.
    map->removeAnnotation(outside);
    driver->runUntilIdle();
    auto without = platform::snapshot(*map, 1);
    // Looks at columns 48 to 72 around x = 60, where the lower part of the outside pin would show.
    // Equal pixels alone would not be enough, since red left in both pictures would also be equal;
    // hence the second check.
    for (int y = 0; y < 8; ++y)
        for (int x = 48; x < 73; ++x) {
            EXPECT_EQ(distance(pixelOf(*image, x, y), pixelOf(*without, x, y)), 0) << x << "," << y;
            EXPECT_GT(distance(pixelOf(*image, x, y), red), 60) << x << "," << y;
        }

    // Moving the region moves the pins: the campus pin is now 40 points left of the centre.
    map->setRegion(CoordinateRegion::withDistances(offset(0, 100), 500, 500));
    driver->runUntilIdle();
    image = platform::snapshot(*map, 1);
    EXPECT_LE(distance(pixelOf(*image, 60, 100), red), 8);
    // With the centre 100 m further east this pin is at (60, 60), so its old place must have lost
    // the red.
    EXPECT_GT(distance(pixelOf(*image, 100, 60), red), 60) << "the pin 100 m north moved too";
}

TEST_F(MapViewTest, AWideViewShowsTheWholeRegionAndMoreSideways) {
    // 400 × 100 points for 500 m × 500 m: 5 m a point both ways, 2 km shown east to west.
    auto map = campusMap({0, 200, 400, 100});
    // The centre is at (200, 50). 250 m north is 50 points up, which is the top edge, and 900 m
    // east is 180 points, 200 + 180 = 380.
    EXPECT_NEAR(map->pointForCoordinate(offset(250, 0))->y, 0, 1e-6);
    EXPECT_NEAR(map->pointForCoordinate(offset(0, 900))->x, 380, 1e-6);
    struct Case {
        double metres;
        double grid;
    };
    // The height decides here (metres / 100 a point). The grid keeps 100 m until its lines would fall closer than 8 points.
    const Case cases[] = {{500, 100}, {1000, 100}, {2000, 1000}, {10000, 1000}, {20000, 10000}};
    for (const auto& test : cases) {
        map->setRegion(CoordinateRegion::withDistances(campus, test.metres, test.metres));
        EXPECT_DOUBLE_EQ(map->gridMetres(), test.grid) << test.metres;
    }
}

TEST_F(MapViewTest, AnAnimatedRegionIsSetAtOnceAndDrawnOnItsWayThere) {
    auto map = campusMap();
    const CoordinateRegion start = map->region();
    const CoordinateRegion target = CoordinateRegion::withDistances(offset(1000, 0), 1000, 1000);
    map->setRegion(target, true);
    // region() gives the target from the start; presentedRegion() gives what is drawn meanwhile.
    EXPECT_EQ(map->region(), target);
    advance(MapView::RegionAnimationDuration / 2);
    const CoordinateRegion halfway = map->presentedRegion();
    // Only "between the two" is checked, so the test does not depend on the curve of the
    // animation.
    EXPECT_GT(halfway.center.latitude, start.center.latitude);
    EXPECT_LT(halfway.center.latitude, target.center.latitude);
    EXPECT_GT(halfway.span.latitudeDelta, start.span.latitudeDelta);
    advance(MapView::RegionAnimationDuration);
    EXPECT_EQ(map->presentedRegion(), target);

    // Without animation it is there at once, also when an animation was running.
    map->setRegion(start, true);
    advance(0.05);
    // The running animation heads back to `start`; if it were not ended here, it would go on
    // moving the drawn region away from the target.
    map->setRegion(target);
    EXPECT_EQ(map->presentedRegion(), target);
}

TEST_F(MapViewTest, TheGalleryPageShowsTheCellMapAndTheCampusMap) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    // The catalogue is shared by the whole process, so the page may have been registered before.
    if (!catalogue.contains("gallery.map")) platform::registerMapGallery(catalogue);
    ASSERT_TRUE(catalogue.build("gallery.map", *window));
    driver->runUntilIdle();
    const std::string text = platform::describe(*window);
    // The bracket right after the name makes this match only a map whose single pin is the campus;
    // the other map is found by its three pins.
    EXPECT_NE(text.find("Map centre=47.3769,8.5417 span=500m\u00D7500m pins=[\"Main campus\"]"), std::string::npos) << text;
    EXPECT_NE(text.find("pins=[\"Main campus\", \"Library\", \"Central station\"]"), std::string::npos) << text;
}

}  // namespace
}  // namespace zovatest
