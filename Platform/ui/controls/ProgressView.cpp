/*
 * Draws a bar filled in proportion to a progress between 0 and 1, with an optional animated
 * change. The number is kept twice: progress_ is the target that accessibility and describeInto
 * report, and a property of the view's own layer class holds it where an animation can reach it by
 * key path. setProgress writes both, while draw reads the presentation layer and so follows a
 * running animation.
 */
#include "Platform/ui/controls/ProgressView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// The bar's fill as a layer property, so that an animated set presents its way there.
class ProgressLayer : public Layer {
public:
    double progress = 0;
    std::optional<AnimationValue> valueForKeyPath(std::string_view keyPath) const override {
        if (keyPath == "progress") return progress;
        return Layer::valueForKeyPath(keyPath);
    }
    void setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) override {
        if (keyPath == "progress") {
            // A value of another type is ignored, and the key never reaches the base class.
            if (auto* number = std::get_if<double>(&value)) progress = *number;
            return;
        }
        Layer::setValueForKeyPath(keyPath, value);
    }

protected:
    std::shared_ptr<Layer> makeCopy() const override {
        auto copy = std::make_shared<ProgressLayer>();
        copyBaseInto(*copy);
        // copyBaseInto belongs to the base class, so this field is carried over here; without it a
        // copy would read 0.
        copy->progress = progress;
        return copy;
    }
};

}  // namespace

ProgressView::ProgressView(Style style) : View(std::make_shared<ProgressLayer>()), style_(style) {}

void ProgressView::setProgress(float progress, bool animated) {
    ui_detail::requireMainThread("ProgressView::setProgress");
    float before = progress_;
    // NaN is replaced first, because it compares false with both bounds and would pass through the
    // clamp.
    progress_ = std::clamp(std::isnan(progress) ? 0.0f : progress, 0.0f, 1.0f);
    // The layer takes the final value at once; the animation only covers the way there.
    layer()->setValueForKeyPath("progress", double(progress_));
    setNeedsDisplay();
    // Compares clamped values: asking for 1.5 when already at 1 animates nothing.
    if (animated && before != progress_) {
        // The drawing reads the bar's fill from this animation while it runs.
        auto fill = BasicAnimation::withKeyPath("progress");
        fill->fromValue = double(before);
        fill->toValue = double(progress_);
        layer()->animations().add(fill, "progress");
    }
}

std::optional<std::string> ProgressView::accessibilityValue() const {
    if (auto set = View::accessibilityValue()) return set;
    return std::to_string(int(std::lround(progress_ * 100))) + "%";
}

std::uint64_t ProgressView::accessibilityTraits() const {
    return View::accessibilityTraits() | AccessibilityTrait::UpdatesFrequently;
}

void ProgressView::describeInto(DescribeNode& node) const {
    node.impliedTraits = AccessibilityTrait::UpdatesFrequently;
    node.valueInWords = true;
    node.addWord("progress=" + DescribeNode::number(progress_));
}


double ProgressView::presentedProgress() const {
    auto presented = layer()->presentation()->valueForKeyPath("progress");
    return presented ? std::get<double>(*presented) : progress_;
}

void ProgressView::draw(GraphicsContext& g, const Rect& rect) {
    // The presented value comes from the layer, not from progress_, so it gets its own clamp.
    double fill = std::clamp(presentedProgress(), 0.0, 1.0);
    double radius = style_ == Style::Bar ? 0 : rect.height() / 2;
    Rect done{rect.minX(), rect.minY(), rect.width() * fill, rect.height()};
    if (trackImage_) g.drawImage(*trackImage_, rect);
    else {
        g.setFillColor(trackTint_.value_or(SystemColor::systemGray5()));
        g.fillRoundedRect(rect, radius);
    }
    if (progressImage_) {
        // The image is laid over the whole bar and clipped, so progress uncovers it instead of
        // squeezing it. The saved state keeps the clip from outlasting this drawing.
        g.saveState();
        g.clipToRect(done);
        g.drawImage(*progressImage_, rect);
        g.restoreState();
    } else {
        g.setFillColor(progressTint_.value_or(tintColor()));
        // Caps the radius at half the filled width: a fill 1 wide in a bar 4 high is rounded by
        // 0.5, not 2.
        g.fillRoundedRect(done, std::min(radius, done.width() / 2));
    }
}

}  // namespace platform
