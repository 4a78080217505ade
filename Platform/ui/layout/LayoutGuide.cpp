#include "Platform/ui/layout/LayoutGuide.hpp"

#include "Platform/ui/layout/LayoutEngine.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/LayoutNode.hpp"

namespace platform {

LayoutGuide::LayoutGuide(Role role) : role_(role) {}

LayoutGuide::~LayoutGuide() = default;

LayoutNode& LayoutGuide::layoutNode() {
    if (!node_) {
        node_ = std::make_unique<LayoutNode>();
        node_->guide = this;
    }
    return *node_;
}

Rect LayoutGuide::layoutFrame() const {
    auto owner = owningView();
    if (!node_ || !node_->hasVariables() || !owner) return {};
    auto& engine = LayoutEngine::shared();
    Rect own = engine.solvedRect(*node_);
    Rect base = engine.solvedRect(owner->layoutNode());
    return {own.origin.x - base.origin.x, own.origin.y - base.origin.y, own.size.width, own.size.height};
}

}  // namespace platform
