#include "Zova/events/ui/coursework/EventMapCell.hpp"

#include "Platform/maps/CoordinateRegion.hpp"
#include "Platform/maps/MapPlacemark.hpp"
#include "Platform/maps/MapView.hpp"
#include "Platform/services/Geocoder.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

EventMapCell::EventMapCell() : EventMapCell(platform::Rect{}) {}

EventMapCell::EventMapCell(platform::Rect frame) : GridCell(frame) { setupMapView(); }

double EventMapCell::scaledMapHeight() const {
    return platform::FontMetrics(platform::TextStyle::Body).scaledValue(MapHeight, ViewHelpers::contentSizeCategory(*this));
}

void EventMapCell::setupMapView() {
    mapView_ = std::make_shared<platform::MapView>();
    mapView_->setClipsToBounds(true);
    mapView_->layer()->setCornerRadius(CornerRadius);
    mapView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Filling the cell through its content view, which spans the cell: constraints need their
    // views owned already, and the cell is not while it is being made.
    auto content = contentView();
    content->addSubview(mapView_);
    mapHeightConstraint_ = mapView_->heightAnchor().constraintEqualToConstant(scaledMapHeight());
    // A cell placed by its frame keeps its edges; a self-sizing one takes this height.
    mapHeightConstraint_->setPriority(999);
    platform::LayoutConstraint::activate({
        mapView_->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        mapView_->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        mapView_->topAnchor().constraintEqualTo(content->topAnchor()),
        mapView_->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        mapHeightConstraint_,
    });
}

void EventMapCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    if (mapHeightConstraint_) mapHeightConstraint_->setConstant(scaledMapHeight());
}

void EventMapCell::configure(const std::shared_ptr<NUVTrainingEvent>& event) {
    event_ = event;
    std::shared_ptr<NUVTrainingEventVenue> venue = event ? event->venue() : nullptr;
    addressforEvent_ = venue ? std::optional<std::string>(venue->locationText(true)) : std::nullopt;
    std::string address = venue ? venue->fullAddressText().value_or(std::string()) : std::string();

    // The pins of earlier configurations go; a new venue starts from the default region.
    mapView_->removeAnnotations(mapView_->annotations());
    if (address != geocodedAddress_) mapView_->setRegion(platform::CoordinateRegion::world(), false);
    geocodedAddress_ = address;

    auto geocoder = std::make_shared<platform::Geocoder>();
    auto cell = std::static_pointer_cast<EventMapCell>(shared_from_this());
    // The answer keeps the cell (and its geocoder) alive until it comes.
    geocoder->geocodeAddressString(address, [cell, geocoder, address](const std::vector<platform::Placemark>& places,
                                                                      const std::optional<platform::Error>& error) {
        cell->showPlacemark(address, places, error);
    });
}

void EventMapCell::showPlacemark(const std::string& address, const std::vector<platform::Placemark>& places,
                                 const std::optional<platform::Error>&) {
    // A late answer for a venue the cell no longer shows.
    if (address != geocodedAddress_) return;
    if (places.empty() || !places.front().location) return;
    auto pin = std::make_shared<platform::MapPlacemark>(places.front());
    mapView_->setRegion(platform::CoordinateRegion::withDistances(places.front().location->coordinate(), RegionMetres, RegionMetres),
                        false);
    // Two answers for the same address (configured twice) leave one pin.
    mapView_->removeAnnotations(mapView_->annotations());
    mapView_->addAnnotation(pin);
}

platform::Size EventMapCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void EventMapCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (addressforEvent_) node.addWord("address=" + platform::DescribeNode::quoted(*addressforEvent_));
}

}  // namespace zova
