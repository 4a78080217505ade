/*
 * Gives a guide its solver node on first request, reads its solved frame relative to the owning
 * view, and computes readable-width insets.
 */
#include "Platform/ui/layout/LayoutGuide.hpp"

#include <algorithm>

#include "Platform/ui/text/TextStyle.hpp"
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

// Both solved rectangles are in the root's coordinates, so the owner's origin is subtracted.
// Without a node, variables or a living owner the result is empty.
Rect LayoutGuide::layoutFrame() const {
    auto owner = owningView();
    if (!node_ || !node_->hasVariables() || !owner) return {};
    auto& engine = LayoutEngine::shared();
    Rect own = engine.solvedRect(*node_);
    Rect base = engine.solvedRect(owner->layoutNode());
    return {own.origin.x - base.origin.x, own.origin.y - base.origin.y, own.size.width, own.size.height};
}

EdgeInsets LayoutGuide::readableContentInsets(double width, EdgeInsets margins, ContentSizeCategory category) {
    constexpr double readableWidthAtBody17 = 672;
    if (category == ContentSizeCategory::Unspecified) category = ContentSizeCategory::Large;
    // At a body size of 17 the limit is 672: a width of 1000 with side margins of 20 leaves 960,
    // so each side gains 144.
    double widest = readableWidthAtBody17 * textSize(TextStyle::Body, category) / 17;
    double available = std::max(0.0, width - margins.left - margins.right);
    double side = std::max(0.0, (available - widest) / 2);
    return {margins.top, margins.left + side, margins.bottom, margins.right + side};
}

}  // namespace platform
