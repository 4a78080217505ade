/*
 * Builds one bar and reshapes it through its transform alone: the mesh stays a 1 by 1 square, and
 * the scale supplies length and thickness. Changing the length leaves the position as it was, so
 * moving the bar is a separate step.
 */
#include "Zova/achievements/ui/ar/focus/FocusEntitySegment.hpp"

#include "Platform/ar/MeshResource.hpp"
#include "Platform/ar/UnlitMaterial.hpp"
#include "Zova/achievements/ui/ar/ARMaterialColor.hpp"

namespace zova {

using namespace platform::ar;

namespace {

constexpr float segmentThickness = 0.018f;
constexpr float segmentClosedLength = 0.5f;

// The unit step toward the corner along the segment's axis.
Float3 towardCorner(FocusEntitySegment::Corner corner, FocusEntitySegment::Alignment alignment) {
    using Corner = FocusEntitySegment::Corner;
    const bool left = corner == Corner::topLeft || corner == Corner::bottomLeft;
    const bool top = corner == Corner::topLeft || corner == Corner::topRight;
    // Only one half of the corner matters per axis: for topLeft a horizontal bar steps to (-1, 0,
    // 0), a vertical one to (0, 0, -1).
    if (alignment == FocusEntitySegment::Alignment::horizontal) return {left ? -1.0f : 1.0f, 0, 0};
    return {0, 0, top ? -1.0f : 1.0f};
}

}  // namespace

FocusEntitySegment::FocusEntitySegment(std::string name, Corner corner, Alignment alignment, platform::Color color)
    : corner(corner),
      alignment(alignment),
      plane{MeshResource::plane(1, 1, 0), {UnlitMaterial(arMaterialColor(color))}} {
    setScale(alignment == Alignment::vertical ? Float3{segmentThickness, 1, segmentClosedLength}
                                              : Float3{segmentClosedLength, 1, segmentThickness});
    setName(std::move(name));
    setModel(plane);
}

float FocusEntitySegment::length() const { return alignment == Alignment::horizontal ? scale().x : scale().z; }

// Rewrites only the component along the bar's axis, so the thickness of 0.018 survives.
void FocusEntitySegment::setLength(float length) {
    Float3 s = scale();
    (alignment == Alignment::horizontal ? s.x : s.z) = length;
    setScale(s);
}

// Relative to the current position, so calls add up: 0.25 on a horizontal topLeft bar lowers x by
// 0.25, and -0.25 brings it back.
void FocusEntitySegment::shiftTowardCorner(float distance) {
    setPosition(position() + towardCorner(corner, alignment) * distance);
}

}  // namespace zova
