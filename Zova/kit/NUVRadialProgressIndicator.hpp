#pragma once
// A download or upload in progress, drawn from three shape layers: a grey track ring, a tinted arc
// filling clockwise from 12 o'clock and a small tinted stop square in the middle (the owner puts a
// tap recogniser on the whole view). Before real progress is known it spins a gapped ring. Sizes
// follow the text size: 26 points with 2-point lines, or 39 with 3-point lines at the accessibility
// sizes. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/ui/core/View.hpp"

namespace platform {
class ShapeLayer;
class Layer;
}

namespace zova {

class NUVRadialProgressIndicator : public platform::View {
public:
    static constexpr const char* RotateAnimationKey = "rotateCircle";
    static constexpr const char* ProgressAnimationKey = "radialProgress";
    // A full circle's fill; shorter changes take their share of it.
    static constexpr double FullCircleDuration = 1.5;

    static std::shared_ptr<NUVRadialProgressIndicator> radialProgressIndicator();
    // Also what a layout file makes.
    NUVRadialProgressIndicator();
    explicit NUVRadialProgressIndicator(platform::Rect frame);
    // The tint is set before the layers are built when one is given.
    NUVRadialProgressIndicator(platform::Rect frame, std::optional<platform::Color> tint);
    std::string_view className() const override { return "NUVRadialProgressIndicator"; }

    // Replaces the three layers (the arc starts again at 0) and sets the turned, maybe shifted,
    // transform.
    void initializeRadialIndicator();

    void beginIndeterminateAnimation();
    void stopIndeterminateAnimation();
    bool isIndeterminateAnimationRunning() const { return indeterminateAnimationRunning_; }

    // Animated: from the arc as shown to `progress` over |progress - shown| x 1.5 s; when it ends
    // the completion runs, and when it is interrupted (the view left its window) the view leaves
    // its parent.
    void setProgress(double progress, bool animated);
    // The arc's stroke end as the model holds it.
    double progress() const;

    bool isStopButtonHidden() const;
    void setStopButtonHidden(bool hidden);
    // Removes the layers' animations, rebuilds them and hides the view.
    void hide();

    const std::function<void()>& completionBlock() const { return completionBlock_; }
    void setCompletionBlock(std::function<void()> block) { completionBlock_ = std::move(block); }

    const std::shared_ptr<platform::ShapeLayer>& circle() const { return circle_; }
    const std::shared_ptr<platform::ShapeLayer>& innerCircle() const { return innerCircle_; }
    const std::shared_ptr<platform::Layer>& square() const { return square_; }

    void tintColorDidChange() override;
    // Leaving the window interrupts a running fill.
    void didMoveToWindow() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // "spinning" or "progress=0.40", and "stop" while the square shows.
    void describeInto(platform::DescribeNode& node) const override;

private:
    void progressAnimationStopped(bool finished);

    std::shared_ptr<platform::ShapeLayer> circle_;
    std::shared_ptr<platform::ShapeLayer> innerCircle_;
    std::shared_ptr<platform::Layer> square_;
    bool indeterminateAnimationRunning_ = false;
    // The fill under ProgressAnimationKey has not stopped yet.
    bool progressAnimating_ = false;
    std::function<void()> completionBlock_;
};

}  // namespace zova
