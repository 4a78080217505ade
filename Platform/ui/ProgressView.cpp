/*
 * Keeps a progress fraction from 0 to 1 and reports it as a percentage to accessibility and as a
 * word in the view's description. An animated change stores the new fraction at once and adds a
 * layer animation that runs from the old one to it.
 */
#include "Platform/ui/ProgressView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/AccessibilityCustomAction.hpp"
#include "Platform/ui/BasicAnimation.hpp"
#include "Platform/ui/DescribeNode.hpp"
#include "Platform/ui/Layer.hpp"
#include "Platform/ui/LayerAnimationSet.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void ProgressView::setProgress(float progress, bool animated) {
    ui_detail::requireMainThread("ProgressView::setProgress");
    float before = progress_;
    // NaN is replaced first because std::clamp would hand it back unchanged.
    progress_ = std::clamp(std::isnan(progress) ? 0.0f : progress, 0.0f, 1.0f);
    if (animated && before != progress_) {
        // The drawing reads the bar's fill from this animation while it runs.
        auto fill = BasicAnimation::withKeyPath("progress");
        fill->fromValue = double(before);
        fill->toValue = double(progress_);
        // The fixed key means a second change replaces the fill that is still running.
        layer()->animations().add(fill, "progress");
    }
}

std::optional<std::string> ProgressView::accessibilityValue() const {
    if (auto set = View::accessibilityValue()) return set;
    // Rounds to the nearest whole percent: 0.256 gives "26%".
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

}  // namespace platform
