#pragma once
// A streak as a circular ring around a flame: a grey track, a progress arc in the level's colour
// growing clockwise from 12 o'clock, the "flame.fill" symbol in the middle, tinted by the level
// once the ring is full, and the streak count in a small rounded badge with a shadow, hidden
// below 1. The detailed form shows a line of progress text under the flame and takes larger
// measures. Its contents come from the layout file "StreakProgressView"; the rings are layers of
// its own behind them. Owners call configure, then animateProgress, each time their data changes:
// a view only configured shows no ring. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/streaks/ui/StreakLevelConfig.hpp"

namespace platform {
class ImageView;
class Label;
class Layer;
class LayoutConstraint;
class ShapeLayer;
}  // namespace platform

namespace zova {

class PaddingLabel;

class StreakProgressView : public platform::View, public platform::OutletHolder {
public:
    // The compact form (the boost card, the program's streak row) and the detailed one, which
    // shows its progress text.
    enum class ProgressType { boostCell, detailedCell };
    using StreakLevelConfig = zova::StreakLevelConfig;

    static constexpr const char* LayoutName = "StreakProgressView";
    static constexpr const char* ProgressAnimationKey = "progressAnim";
    static constexpr const char* FlameSymbolName = "flame.fill";
    // The animated fill waits this long, then takes as long again.
    static constexpr double AnimationDelay = 1.0;
    static constexpr double AnimationDuration = 1.0;
    // Two characters make a round badge, more a pill.
    static constexpr double RoundBadgeRatio = 1.0;
    static constexpr double WideBadgeRatio = 16.0 / 9.0;

    // The form's measures at a text size: each scaled by its text style, never below its base.
    static double ringLineWidth(ProgressType type, platform::ContentSizeCategory category);
    static double flameWidth(ProgressType type, platform::ContentSizeCategory category);
    static double badgePadding(ProgressType type, platform::ContentSizeCategory category);
    static platform::Font numberFont(ProgressType type, platform::ContentSizeCategory category);
    // The badge's offset from the view's trailing edge: inside in the compact form, outside in
    // the detailed one.
    static double numberBadgeTrailing(ProgressType type);

    // Made with its contents; one a layout file makes loads them when it wakes, and one made
    // with a plain constructor loads them on first use.
    static std::shared_ptr<StreakProgressView> make(platform::Rect frame = {});
    StreakProgressView();
    explicit StreakProgressView(platform::Rect frame);
    std::string_view className() const override { return "StreakProgressView"; }

    // The layout file; a view loading its contents registers it when it is missing.
    static void registerLayout();

    void configure(ProgressType type, const std::string& progressText, bool showFlame, std::int64_t number,
                   std::int64_t levelCount);
    // Replaces both ring layers; animated, the arc grows from empty after the delay. The flame
    // takes its tint for the final progress at once.
    void animateProgress(bool animated, double progress);

    // The progress last given to animateProgress.
    double progress() const { return progress_; }
    ProgressType progressType() const { return progressType_; }
    // The count last given to configure, and the level drawn for it.
    std::int64_t levelCount() const { return levelCount_; }
    StreakLevelConfig currentLevel() const { return currentLevel_; }

    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> progressLabel() const { return progressLabel_.lock(); }
    std::shared_ptr<platform::View> numberLabelShadowView() const { return numberLabelShadowView_.lock(); }
    std::shared_ptr<PaddingLabel> numberLabel() const { return numberLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageViewWidthConstriant() const { return imageViewWidthConstriant_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> aspectRatioConstraint() const { return aspectRatioConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> numberBadgeTrailingConstraint() const {
        return numberBadgeTrailingConstraint_.lock();
    }
    // The container of the rings, and the track and arc last drawn; neither is in the view's
    // layers before the first animateProgress.
    const std::shared_ptr<platform::Layer>& circles() const { return circles_; }
    const std::shared_ptr<platform::ShapeLayer>& circleLayer() const { return circleLayer_; }
    const std::shared_ptr<platform::ShapeLayer>& progressLayer() const { return progressLayer_; }

    void awakeFromNib() override;
    void didMoveToSuperview() override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // "level=4 streak=3 progress=0.46", "detailed" for that form, "flame" while it shows.
    void describeInto(platform::DescribeNode& node) const override;

private:
    void loadContents();
    void applyStyle();
    void updateRings();
    void updateNumberBadge();
    void applyBadgePadding();
    void drawProgress(double strokeEnd);
    void tintFlame();
    platform::ContentSizeCategory category() const;

    std::shared_ptr<platform::View> contentView_;
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> progressLabel_;
    std::weak_ptr<platform::View> numberLabelShadowView_;
    std::weak_ptr<PaddingLabel> numberLabel_;
    std::weak_ptr<platform::LayoutConstraint> imageViewWidthConstriant_;
    std::weak_ptr<platform::LayoutConstraint> aspectRatioConstraint_;
    std::weak_ptr<platform::LayoutConstraint> numberBadgeTrailingConstraint_;
    // The replacement badge ratio: the layout's own stays alive through the layout engine only
    // while active.
    std::shared_ptr<platform::LayoutConstraint> ownedAspectRatio_;
    StreakLevelConfig currentLevel_ = StreakLevelConfig::level1;
    std::int64_t levelCount_ = 0;
    double progress_ = 0;
    ProgressType progressType_ = ProgressType::boostCell;
    std::shared_ptr<platform::Layer> circles_;
    std::shared_ptr<platform::ShapeLayer> circleLayer_;
    std::shared_ptr<platform::ShapeLayer> progressLayer_;
    // The flame's tint last chosen, adaptive: the tinted copy is redrawn when the appearance
    // changes.
    std::optional<platform::Color> flameTint_;
    bool loaded_ = false;
};

}  // namespace zova
