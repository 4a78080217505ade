#pragma once
// What the focus indicator carries in its entity's component store: its look, whether its
// brackets are open, its segment entities and the kind of surface its raycast may hit. A value:
// an entity holds its own copy (read it, change it, write it back).
//
// The two presets are made once, on first use from any thread, and can be replaced.

#include <memory>
#include <variant>
#include <vector>

#include "Platform/ar/MaterialColorParameter.hpp"
#include "Platform/ar/MeshResource.hpp"
#include "Platform/ar/RaycastTarget.hpp"
#include "Platform/ui/core/Color.hpp"

namespace zova {

class FocusEntitySegment;

// The filled square's look: its colour on a detected plane, off one and while not tracking.
struct ColoredStyle {
    platform::ar::MaterialColorParameter onColor;
    platform::ar::MaterialColorParameter offColor;
    platform::ar::MaterialColorParameter nonTrackingColor;
    platform::ar::MeshResource mesh;

    bool operator==(const ColoredStyle&) const = default;
};

struct FocusEntityComponent {
    // Eight bars in the colour, brackets off a plane and a square outline on one.
    struct Classic {
        platform::Color color;
        bool operator==(const Classic&) const = default;
    };
    using Style = std::variant<Classic, ColoredStyle>;

    Style style;
    bool isOpen = true;
    std::vector<std::shared_ptr<FocusEntitySegment>> segments;
    platform::ar::RaycastTarget allowedRaycast = platform::ar::RaycastTarget::EstimatedPlane;

    explicit FocusEntityComponent(Style style) : style(std::move(style)) {}

    // System yellow brackets.
    static FocusEntityComponent classic();
    // Green on a plane, orange off one, red at 0.2 opacity while not tracking, over squareMesh().
    static FocusEntityComponent colored();
    static void setClassic(FocusEntityComponent component);
    static void setColored(FocusEntityComponent component);

    // A flat 0.1 m square with square corners, made once.
    static const platform::ar::MeshResource& squareMesh();

    bool operator==(const FocusEntityComponent&) const = default;
};

}  // namespace zova
