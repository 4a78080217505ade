#pragma once
// What a host (the Discover spotlight section, the spotlight list) asks of either spotlight cell:
// fill it, then lay it out for a text size and width class. The two touch different properties,
// so their order does not matter. Main thread only.

#include <memory>
#include <optional>

#include "Platform/ui/core/TraitCollection.hpp"

namespace zova {

class NUVSpotlight;

class SpotlightConfigurable {
public:
    virtual ~SpotlightConfigurable() = default;
    // Stores the spotlight and shows its texts and picture; only the large cell reads isFeatured
    // (animated media may play in it).
    virtual void configure(const std::shared_ptr<NUVSpotlight>& spotlight, bool isFeatured) = 0;
    // The layout that depends on the text size and width class; none: the cell's own traits.
    virtual void updateLayout(const std::optional<platform::TraitCollection>& traits = std::nullopt) = 0;
};

}  // namespace zova
