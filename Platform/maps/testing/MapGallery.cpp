/*
 * Registers a catalogue screen with two maps of the same venue, a low one of fixed height and a
 * second that fills the rest. The catalogue entry gives the window a navigation controller around
 * the screen, whose view builds both maps in its constructor and sizes them in layoutSubviews.
 */
#include "Platform/maps/testing/MapGallery.hpp"

#include <memory>

#include "Platform/maps/MapPlacemark.hpp"
#include "Platform/maps/MapView.hpp"
#include "Platform/maps/PointAnnotation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

// Both regions and the venue's location use this point, so the venue's pin lands in the middle of
// each map.
constexpr LocationCoordinate campus{47.3769, 8.5417};

class MapGalleryView : public View {
public:
    MapGalleryView() {
        setBackgroundColor(SystemColor::systemGroupedBackground());
        cellMap = std::make_shared<MapView>();
        cellMap->layer()->setCornerRadius(10);
        cellMap->setClipsToBounds(true);
        Placemark venue;
        Location at;
        at.latitude = campus.latitude;
        at.longitude = campus.longitude;
        venue.location = at;
        venue.name = "Main campus";
        venue.thoroughfare = "Rämistrasse 101";
        venue.postalCode = "8092";
        venue.locality = "Zürich";
        venue.country = "Switzerland";
        // The map has no frame yet. That is fine, because the region is kept in degrees and the
        // scale is worked out from the bounds when drawing.
        cellMap->setRegion(CoordinateRegion::withDistances(campus, 500, 500));
        cellMap->addAnnotation(std::make_shared<MapPlacemark>(venue));
        addSubview(cellMap);

        campusMap = std::make_shared<MapView>();
        campusMap->layer()->setCornerRadius(10);
        campusMap->setClipsToBounds(true);
        campusMap->setRegion(CoordinateRegion::withDistances(campus, 900, 900));
        // The library is about 267 m south and 249 m east of the centre, the station about 345 m
        // north and 279 m west. Both are within the 450 m the region reaches each way.
        campusMap->addAnnotations({
            std::make_shared<MapPlacemark>(venue),
            std::make_shared<PointAnnotation>(LocationCoordinate{47.3745, 8.5450}, "Library"),
            std::make_shared<PointAnnotation>(LocationCoordinate{47.3800, 8.5380}, "Central station"),
            // 1.5 km north: outside the region, so not drawn.
            std::make_shared<PointAnnotation>(LocationCoordinate{47.3905, 8.5417}, "Far away"),
        });
        addSubview(campusMap);
    }

    void layoutSubviews() override {
        const EdgeInsets safe = safeAreaInsets();
        const double side = 16;
        const double width = bounds().width() - safe.left - safe.right - 2 * side;
        cellMap->setFrame({safe.left + side, safe.top + side, width, 135});
        const double top = cellMap->frame().maxY() + side;
        // In a view of 375 by 667 without insets, top is 16 + 135 + 16 = 167 and the height 667 -
        // 16 - 167 = 484. A view too short for the second map gives it height zero, not a negative
        // one, and it then draws no grid or pins.
        campusMap->setFrame({safe.left + side, top, width, std::max(0.0, bounds().height() - safe.bottom - side - top)});
    }

    std::shared_ptr<MapView> cellMap;
    std::shared_ptr<MapView> campusMap;
};

class MapGalleryScreen : public ViewController {
public:
    void loadView() override {
        setView(std::make_shared<MapGalleryView>());
        setTitle("Event venue");
    }
};

void mapScreen(Window& window) {
    window.setRootViewController(NavigationController::withRoot(std::make_shared<MapGalleryScreen>()));
}

}  // namespace

void registerMapGallery(ScreenCatalogue& catalogue) { catalogue.registerScreen("gallery.map", mapScreen); }

}  // namespace platform
