#pragma once
// Makes an entity an anchor: what holds it in place. A plain value, any thread.

#include "Platform/ar/AnchoringTarget.hpp"

namespace platform::ar {

struct AnchoringComponent {
    AnchoringTarget target;

    constexpr bool operator==(const AnchoringComponent&) const = default;
};

}  // namespace platform::ar
