/*
 * Holds a coordinate and two optional texts that the caller can replace at any time, and hands
 * them to a map through the MapAnnotation interface.
 */
#pragma once
// An annotation at a coordinate with a title and subtitle of the caller's. Main thread.

#include "Platform/maps/MapAnnotation.hpp"

namespace platform {

class PointAnnotation : public MapAnnotation {
public:
    PointAnnotation() = default;
    // Leaving out the title gives an annotation whose label shows only the coordinate.
    explicit PointAnnotation(LocationCoordinate coordinate, std::optional<std::string> title = std::nullopt,
                             std::optional<std::string> subtitle = std::nullopt)
        : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}
    std::string_view className() const override { return "PointAnnotation"; }

    LocationCoordinate coordinate() const override { return coordinate_; }
    // Only stores the value, as the other setters do. A map holding this annotation is not told;
    // it reads the new place the next time it draws, so the caller has to ask for that redraw.
    void setCoordinate(LocationCoordinate coordinate) { coordinate_ = coordinate; }
    std::optional<std::string> title() const override { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    std::optional<std::string> subtitle() const override { return subtitle_; }
    void setSubtitle(std::optional<std::string> subtitle) { subtitle_ = std::move(subtitle); }

private:
    LocationCoordinate coordinate_;
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
};

}  // namespace platform
