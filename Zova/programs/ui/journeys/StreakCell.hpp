#pragma once
// For You's weekly streak card (layout and reuse identifier "StreakCell"): the streak picture of
// the level, a round number badge with the current count, the level's title and message (the
// count in bold), and a footer with the learner's best streak. Three situations: not started,
// active (this week pending or completed) and lost. From the extra-extra-extra-large text size on
// the picture stands above the texts and the footer stacks. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
class View;
}  // namespace platform

namespace zova {

class NUVStreakLevel;
class NUVWeeklyStreak;
class PaddingLabel;

class StreakCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "StreakCell";
    static constexpr const char* ReuseIdentifier = "StreakCell";
    static constexpr const char* AllTimeBestKey = "VST.WEEKLY.STREAK.ALLTIMEBEST.MESSAGE";
    static constexpr const char* PendingMessageKey = "VST.STREAK.WEEKLY.PENDING.MESSAGE";
    static constexpr const char* WeekCompletedKey = "VST.STREAK.WEEKCOMPLETED.MESSAGE";
    static constexpr const char* WeeksCompletedKey = "VST.STREAK.WEEKSCOMPLETED.MESSAGE";
    static constexpr const char* CurrentWeekAccessibilityKey = "VST.STREAK.CURRENTWEEKCOMPLETED.ACCESSIBILITY";
    static constexpr const char* CurrentWeeksAccessibilityKey = "VST.STREAK.CURRENTWEEKSCOMPLETED.ACCESSIBILITY";
    static constexpr const char* BestWeekAccessibilityKey = "VST.STREAK.WEEKCOMPLETED.ACCESSIBILITY";
    static constexpr const char* BestWeeksAccessibilityKey = "VST.STREAK.WEEKSCOMPLETED.ACCESSIBILITY";
    static constexpr const char* LostMessageKey = "VST.STREAK.LOST.MESSAGE";
    static constexpr const char* LostTitleKey = "VST.STREAK.LOST.TITLE";
    static constexpr double RoundRatio = 1.0;
    static constexpr double WideRatio = 16.0 / 9.0;

    // The streak pictures by the value they start at; the cases in this order.
    enum class StreakImage : std::int64_t {
        pending = -2,
        lost = -1,
        level0 = 0,
        level1 = 1,
        level4 = 4,
        level16 = 16,
        level32 = 32,
    };
    // The case of exactly that raw value, else none.
    static std::optional<StreakImage> streakImageFromRawValue(std::int64_t raw);
    // "streak_pending", "streak_lost", "streak0" ... "streak32".
    static const char* imageName(StreakImage image);
    // The bundle's picture of the case (none when the bundle lacks it).
    static std::shared_ptr<platform::Image> image(StreakImage image);
    // The case with the largest raw value not above the value; none below -2.
    static std::optional<StreakImage> streakImageCase(std::int64_t value);
    static std::shared_ptr<platform::Image> streakImage(std::int64_t value);

    StreakCell();
    explicit StreakCell(platform::Rect frame);
    std::string_view className() const override { return "StreakCell"; }

    static void registerLayout();
    // A fresh cell from the layout resource (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<StreakCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // Fills every label, the picture, the badge, the footer and the spoken texts of the state. No
    // streak reads as one not started; the level may be absent.
    void configure(const std::shared_ptr<NUVWeeklyStreak>& streak, const std::shared_ptr<NUVStreakLevel>& level);
    // The stacks' directions, the picture widths and the badge's insets for the traits (the cell's
    // own when none).
    void updateLayout(const std::optional<platform::TraitCollection>& traits = std::nullopt);
    // The badge round below three digits, 16:9 from three on; its shadow.
    void updateNumberBadge();

    const std::shared_ptr<NUVWeeklyStreak>& streak() const { return streak_; }
    const std::shared_ptr<NUVStreakLevel>& streakLevel() const { return streakLevel_; }
    const std::string& bestStreakAccessibilityString() const { return bestStreakAccessibilityString_; }
    const std::string& currentStreakAccessibilityString() const { return currentStreakAccessibilityString_; }
    double trailingStackPadding() const { return trailingStackPadding_; }
    // The picture shown, by case (none when no case applied).
    std::optional<StreakImage> shownImage() const { return shownImage_; }

    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_.lock(); }
    std::shared_ptr<platform::StackView> fullFooterStackView() const { return fullFooterStackView_.lock(); }
    std::shared_ptr<platform::StackView> footerContentStackView() const { return footerContentStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> stackViewBottomConstraint() const { return stackViewBottomConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageContainerWidthConstraint() const {
        return imageContainerWidthConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> footerImageWidthConstraint() const { return footerImageWidthConstraint_.lock(); }
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::View> numberLabelShadowView() const { return numberLabelShadowView_.lock(); }
    std::shared_ptr<PaddingLabel> numberLabel() const { return numberLabel_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::Label> maxStreakWeeksLabel() const { return maxStreakWeeksLabel_.lock(); }
    std::shared_ptr<platform::Label> maxStreakInfoMessage() const { return maxStreakInfoMessage_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> aspectRatioConstraint() const { return aspectRatioConstraint_.lock(); }
    std::shared_ptr<platform::StackView> labelStackView() const { return labelStackView_.lock(); }

    // Title and message, the current count while the badge shows and the best streak while the
    // footer shows; blanks left out, joined by ", ". Read afresh each time.
    std::optional<std::string> accessibilityLabel() const override;
    void awakeFromNib() override;
    void layoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void configureNotStarted();
    void configureLost();
    void updateBestStreak();
    void showImage(std::int64_t value);
    void updateStackLabels();

    std::weak_ptr<platform::StackView> mainStackView_;
    std::weak_ptr<platform::StackView> fullFooterStackView_;
    std::weak_ptr<platform::StackView> footerContentStackView_;
    std::weak_ptr<platform::LayoutConstraint> stackViewBottomConstraint_;
    std::weak_ptr<platform::LayoutConstraint> imageContainerWidthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> footerImageWidthConstraint_;
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::View> numberLabelShadowView_;
    std::weak_ptr<PaddingLabel> numberLabel_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> descriptionLabel_;
    std::weak_ptr<platform::Label> maxStreakWeeksLabel_;
    std::weak_ptr<platform::Label> maxStreakInfoMessage_;
    std::weak_ptr<platform::LayoutConstraint> aspectRatioConstraint_;
    std::weak_ptr<platform::StackView> labelStackView_;

    std::string bestStreakAccessibilityString_;
    std::string currentStreakAccessibilityString_;
    std::shared_ptr<NUVWeeklyStreak> streak_;
    std::shared_ptr<NUVStreakLevel> streakLevel_;
    double trailingStackPadding_ = 20.0;
    std::optional<StreakImage> shownImage_;
};

}  // namespace zova
