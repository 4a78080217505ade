#pragma once
// An entity that holds its content in place: it carries an AnchoringComponent from the start.
// Main thread.

#include "Platform/ar/AnchoringTarget.hpp"
#include "Platform/ar/Entity.hpp"

namespace platform::ar {

class AnchorEntity : public Entity {
public:
    explicit AnchorEntity(AnchoringTarget target = AnchoringTarget::world(), std::string name = {});
    std::string_view className() const override { return "AnchorEntity"; }

    // The component's target; a world target when the component was taken away.
    AnchoringTarget anchoringTarget() const;
    void setAnchoringTarget(AnchoringTarget target);
};

}  // namespace platform::ar
