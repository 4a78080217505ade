#pragma once
// An annotation made from a geocoded place: at the place's location (a place without one has an
// invalid coordinate and is never drawn), titled with its name (else its street, else its
// locality), the rest of its postal address as subtitle. Main thread.

#include "Platform/maps/MapAnnotation.hpp"
#include "Platform/services/Location.hpp"

namespace platform {

class MapPlacemark : public MapAnnotation {
public:
    explicit MapPlacemark(Placemark placemark) : placemark_(std::move(placemark)) {}
    std::string_view className() const override { return "MapPlacemark"; }

    const Placemark& placemark() const { return placemark_; }
    LocationCoordinate coordinate() const override;
    std::optional<std::string> title() const override;
    // Street (when it is not the title), postal code with locality, country: the parts present,
    // joined by ", ".
    std::optional<std::string> subtitle() const override;

private:
    Placemark placemark_;
};

}  // namespace platform
