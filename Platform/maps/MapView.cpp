/*
 * Draws a region as a grid with pins and labels, all on one flat projection. The region is held
 * twice: region_ is the value last set, and the layer carries the same four numbers so that an
 * animation can present values in between. Drawing starts from presentedRegion(), while point
 * lookups and the description start from region_, so during an animation the description already
 * tells the destination. Both share project and metresPerPoint, which read the current bounds.
 * Changing the region or the list asks for a redraw; a change inside an annotation does not.
 */
#include "Platform/maps/MapView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/maps/MapAnnotation.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

// The region's four numbers as layer properties, so that an animated change presents its way.
constexpr const char* regionKeys[] = {"region.latitude", "region.longitude", "region.latitudeDelta", "region.longitudeDelta"};

class MapLayer : public Layer {
public:
    // The defaults equal CoordinateRegion::world(), the start value of region_, so layer and view
    // agree before the first setRegion.
    double values[4] = {0, 0, 180, 360};

    std::optional<AnimationValue> valueForKeyPath(std::string_view keyPath) const override {
        for (int i = 0; i < 4; ++i)
            if (keyPath == regionKeys[i]) return values[i];
        return Layer::valueForKeyPath(keyPath);
    }
    void setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override {
        for (int i = 0; i < 4; ++i) {
            if (keyPath != regionKeys[i]) continue;
            // A value of another type leaves the number as it was; the key still counts as handled
            // and is not passed to the base layer.
            if (auto* number = std::get_if<double>(&value)) values[i] = *number;
            return;
        }
        Layer::setValueForKeyPath(keyPath, value);
    }

protected:
    std::shared_ptr<Layer> makeCopy() const override {
        auto copy = std::make_shared<MapLayer>();
        copyBaseInto(*copy);
        // Without this a copy would stand at the whole earth instead of at this layer's region.
        std::copy(std::begin(values), std::end(values), copy->values);
        return copy;
    }
};

// The index order must match regionKeys, since setRegion and presentedRegion pair the two by
// position.
double regionValue(const CoordinateRegion& region, int index) {
    switch (index) {
        case 0: return region.center.latitude;
        case 1: return region.center.longitude;
        case 2: return region.span.latitudeDelta;
        default: return region.span.longitudeDelta;
    }
}

Color mapBackground() { return Color::dynamic(Color::fromHex(0xEEEBE3), Color::fromHex(0x2B2D30)); }
Color mapGridLine() { return Color::dynamic(Color::fromHex(0xD6D1C4), Color::fromHex(0x3B3E42)); }

// Up to four decimals, trailing zeros trimmed.
std::string degrees(double value) {
    char buffer[32];
    // Adding 0.0 turns a negative zero into a plain one: -0.00001 rounds to -0.0 and ends up as
    // "0".
    std::snprintf(buffer, sizeof buffer, "%.4f", std::round(value * 1e4) / 1e4 + 0.0);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    // Trimming zeros stops at the point, so 180 goes from "180.0000" to "180." and then "180",
    // keeping its own zero.
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

// Only an absent title falls back to the coordinate; an empty one is used as it is.
std::string pinName(const MapAnnotation& annotation) {
    return annotation.title().value_or(annotation.coordinate().displayText());
}

}  // namespace

MapView::MapView() : View(std::make_shared<MapLayer>()) {}

MapView::MapView(Rect frame) : MapView() { setFrame(frame); }

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    ui_detail::requireMainThread("MapView::setRegion");
    if (!region.isValid()) return;
    // Read before anything changes, so a move that interrupts another starts from what is drawn
    // now, not from the earlier destination.
    const CoordinateRegion before = presentedRegion();
    region_ = region;
    for (int i = 0; i < 4; ++i) {
        // The layer gets the final value at once, animated or not; an animation only presents
        // other values until it ends.
        layer()->setValueForKeyPath(regionKeys[i], regionValue(region, i));
        if (!animated) {
            // A move still under way for this key would otherwise go on being presented in place
            // of the new value.
            layer()->animations().remove(regionKeys[i]);
            continue;
        }
        auto move = BasicAnimation::withKeyPath(regionKeys[i]);
        move->fromValue = regionValue(before, i);
        move->toValue = regionValue(region, i);
        move->duration = RegionAnimationDuration;
        move->timingFunction = TimingFunction::easeInEaseOut();
        layer()->animations().add(move, regionKeys[i]);
    }
    setNeedsDisplay();
}

CoordinateRegion MapView::presentedRegion() const {
    auto presented = layer()->presentation();
    double values[4];
    for (int i = 0; i < 4; ++i) {
        auto value = presented->valueForKeyPath(regionKeys[i]);
        auto* number = value ? std::get_if<double>(&*value) : nullptr;
        // A property that gives no number falls back to the region last set.
        values[i] = number ? *number : regionValue(region_, i);
    }
    return {{values[0], values[1]}, {values[2], values[3]}};
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    ui_detail::requireMainThread("MapView::addAnnotation");
    // Compares pointers, not contents: two separate annotations with the same title and place are
    // both kept.
    if (!annotation || std::find(annotations_.begin(), annotations_.end(), annotation) != annotations_.end()) return;
    annotations_.push_back(annotation);
    setNeedsDisplay();
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& annotation : annotations) addAnnotation(annotation);
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    ui_detail::requireMainThread("MapView::removeAnnotation");
    // Removing an annotation that is not in the list causes no redraw.
    if (std::erase(annotations_, annotation) > 0) setNeedsDisplay();
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
    for (const auto& annotation : annotations) removeAnnotation(annotation);
}

double MapView::metresPerPoint(const CoordinateRegion& region) const {
    const Rect box = bounds();
    if (box.width() <= 0 || box.height() <= 0) return 0;
    // The larger scale wins, so both spans fit. For 500 m by 500 m in 343 by 135 points, the
    // height needs 3.70 m per point and the width 1.46; at 3.70 the width shows about 1270 m.
    return std::max(region.latitudinalMetres() / box.height(), region.longitudinalMetres() / box.width());
}

std::optional<Point> MapView::project(const CoordinateRegion& region, const LocationCoordinate& coordinate) const {
    const double scale = metresPerPoint(region);
    // Zero is how metresPerPoint reports a view without size. The negated test also turns away a
    // scale that is not a number.
    if (!coordinate.isValid() || !(scale > 0)) return std::nullopt;
    double east = coordinate.longitude - region.center.longitude;
    // Brings the difference into -180 up to, but not including, 180. From a centre at 179° to a
    // place at -179° it is -358, which becomes 2° east.
    east -= 360 * std::floor((east + 180) / 360);  // the short way round
    const double eastMetres = east * CoordinateRegion::MetresPerDegree * std::cos(region.center.latitude * M_PI / 180);
    const double northMetres = (coordinate.latitude - region.center.latitude) * CoordinateRegion::MetresPerDegree;
    const Rect box = bounds();
    // North is subtracted because y grows downwards.
    return Point{box.midX() + eastMetres / scale, box.midY() - northMetres / scale};
}

std::optional<Point> MapView::pointForCoordinate(const LocationCoordinate& coordinate) const {
    return project(region_, coordinate);
}

std::vector<std::shared_ptr<MapAnnotation>> MapView::shownAnnotations() const {
    std::vector<std::shared_ptr<MapAnnotation>> shown;
    for (const auto& annotation : annotations_) {
        auto point = pointForCoordinate(annotation->coordinate());
        if (point && bounds().contains(*point)) shown.push_back(annotation);
    }
    return shown;
}

// Grows the spacing tenfold until lines are at least MinimumGridSpacing apart. At 20 m per point,
// 100 m would be 5 points, so the step becomes 1000 m, or 50 points.
double MapView::gridMetresFor(const CoordinateRegion& region) const {
    const double scale = metresPerPoint(region);
    double step = GridMetres;
    while (scale > 0 && step / scale < MinimumGridSpacing) step *= 10;
    return step;
}

double MapView::gridMetres() const { return gridMetresFor(region_); }

void MapView::drawGrid(GraphicsContext& g, const CoordinateRegion& region, const Rect& rect) const {
    const double scale = metresPerPoint(region);
    if (!(scale > 0)) return;
    const double step = gridMetresFor(region);
    const double eastMetresPerDegree = CoordinateRegion::MetresPerDegree * std::cos(region.center.latitude * M_PI / 180);
    // The lines sit on whole steps of metres from the equator and the prime meridian.
    const double centreEast = region.center.longitude * eastMetresPerDegree;
    // Longitude and latitude become metres with the same factors as in project, so lines and pins
    // move together.
    const double centreNorth = region.center.latitude * CoordinateRegion::MetresPerDegree;
    g.setFillColor(mapGridLine());
    const double halfWidth = rect.width() / 2 * scale, halfHeight = rect.height() / 2 * scale;
    // Starts at the first whole step inside the left edge. With the centre 950 m east, 200 m to
    // either side and a step of 100, lines fall from 800 to 1100.
    for (double east = std::ceil((centreEast - halfWidth) / step) * step; east <= centreEast + halfWidth; east += step) {
        const double x = rect.midX() + (east - centreEast) / scale;
        g.fillRect({std::round(x) - 0.5, rect.minY(), 1, rect.height()});
    }
    for (double north = std::ceil((centreNorth - halfHeight) / step) * step; north <= centreNorth + halfHeight; north += step) {
        const double y = rect.midY() - (north - centreNorth) / scale;
        g.fillRect({rect.minX(), std::round(y) - 0.5, rect.width(), 1});
    }
}

void MapView::drawPin(GraphicsContext& g, Point at) const {
    g.setFillColor(Color::white());
    // The white disc is 2 points larger all round and drawn first, which leaves a ring around the
    // red one.
    g.fillEllipse({at.x - PinRadius - 2, at.y - PinRadius - 2, 2 * (PinRadius + 2), 2 * (PinRadius + 2)});
    g.setFillColor(SystemColor::systemRed());
    g.fillEllipse({at.x - PinRadius, at.y - PinRadius, 2 * PinRadius, 2 * PinRadius});
}

// Lays out the title line, if there is one, above the coordinate and puts the box below the pin.
// When the box is wider than the view, the upper limit of the clamp is raised to the lower one,
// because std::clamp needs them in order; the box then starts 2 points from the left edge.
void MapView::drawLabel(GraphicsContext& g, const MapAnnotation& annotation, Point pin, const Rect& rect) const {
    AttributedString text;
    if (auto title = annotation.title()) {
        TextAttributes titleStyle;
        titleStyle.font = Font::systemFont(12, FontWeight::Semibold);
        titleStyle.foregroundColor = SystemColor::label();
        text.append(AttributedString(*title + "\n", titleStyle));
    }
    TextAttributes coordinateStyle;
    coordinateStyle.font = Font::systemFont(11);
    coordinateStyle.foregroundColor = SystemColor::secondaryLabel();
    text.append(AttributedString(annotation.coordinate().displayText(), coordinateStyle));
    TextLayoutOptions options;
    options.width = std::max(40.0, rect.width() - 8);
    // Lines are centred across options.width, not across the text's own width. Drawing therefore
    // starts half of options.width left of the box's middle: 167.5 points for a layout 335 wide.
    options.alignment = TextAlignment::Center;
    options.maximumLines = 2;
    TextLayout layout(text, options);
    const Size size = layout.size();
    constexpr double padding = 4;
    Rect box{pin.x - size.width / 2 - padding, pin.y + PinRadius + 4, size.width + 2 * padding, size.height + 2 * padding};
    // Kept inside the view sideways, so a pin near an edge keeps its label readable.
    box.origin.x = std::clamp(box.minX(), rect.minX() + 2, std::max(rect.minX() + 2, rect.maxX() - 2 - box.width()));
    g.setFillColor(SystemColor::systemBackground().withAlphaComponent(0.85));
    g.fillRoundedRect(box, 6);
    // The layout's lines are centred in the box it was given.
    g.drawTextLayout(layout, {box.midX() - options.width / 2, box.minY() + padding});
}

void MapView::draw(GraphicsContext& g, const Rect& rect) {
    g.setFillColor(mapBackground());
    g.fillRect(rect);
    // Read once, so the grid and the pins of one drawing use the same region.
    const CoordinateRegion region = presentedRegion();
    drawGrid(g, region, rect);
    // Plain pointers are enough here, as annotations_ keeps the objects alive throughout the call.
    std::vector<std::pair<const MapAnnotation*, Point>> pins;
    for (const auto& annotation : annotations_) {
        auto point = project(region, annotation->coordinate());
        if (point && rect.contains(*point)) pins.emplace_back(annotation.get(), *point);
    }
    // Pins and labels take separate passes, so no pin covers a label; where labels overlap, the
    // one added later is on top.
    for (const auto& [annotation, point] : pins) drawPin(g, point);
    for (const auto& [annotation, point] : pins) drawLabel(g, *annotation, point, rect);
}

void MapView::describeInto(DescribeNode& node) const {
    node.addWord("centre=" + degrees(region_.center.latitude) + "," + degrees(region_.center.longitude));
    char span[64];
    std::snprintf(span, sizeof span, "span=%.0fm\u00D7%.0fm", region_.latitudinalMetres(), region_.longitudinalMetres());
    node.addWord(span);
    std::string pins = "pins=[";
    bool first = true;
    for (const auto& annotation : shownAnnotations()) {
        pins += (first ? "" : ", ") + DescribeNode::quoted(pinName(*annotation));
        first = false;
    }
    node.addWord(pins + "]");
}

}  // namespace platform
