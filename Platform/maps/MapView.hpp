#pragma once
// A map without tiles or network: its region drawn over a neutral background with a grid every
// 100 m (every 1 km, 10 km ... where lines would fall closer than 8 points), a pin at the projected
// point of each annotation that falls inside the view, and under each pin a label with its title
// and coordinate ("47.3769° N, 8.5417° E"). Corner radius and clipping are the layer's. Main
// thread only.
//
// Projection: a plane around the region's centre, metres per point the same both ways, scaled so
// the whole region fits the bounds (the longer side of the view shows more than the region);
// north is up. Until a region is set it shows CoordinateRegion::world().
//
// Description: `Map centre=47.3769,8.5417 span=500m×500m pins=["Main campus"]`: the centre to
// four decimals, the span north-south × east-west in whole metres, the titles of the pins drawn
// (the coordinate text for an untitled one), in the order they were added.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/maps/CoordinateRegion.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class MapAnnotation;

class MapView : public View {
public:
    static constexpr double GridMetres = 100;
    static constexpr double MinimumGridSpacing = 8;
    // A region set with animation moves there in this many seconds on the clock.
    static constexpr double RegionAnimationDuration = 0.3;
    static constexpr double PinRadius = 8;

    MapView();
    explicit MapView(Rect frame);
    std::string_view className() const override { return "Map"; }

    // What was set last (at once, also while an animated change is still drawn on its way).
    CoordinateRegion region() const { return region_; }
    // An invalid region (CoordinateRegion::isValid) is ignored.
    void setRegion(const CoordinateRegion& region, bool animated = false);
    // The region being drawn now: the animated one on its way, else region().
    CoordinateRegion presentedRegion() const;

    // In the order added; adding one that is there already changes nothing.
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
    void addAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);

    // Where a coordinate lands in the bounds for region() (nothing for an invalid coordinate).
    std::optional<Point> pointForCoordinate(const LocationCoordinate& coordinate) const;
    // The annotations whose pins show in the bounds for region(), in the order added.
    std::vector<std::shared_ptr<MapAnnotation>> shownAnnotations() const;
    // The grid's spacing for region() in metres: 100, or coarser by tens.
    double gridMetres() const;

    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    std::optional<Point> project(const CoordinateRegion& region, const LocationCoordinate& coordinate) const;
    double metresPerPoint(const CoordinateRegion& region) const;
    double gridMetresFor(const CoordinateRegion& region) const;
    void drawGrid(GraphicsContext& g, const CoordinateRegion& region, const Rect& rect) const;
    void drawPin(GraphicsContext& g, Point at) const;
    void drawLabel(GraphicsContext& g, const MapAnnotation& annotation, Point pin, const Rect& rect) const;

    CoordinateRegion region_ = CoordinateRegion::world();
    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
};

}  // namespace platform
