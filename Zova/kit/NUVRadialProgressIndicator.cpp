/*
 * Keeps three layers, the track, the tinted arc and the stop square, and builds them anew at
 * construction, on trait changes and in hide. Progress either sets the arc's stroke end directly
 * or runs a fill animation over it that leaves the model value alone. The end of a fill comes back
 * to progressAnimationStopped, which runs the completion block or, after an interruption, takes
 * the view out of its parent. progressAnimating_ links that path to didMoveToWindow, which cuts a
 * fill short once the view has left its window.
 */
#include "Zova/kit/NUVRadialProgressIndicator.hpp"

#include <cmath>
#include <cstdio>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace zova {

namespace {

constexpr double progressIndicatorPi = 3.14159265358979323846;

struct ProgressIndicatorGeometry {
    double side, lineWidth, squareSide;
    bool shifted;
};

// The accessibility set is the ordinary one times 1.5 in each measure (26, 2, 8 become 39, 3, 12);
// only the ordinary one asks for the extra shift of the view.
ProgressIndicatorGeometry progressIndicatorGeometry(const platform::TraitCollection& traits) {
    if (platform::isAccessibilityCategory(traits.preferredContentSizeCategory)) return {39, 3, 12, false};
    return {26, 2, 8, true};
}

// A circle from 3 o'clock round clockwise, as the stroke ends count it; the quarter turn of the
// view then puts the start at 12 o'clock.
platform::Path progressIndicatorRing(const platform::Rect& square) {
    // The path is exactly one full turn, so a stroke end is directly the share of the circle
    // drawn: 0.25 covers 90 degrees.
    platform::Path ring;
    ring.addArc({square.midX(), square.midY()}, square.width() / 2, 0, 2 * progressIndicatorPi, true);
    return ring;
}

void registerProgressIndicatorClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("NUVRadialProgressIndicator")) registry.registerClass("NUVRadialProgressIndicator", "View");
}

}  // namespace

std::shared_ptr<NUVRadialProgressIndicator> NUVRadialProgressIndicator::radialProgressIndicator() {
    // An empty frame is enough, because the layers take their size from the text size and not from
    // the view's bounds.
    return std::make_shared<NUVRadialProgressIndicator>(platform::Rect{});
}

NUVRadialProgressIndicator::NUVRadialProgressIndicator() : NUVRadialProgressIndicator(platform::Rect{}, std::nullopt) {}

NUVRadialProgressIndicator::NUVRadialProgressIndicator(platform::Rect frame)
    : NUVRadialProgressIndicator(frame, std::nullopt) {}

NUVRadialProgressIndicator::NUVRadialProgressIndicator(platform::Rect frame, std::optional<platform::Color> tint)
    : View(frame) {
    registerProgressIndicatorClass();
    if (tint) setTintColor(tint);
    initializeRadialIndicator();
}

void NUVRadialProgressIndicator::initializeRadialIndicator() {
    // Layers taken out of the tree lose their animations; a fill cut short so takes the view out.
    for (const std::shared_ptr<platform::Layer>& old :
         {std::static_pointer_cast<platform::Layer>(circle_), std::static_pointer_cast<platform::Layer>(innerCircle_), square_})
        if (old) {
            old->animations().removeAll();
            old->removeFromSuperlayer();
        }

    auto geometry = progressIndicatorGeometry(traitCollection());
    const double lw = geometry.lineWidth;
    const platform::Rect layerFrame{0, 0, geometry.side, geometry.side};
    const platform::Rect ringRect{lw / 2, lw / 2, geometry.side - lw, geometry.side - lw};
    auto tint = tintColor().resolved(traitCollection());

    circle_ = std::make_shared<platform::ShapeLayer>();
    circle_->setBounds({0, 0, layerFrame.width(), layerFrame.height()});
    circle_->setPosition({layerFrame.midX(), layerFrame.midY()});
    circle_->path = progressIndicatorRing(ringRect);
    circle_->strokeColor = platform::SystemColor::systemGray4().resolved(traitCollection());
    circle_->fillColor = std::nullopt;
    circle_->lineWidth = lw;
    layer()->addSublayer(circle_);

    innerCircle_ = std::make_shared<platform::ShapeLayer>();
    innerCircle_->setBounds({0, 0, layerFrame.width(), layerFrame.height()});
    innerCircle_->setPosition({layerFrame.midX(), layerFrame.midY()});
    innerCircle_->path = progressIndicatorRing(ringRect);
    innerCircle_->fillColor = std::nullopt;
    innerCircle_->strokeColor = tint;
    innerCircle_->strokeStart = 0;
    innerCircle_->strokeEnd = 0;
    innerCircle_->lineWidth = lw;
    innerCircle_->lineCap = platform::ShapeLayer::LineCap::Round;
    innerCircle_->lineJoin = platform::ShapeLayer::LineJoin::Miter;
    layer()->addSublayer(innerCircle_);

    // Centres the square: 26 / 2 - 8 / 2 = 9 as its near edge, and the position, being its middle,
    // is 9 + 4 = 13.
    const double origin = geometry.side / 2 - geometry.squareSide / 2;
    // A rebuild makes a fresh square, so a hidden state set through setStopButtonHidden is not
    // carried over and has to be set again.
    square_ = std::make_shared<platform::Layer>();
    square_->setBounds({0, 0, geometry.squareSide, geometry.squareSide});
    square_->setPosition({origin + geometry.squareSide / 2, origin + geometry.squareSide / 2});
    square_->setBackgroundColor(tint);
    layer()->addSublayer(square_);

    // Turned back a quarter so the stroke ends grow clockwise from 12 o'clock.
    auto turn = platform::AffineTransform::makeRotation(-progressIndicatorPi / 2);
    setTransform(geometry.shifted ? turn.translatedBy(-4, -4) : turn);
    // Both flags describe animations on the layers just replaced, so they start over with the new
    // ones.
    progressAnimating_ = false;
    indeterminateAnimationRunning_ = false;
}

void NUVRadialProgressIndicator::beginIndeterminateAnimation() {
    circle_->strokeStart = 0;
    // Leaves out the first tenth of the track, a gap of 36 degrees; a closed ring would show no
    // movement while it turns.
    circle_->strokeStart = 0.1;
    // Empties the tinted arc so that only the grey ring is seen spinning.
    innerCircle_->strokeStart = 0;
    innerCircle_->strokeEnd = 0;
    circle_->displayChanged();
    innerCircle_->displayChanged();
    auto spin = platform::BasicAnimation::withKeyPath("transform.rotation");
    // One whole turn every 1.5 seconds, repeated until stopIndeterminateAnimation or a rebuild
    // removes it.
    spin->toValue = 2 * progressIndicatorPi;
    spin->duration = 1.5;
    spin->repeatCount = INFINITY;
    spin->removedOnCompletion = true;
    circle_->animations().add(spin, RotateAnimationKey);
    indeterminateAnimationRunning_ = true;
}

void NUVRadialProgressIndicator::stopIndeterminateAnimation() {
    // Closes the gap again so the track is a full ring under the coming progress. The tinted arc
    // is not touched here.
    circle_->strokeStart = 0;
    circle_->strokeEnd = 1;
    circle_->displayChanged();
    circle_->animations().removeAll();
    indeterminateAnimationRunning_ = false;
}

void NUVRadialProgressIndicator::setProgress(double progress, bool animated) {
    // The direct path starts no animation, so the completion block is not run by it, even at 1.
    if (!animated) {
        innerCircle_->strokeEnd = progress;
        innerCircle_->displayChanged();
        return;
    }
    // Starting from the arc as it appears on screen lets a new fill continue from the middle of a
    // running one instead of jumping to the model's value.
    auto shown = innerCircle_->presentation();
    double start = shown ? static_cast<platform::ShapeLayer&>(*shown).strokeEnd : innerCircle_->strokeEnd;
    auto fill = platform::BasicAnimation::withKeyPath("strokeEnd");
    fill->fromValue = start;
    fill->toValue = progress;
    fill->timingFunction = platform::TimingFunction::easeInEaseOut();
    // Keeps the speed even across changes: 0.2 to 0.8 takes 0.6 * 1.5 = 0.9 seconds. The absolute
    // value keeps the duration positive when progress goes down.
    fill->duration = std::fabs(progress - start) * FullCircleDuration;
    // The model's strokeEnd is not changed here, so the ended animation must stay in place and
    // hold its last value; otherwise the arc would drop back to where the model has it.
    fill->fillForwards = true;
    fill->removedOnCompletion = false;
    // The view owns the arc and the arc holds the animation, so a strong pointer in the callback
    // would keep all of them alive in a cycle.
    std::weak_ptr<NUVRadialProgressIndicator> weak =
        std::static_pointer_cast<NUVRadialProgressIndicator>(shared_from_this());
    std::weak_ptr<platform::ShapeLayer> arc = innerCircle_;
    fill->didStop = [weak, arc](bool finished) {
        auto self = weak.lock();
        // A rebuild's old arc stopping says nothing about the indicator.
        if (!self || arc.lock() != self->innerCircle_) return;
        self->progressAnimationStopped(finished);
    };
    // Raised before the animation is added, so that its stop can only come afterwards and clear
    // the flag.
    progressAnimating_ = true;
    innerCircle_->animations().add(fill, ProgressAnimationKey);
}

void NUVRadialProgressIndicator::progressAnimationStopped(bool finished) {
    progressAnimating_ = false;
    // The toolkit tells only the view taken out of the tree that it left its window, not the views
    // inside it: a fill that ends out of any window was cut short there.
    if (finished && !window()) finished = false;
    if (finished) {
        if (completionBlock_) {
            // The block may release this indicator: keep it for the call.
            auto keep = shared_from_this();
            // Calling a copy lets the block set or clear completionBlock_ without destroying the
            // function that is running.
            auto block = completionBlock_;
            block();
        }
        return;
    }
    // An interrupted fill ends here without running the completion block; the view may already
    // have lost its parent.
    if (superview()) removeFromSuperview();
}

void NUVRadialProgressIndicator::didMoveToWindow() {
    // Entering a window, or leaving one with no fill running, needs no action.
    if (window() || !progressAnimating_) return;
    // Leaving the window interrupts the fill; the stop comes on the main queue, as a layer's does,
    // never inside the tree's own move.
    std::weak_ptr<NUVRadialProgressIndicator> weak =
        std::static_pointer_cast<NUVRadialProgressIndicator>(shared_from_this());
    platform::DispatchQueue::main()->async([weak] {
        auto self = weak.lock();
        // Things may have changed before the queue gets here: the indicator may be gone, back in a
        // window after a mere move between parents, or done with its fill. In those cases the
        // animation is left alone.
        if (!self || self->window() || !self->progressAnimating_) return;
        // With no window, progressAnimationStopped treats the stop as an interruption whatever its
        // finished value says.
        self->innerCircle_->animations().remove(ProgressAnimationKey);
    });
}

// An animated setProgress does not show up here: starting from 0, after setProgress(0.5, true)
// this still returns 0, during the fill and after it.
double NUVRadialProgressIndicator::progress() const { return innerCircle_->strokeEnd; }

bool NUVRadialProgressIndicator::isStopButtonHidden() const { return square_->isHidden(); }

void NUVRadialProgressIndicator::setStopButtonHidden(bool hidden) { square_->setHidden(hidden); }

void NUVRadialProgressIndicator::hide() {
    circle_->animations().removeAll();
    innerCircle_->animations().removeAll();
    square_->animations().removeAll();
    indeterminateAnimationRunning_ = false;
    // The rebuild puts the arc back to 0, so the indicator is empty when its owner shows it again
    // with setHidden(false) and sets new progress.
    initializeRadialIndicator();
    setHidden(true);
}

void NUVRadialProgressIndicator::tintColorDidChange() {
    View::tintColorDidChange();
    if (!circle_) return;  // the tint given at construction comes before the layers
    // Recolours the existing layers instead of rebuilding them, so the arc's progress and running
    // animations survive a tint change.
    auto tint = tintColor().resolved(traitCollection());
    innerCircle_->strokeColor = tint;
    innerCircle_->displayChanged();
    square_->setBackgroundColor(tint);
    setBackgroundColor(platform::Color::clear());
    bool dark = traitCollection().userInterfaceStyle == platform::UserInterfaceStyle::Dark;
    circle_->strokeColor =
        (dark ? platform::SystemColor::systemGray2() : platform::SystemColor::systemGray5()).resolved(traitCollection());
    circle_->displayChanged();
}

void NUVRadialProgressIndicator::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // Text size alters the geometry and appearance the resolved colours, so everything is rebuilt.
    // The arc returns to 0 and any animation ends, so the owner has to supply the progress again.
    if (circle_) initializeRadialIndicator();
}

void NUVRadialProgressIndicator::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    if (indeterminateAnimationRunning_) {
        node.addWord("spinning");
    } else {
        char text[32];
        // Reports the model's value as progress() does, so a fill animated from 0 to 0.4 still
        // reads progress=0.00.
        std::snprintf(text, sizeof text, "progress=%.2f", innerCircle_->strokeEnd);
        node.addWord(text);
    }
    if (!square_->isHidden()) node.addWord("stop");
}

}  // namespace zova
