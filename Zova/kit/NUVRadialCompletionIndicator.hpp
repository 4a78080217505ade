#pragma once
// How much of something is complete: a thin ring with a tinted pie inside that starts at 12
// o'clock; at 100 % ring and pie give way to an upright check mark. Redrawn on every progress and
// frame change. It offers the large-content viewer: the percentage in the user's locale and a
// picture of the same drawing (36 points, 72 for the check). Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/core/View.hpp"

namespace platform {
class Image;
class Layer;
class ShapeLayer;
}

namespace zova {

class NUVRadialCompletionIndicator : public platform::View {
public:
    static constexpr double Pi = 3.14159265359;
    static constexpr double LargeContentSide = 36;
    static constexpr double CompletedLargeContentSide = 72;
    static constexpr const char* CheckMarkImageName = "checkMark";

    // Frame (0, 0, 23, 23).
    static std::shared_ptr<NUVRadialCompletionIndicator> radialCompletionIndicator();
    // Also what a layout file makes.
    NUVRadialCompletionIndicator();
    explicit NUVRadialCompletionIndicator(platform::Rect frame);
    std::string_view className() const override { return "NUVRadialCompletionIndicator"; }

    double progressValue() const { return progressValue_; }
    void setProgress(double progress);

    // The drawing's pieces, each for the rectangle given.
    std::shared_ptr<platform::ShapeLayer> ringShape(platform::Rect rect, platform::Color colour, bool forLargeContent) const;
    std::shared_ptr<platform::ShapeLayer> pieShape(platform::Rect rect, double progress) const;
    std::shared_ptr<platform::Layer> completionLayer(platform::Rect rect) const;
    std::shared_ptr<platform::Image> largeContentImage(double progress) const;
    // The picture the large-content viewer shows now.
    using View::largeContentImage;

    // The ring and pie while below 100 %, else none; the check mark from 100 % on.
    const std::shared_ptr<platform::ShapeLayer>& ringLayer() const { return ring_; }
    const std::shared_ptr<platform::ShapeLayer>& pieLayer() const { return pie_; }
    const std::shared_ptr<platform::Layer>& checkMarkLayer() const { return check_; }

    // The template check drawn in the label colour: the bundle's "checkMark", else our own.
    static std::shared_ptr<platform::Image> checkMarkImage();

    // Also follows a new size (a frame change) with freshly made layers.
    void layoutSubviews() override;
    void tintColorDidChange() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // "completion=0.50", or "completed".
    void describeInto(platform::DescribeNode& node) const override;

private:
    void initializeRadialIndicatorWithProgress(double progress);

    double progressValue_ = 0;
    platform::Size drawnSize_;
    std::shared_ptr<platform::ShapeLayer> ring_;
    std::shared_ptr<platform::ShapeLayer> pie_;
    std::shared_ptr<platform::Layer> check_;
};

}  // namespace zova
