#pragma once
// A progress bar: progress clamped to 0-1 (animated sets animate the layer's "progress"), track
// and progress colours and images, and a natural height. Main thread only.

#include <memory>
#include <optional>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Image;

class ProgressView : public View {
public:
    enum class Style { Default, Bar };
    static constexpr double NaturalHeight = 4;

    explicit ProgressView(Style style = Style::Default);
    std::string_view className() const override { return "ProgressView"; }

    float progress() const { return progress_; }
    void setProgress(float progress, bool animated = false);
    Style style() const { return style_; }
    std::optional<Color> progressTintColor() const { return progressTint_; }
    void setProgressTintColor(std::optional<Color> color) { progressTint_ = color; setNeedsDisplay(); }
    std::optional<Color> trackTintColor() const { return trackTint_; }
    void setTrackTintColor(std::optional<Color> color) { trackTint_ = color; setNeedsDisplay(); }
    std::shared_ptr<Image> progressImage() const { return progressImage_; }
    void setProgressImage(std::shared_ptr<Image> image) { progressImage_ = std::move(image); setNeedsDisplay(); }
    std::shared_ptr<Image> trackImage() const { return trackImage_; }
    void setTrackImage(std::shared_ptr<Image> image) { trackImage_ = std::move(image); setNeedsDisplay(); }

    // No intrinsic width; the natural height.
    Size intrinsicContentSize() const override { return {NoIntrinsicMetric, NaturalHeight}; }
    Size sizeThatFits(Size size) const override { return {size.width, NaturalHeight}; }

    // The fill shown now: the running animation's value while the progress is animated.
    double presentedProgress() const;
    void draw(GraphicsContext& context, const Rect& rect) override;
    bool isAccessibilityElement() const override { return true; }
    std::optional<std::string> accessibilityValue() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

private:
    float progress_ = 0;
    Style style_;
    std::optional<Color> progressTint_;
    std::optional<Color> trackTint_;
    std::shared_ptr<Image> progressImage_;
    std::shared_ptr<Image> trackImage_;
};

}  // namespace platform
