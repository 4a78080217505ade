#pragma once
// A streak as a circular ring around a flame: a grey track, a progress arc in the view's tint
// growing clockwise from 12 o'clock, the "flame.fill" symbol in the middle and the streak count in
// a small rounded badge, hidden below 1. Owners call configure, then animateProgress, each time
// their data changes; a view only configured shows no arc. Built in code; the level looks and the
// detailed form's measures are not drawn yet (the level count is kept). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/core/View.hpp"

namespace platform {
class ImageView;
class Label;
class Layer;
class ShapeLayer;
}  // namespace platform

namespace zova {

class PaddingLabel;

class StreakProgressView : public platform::View {
public:
    // The compact form (the boost card, the program's streak row) and the detailed one, which
    // shows its progress text.
    enum class ProgressType { boostCell, detailedCell };

    static constexpr const char* ProgressAnimationKey = "progressAnim";
    static constexpr const char* FlameSymbolName = "flame.fill";
    // The animated fill waits this long, then takes as long again.
    static constexpr double AnimationDelay = 1.0;
    static constexpr double AnimationDuration = 1.0;

    StreakProgressView();
    explicit StreakProgressView(platform::Rect frame);
    std::string_view className() const override { return "StreakProgressView"; }

    void configure(ProgressType type, const std::string& progressText, bool showFlame, std::int64_t number,
                   std::int64_t levelCount);
    // Replaces both ring layers; animated, the arc grows from empty after the delay.
    void animateProgress(bool animated, double progress);

    // The progress last given to animateProgress.
    double progress() const { return progress_; }
    ProgressType progressType() const { return progressType_; }
    std::int64_t levelCount() const { return levelCount_; }

    std::shared_ptr<platform::ImageView> imageView() const { return imageView_; }
    std::shared_ptr<PaddingLabel> numberLabel() const { return numberLabel_; }
    std::shared_ptr<platform::Label> progressLabel() const { return progressLabel_; }
    // None before the first animateProgress.
    std::shared_ptr<platform::ShapeLayer> circleLayer() const { return circleLayer_; }
    std::shared_ptr<platform::ShapeLayer> progressLayer() const { return progressLayer_; }

    void layoutSubviews() override;
    void tintColorDidChange() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // "streak=3 progress=0.46", "flame" while the flame shows.
    void describeInto(platform::DescribeNode& node) const override;

private:
    void setupViews();
    void applyStyle();
    void updateRings();
    void drawProgress(double strokeEnd);

    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<PaddingLabel> numberLabel_;
    std::shared_ptr<platform::Label> progressLabel_;
    std::shared_ptr<platform::Layer> circles_;
    std::shared_ptr<platform::ShapeLayer> circleLayer_;
    std::shared_ptr<platform::ShapeLayer> progressLayer_;
    ProgressType progressType_ = ProgressType::boostCell;
    std::int64_t levelCount_ = 0;
    double progress_ = 0;
};

}  // namespace zova
