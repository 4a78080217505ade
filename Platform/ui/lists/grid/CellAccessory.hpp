#pragma once
// An accessory of a list cell in a grid: an outline disclosure (whose header style makes a tap
// anywhere on the row toggle the item's expansion), a disclosure indicator, a checkmark, or a
// view of the app's, each shown always, only while editing or only while not; with a tint (clear
// keeps it in place, invisible), a reserved width (0: its own) and, for a custom view, its
// placement. A plain value.

#include <memory>
#include <optional>

#include "Platform/ui/core/Color.hpp"

namespace platform {

class View;

struct CellAccessory {
    enum class Kind { OutlineDisclosure, DisclosureIndicator, Checkmark, CustomView };
    enum class DisplayMode { Always, WhenEditing, WhenNotEditing };
    enum class Placement { Leading, Trailing };
    enum class OutlineStyle { Automatic, Header };

    Kind kind = Kind::DisclosureIndicator;
    DisplayMode displayed = DisplayMode::Always;
    std::optional<Color> tintColor;
    double reservedWidth = 0;
    std::shared_ptr<View> customView;
    Placement placement = Placement::Trailing;
    OutlineStyle outlineStyle = OutlineStyle::Automatic;

    // The header style sits trailing, the automatic one leading.
    static CellAccessory outlineDisclosure(OutlineStyle style = OutlineStyle::Automatic) {
        CellAccessory a;
        a.kind = Kind::OutlineDisclosure;
        a.outlineStyle = style;
        a.placement = style == OutlineStyle::Header ? Placement::Trailing : Placement::Leading;
        return a;
    }
    static CellAccessory disclosureIndicator() { return {}; }
    static CellAccessory checkmark() {
        CellAccessory a;
        a.kind = Kind::Checkmark;
        return a;
    }
    static CellAccessory custom(std::shared_ptr<View> view, Placement placement) {
        CellAccessory a;
        a.kind = Kind::CustomView;
        a.customView = std::move(view);
        a.placement = placement;
        return a;
    }
};

}  // namespace platform
