#pragma once
// The card shown over the running AR scene for a badge placed in the room: a framed thumbnail,
// the title and description, a row of frame colours (the frame in the room changes at once) and
// Remove, which takes the badge out of the room and back to the list still to place. A tap
// outside the card closes it. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/declarative/Environment.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/ObservedObject.hpp"
#include "Platform/ui/declarative/State.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace zova {

class ARBadge;
class ARViewController;

// The measured size of the card's content; the first reported size wins.
struct ViewSizePreferenceKey {
    using Value = std::optional<platform::Size>;
    static Value defaultValue() { return std::nullopt; }
    static void reduce(Value& value, const Value& next) {
        if (!value) value = next;
    }
};

struct ARBadgesSheet {
    // Told the frame and canvas colours after every frame colour choice.
    using ColorSelectionChanged = std::function<void(platform::Color frame, platform::Color canvas)>;

    ARBadgesSheet(std::weak_ptr<ARViewController> controller, std::shared_ptr<ARBadge> badge,
                  std::optional<platform::Size> sheetSize, ColorSelectionChanged colorSelectionChanged);

    // Origin of the sheet's telemetry and its marketing state.
    std::string structName = "ARBadgesSheet";
    std::weak_ptr<ARViewController> arViewController;
    platform::declarative::ObservedObject<ARBadge> presentedBadge;
    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dismiss> dismiss;
    platform::declarative::Environment<&platform::declarative::EnvironmentValues::dynamicTypeSize> dynamicTypeSize;
    platform::declarative::State<std::optional<platform::Size>> sheetSize;
    ColorSelectionChanged colorSelectionChanged;
    // Spoken names of four colours, looked up at creation.
    std::vector<std::pair<platform::Color, std::string>> accessibilityColorLabels;

    // The frame colours offered, in order.
    static std::vector<platform::Color> frameColors();

    platform::declarative::Node body() const;
    void selectFrameColor(platform::Color color) const;
    void removeBadge() const;
    void trackAppearance() const;

    // The spoken label of a swatch: its entry in the four labels, else the colour's description.
    std::string accessibilityLabel(const platform::Color& color) const;
};

}  // namespace zova
