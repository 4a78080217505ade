/*
 * Changes the views it is given and keeps no state of its own: the results live on as constraints,
 * subviews, animations, a mask or a transform. Pinning relies on the view already having its
 * parent, so the blur code inserts each view before it calls pinToSuperview. A null view or cell
 * passed by pointer makes a call do nothing.
 */
#include "Zova/kit/ViewHelpers.hpp"

#include <numbers>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/AnimationGroup.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace zova {

using platform::LayoutConstraint;
using platform::View;

// Lives here because the header only forward-declares View, while the firstSuperview template
// there has to step from a view to its parent.
std::shared_ptr<View> ViewHelpers::superviewOf(const View& view) { return view.superview(); }

std::vector<std::shared_ptr<LayoutConstraint>> ViewHelpers::pinToSuperview(const std::shared_ptr<View>& view) {
    auto superview = view ? view->superview() : nullptr;
    if (!superview) return {};
    std::vector<std::shared_ptr<LayoutConstraint>> made{
        view->topAnchor().constraintEqualTo(superview->topAnchor()),
        view->bottomAnchor().constraintEqualTo(superview->bottomAnchor()),
        view->leadingAnchor().constraintEqualTo(superview->leadingAnchor()),
        view->trailingAnchor().constraintEqualTo(superview->trailingAnchor()),
    };
    for (auto& constraint : made) constraint->setActive(true);
    return made;
}

std::vector<std::shared_ptr<LayoutConstraint>> ViewHelpers::addSubviewPinned(const std::shared_ptr<View>& view,
                                                                             const std::shared_ptr<View>& container) {
    if (!view || !container) return {};
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setFrame(container->frame());
    // Must come before the constraints are activated: two views need a common ancestor for a
    // constraint between them to hold.
    container->addSubview(view);
    std::vector<std::shared_ptr<LayoutConstraint>> made{
        view->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
        view->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
        view->topAnchor().constraintEqualTo(container->topAnchor()),
        view->bottomAnchor().constraintEqualTo(container->bottomAnchor()),
    };
    LayoutConstraint::activate(made);
    return made;
}

void ViewHelpers::addBlurBackground(const std::shared_ptr<View>& view, std::optional<double> cornerRadius) {
    // Written as a negated test so that a NaN width is turned away too. A view without a width is
    // left untouched, so a later call can still do the work.
    if (!view || !(view->bounds().width() > 0)) return;
    // A direct subview that is an effect view marks the work as done, which makes repeated calls
    // harmless; a different radius passed later has no effect.
    for (const auto& subview : view->subviews()) {
        if (std::dynamic_pointer_cast<platform::VisualEffectView>(subview)) return;
    }
    view->setBackgroundColor(platform::Color::clear());
    // Without a radius, a view 44 wide gets 22, which is a full circle when it is square.
    view->layer()->setCornerRadius(cornerRadius.value_or(view->bounds().width() / 2));
    view->layer()->setMasksToBounds(true);

    auto blur = std::make_shared<platform::VisualEffectView>(platform::BlurStyle::Regular);
    blur->setFrame(view->bounds());
    blur->setClipsToBounds(true);
    blur->setUserInteractionEnabled(false);
    view->insertSubview(blur, 0);
    // pinToSuperview leaves this flag alone, so it is cleared here; otherwise constraints derived
    // from the frame would compete with the pins.
    blur->setTranslatesAutoresizingMaskIntoConstraints(false);
    pinToSuperview(blur);

    auto cover = std::make_shared<View>(view->bounds());
    cover->setBackgroundColor(platform::Color::black().withAlphaComponent(BlurCoverAlpha));
    cover->setUserInteractionEnabled(false);
    // Index 1 is right above the blur and below whatever the view already held: a lone icon ends
    // up in the order blur, cover, icon.
    view->insertSubview(cover, 1);
    cover->setTranslatesAutoresizingMaskIntoConstraints(false);
    pinToSuperview(cover);
}

namespace {

// Turns and scales over the same span, starting at the media time `begin`. Angles are in radians.
std::shared_ptr<platform::AnimationGroup> twist(double begin, double duration, double fromAngle, double toAngle,
                                                double fromScale, double toScale) {
    auto rotation = platform::BasicAnimation::withKeyPath("transform.rotation");
    rotation->fromValue = fromAngle;
    rotation->toValue = toAngle;
    rotation->duration = duration;
    auto scale = platform::BasicAnimation::withKeyPath("transform.scale");
    scale->fromValue = fromScale;
    scale->toValue = toScale;
    scale->duration = duration;
    auto group = std::make_shared<platform::AnimationGroup>();
    group->animations = {rotation, scale};
    group->beginTime = begin;
    group->duration = duration;
    // Together with not being removed, this holds the end values after the span, so the view
    // doesn't jump back to its own transform between one twist and the next.
    group->fillForwards = true;
    group->removedOnCompletion = false;
    return group;
}

}  // namespace

void ViewHelpers::addRotationAnimation(const std::shared_ptr<View>& view) {
    if (!view) return;
    // 36 degrees.
    constexpr double fifth = std::numbers::pi / 5;
    double now = platform::Animation::currentMediaTime();
    auto& animations = view->layer()->animations();
    animations.add(twist(now, 0.2, fifth, -fifth, 0.3, 1.3), "CounterClockwiseAnimation");
    // Begins as the first twist ends and from the values it ended on, -36 degrees and 1.3, so the
    // two join without a jump. It settles at angle 0 and scale 1; a change to either twist's
    // shared values or to the 0.2 must be made in both.
    animations.add(twist(now + 0.2, 0.5, -fifth, 0, 1.3, 1), "ClockwiseAnimation");
}

void ViewHelpers::roundCorners(const std::shared_ptr<View>& view) {
    if (!view) return;
    auto bounds = view->bounds();
    auto mask = std::make_shared<platform::ShapeLayer>();
    // The path is taken from the bounds as they are now and does not follow a later resize; call
    // again once the size has changed.
    mask->path = platform::Path::roundedRect({0, 0, bounds.width(), bounds.height()}, platform::Path::AllCorners, {12, 0});
    mask->fillRule = platform::ShapeLayer::FillRule::EvenOdd;
    view->layer()->setMask(mask);
}

void ViewHelpers::applyHighlightScale(const platform::GridCell& cell, View& target) {
    // Replaces the target's whole transform, so any other transform set on it is lost, on release
    // as well as on highlight.
    target.setTransform(cell.isHighlighted() ? platform::AffineTransform::makeScale(HighlightScale, HighlightScale)
                                             : platform::AffineTransform::identity());
}

void ViewHelpers::animateHighlightScale(const std::shared_ptr<platform::GridCell>& cell, const std::shared_ptr<View>& target) {
    if (!cell) return;
    std::shared_ptr<View> scaled = target ? target : cell;
    // The closure owns the cell and the scaled view, so both outlive the caller's pointers, and it
    // reads the highlight state when it runs.
    View::animate(HighlightDuration, [cell, scaled] { applyHighlightScale(*cell, *scaled); });
}

platform::ContentSizeCategory ViewHelpers::contentSizeCategory(const platform::View& view) {
    auto category = view.traitCollection().preferredContentSizeCategory;
    return category == platform::ContentSizeCategory::Unspecified ? platform::TraitCollection::current().preferredContentSizeCategory
                                                                   : category;
}

}  // namespace zova
