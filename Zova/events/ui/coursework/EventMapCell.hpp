#pragma once
// A small map of the event's venue on the detail screen, built in code and registered by class
// under "event-map-reuse-identifier": the venue's full address is geocoded and the map centred
// 500 m × 500 m on the first place found, with one pin there. Each configuration removes the
// pins of the earlier ones, and an answer for an address the cell no longer shows is dropped, so
// reloads never pile pins up nor pin an earlier venue. An address no place matches leaves the
// map at its default region without a pin. The map is 135 points high at the default text size
// and scales with the body text style. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/services/Location.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class LayoutConstraint;
class MapView;
}  // namespace platform

namespace zova {

class NUVTrainingEvent;

class EventMapCell : public platform::GridCell {
public:
    static constexpr const char* ReuseIdentifier = "event-map-reuse-identifier";
    static constexpr double MapHeight = 135;
    static constexpr double CornerRadius = 10;
    // North to south and east to west around the venue.
    static constexpr double RegionMetres = 500;

    EventMapCell();
    explicit EventMapCell(platform::Rect frame);
    std::string_view className() const override { return "EventMapCell"; }

    // The venue's one-line location text; none without a venue.
    const std::optional<std::string>& addressforEvent() const { return addressforEvent_; }
    const std::shared_ptr<platform::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<NUVTrainingEvent>& event() const { return event_; }
    std::shared_ptr<platform::LayoutConstraint> mapHeightConstraint() const { return mapHeightConstraint_; }
    // The address the last configuration asked for ("" without a venue or an address).
    const std::string& geocodedAddress() const { return geocodedAddress_; }

    void configure(const std::shared_ptr<NUVTrainingEvent>& event);
    // The geocoder's answer for `address`: the first place's pin and region, when it has a
    // location and the cell still shows that address.
    void showPlacemark(const std::string& address, const std::vector<platform::Placemark>& places,
                       const std::optional<platform::Error>& error);

    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // Measured by the content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setupMapView();
    double scaledMapHeight() const;

    std::optional<std::string> addressforEvent_;
    std::shared_ptr<platform::MapView> mapView_;
    std::shared_ptr<NUVTrainingEvent> event_;
    std::shared_ptr<platform::LayoutConstraint> mapHeightConstraint_;
    std::string geocodedAddress_;
};

}  // namespace zova
