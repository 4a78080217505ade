// View: its part in constraint layout.
#include "Platform/ui/core/View.hpp"

#include "Platform/ui/layout/LayoutEngine.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/internal/LayoutNode.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

// Made on first use, so a view that never needs constraint state carries no node. The const
// getters below do not create one and answer with a default instead.
LayoutNode& View::layoutNode() {
    if (!layoutNode_) {
        layoutNode_ = std::make_unique<LayoutNode>();
        layoutNode_->view = this;
    }
    return *layoutNode_;
}

// A view without a node counts as translating.
bool View::translatesAutoresizingMaskIntoConstraints() const { return !layoutNode_ || layoutNode_->translates; }

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    ui_detail::requireMainThread("View::setTranslatesAutoresizingMaskIntoConstraints");
    auto& node = layoutNode();
    // An unchanged value does not disturb the engine, though the node now exists.
    if (node.translates == translates) return;
    node.translates = translates;
    auto& engine = LayoutEngine::shared();
    engine.placementChanged(node);
    engine.intrinsicChanged(*this);
}

float View::contentHuggingPriority(LayoutAxis axis) const {
    // The fallback has to agree with the node's initial value, or creating the node for another
    // reason would change the answer.
    return layoutNode_ ? layoutNode_->hugging[int(axis)] : LayoutPriority::DefaultLow;
}

void View::setContentHuggingPriority(float priority, LayoutAxis axis) {
    layoutNode().hugging[int(axis)] = priority;
    // There is no check for an equal value, so each call notifies the engine.
    LayoutEngine::shared().intrinsicChanged(*this);
}

float View::contentCompressionResistancePriority(LayoutAxis axis) const {
    return layoutNode_ ? layoutNode_->compression[int(axis)] : LayoutPriority::DefaultHigh;
}

void View::setContentCompressionResistancePriority(float priority, LayoutAxis axis) {
    layoutNode().compression[int(axis)] = priority;
    LayoutEngine::shared().intrinsicChanged(*this);
}

// By default the baseline is the bottom edge: a view 44 high answers 44.
double View::firstBaselineOffsetFromTop() const { return bounds().height(); }

EdgeInsets View::layoutMargins() const { return layoutNode_ ? layoutNode_->margins : EdgeInsets{8, 8, 8, 8}; }

void View::setLayoutMargins(EdgeInsets margins) {
    auto& node = layoutNode();
    if (node.margins == margins) return;
    node.margins = margins;
    // Plain guides do not follow the margins, and a guide without variables needs no notice. The
    // test takes in the other roles as well as Margins.
    for (auto& guide : guides_)
        if (guide->role() != LayoutGuide::Role::Plain && guide->layoutNode().hasVariables())
            LayoutEngine::shared().placementChanged(guide->layoutNode());
    setNeedsLayout();
}

namespace {

// Finds the guide by role or adds it on first request, so repeated calls return the same guide and
// constraints made at different times share it.
std::shared_ptr<LayoutGuide> guideWithRole(View& view, const std::vector<std::shared_ptr<LayoutGuide>>& guides,
                                           LayoutGuide::Role role) {
    for (auto& guide : guides)
        if (guide->role() == role) return guide;
    auto guide = std::make_shared<LayoutGuide>(role);
    view.addLayoutGuide(guide);
    return guide;
}

}  // namespace

std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() {
    return guideWithRole(*this, guides_, LayoutGuide::Role::SafeArea);
}

std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() {
    return guideWithRole(*this, guides_, LayoutGuide::Role::Margins);
}

std::shared_ptr<LayoutGuide> View::readableContentGuide() {
    return guideWithRole(*this, guides_, LayoutGuide::Role::ReadableContent);
}

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    ui_detail::requireMainThread("View::addLayoutGuide");
    // Leaving the old owner first keeps the guide in one view's list. Adding it again to the same
    // view moves it to the end.
    if (auto owner = guide->owningView()) owner->removeLayoutGuide(guide);
    // Needs a shared owner, so a guide cannot be added from the view's constructor.
    guide->owningView_ = std::static_pointer_cast<View>(shared_from_this());
    guides_.push_back(guide);
    // A guide that already has variables is reported again because its owner changed.
    if (guide->layoutNode().hasVariables()) LayoutEngine::shared().placementChanged(guide->layoutNode());
}

// Does not touch constraints that name the guide; StackView deactivates its own before it removes
// its spacers.
void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    std::erase(guides_, guide);
    guide->owningView_.reset();
}

Size View::systemLayoutSizeFitting(Size target, float horizontalPriority, float verticalPriority) {
    ui_detail::requireMainThread("View::systemLayoutSizeFitting");
    return LayoutEngine::shared().fittingSize(*this, target, horizontalPriority, verticalPriority);
}

bool View::hasAmbiguousLayout() { return LayoutEngine::shared().isAmbiguous(*this); }

void View::setNeedsUpdateConstraints() { LayoutEngine::shared().needsUpdateConstraints(*this); }

}  // namespace platform
