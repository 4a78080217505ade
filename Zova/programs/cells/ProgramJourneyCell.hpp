#pragma once
// One level of a program's journey (layout file and reuse identifier "ProgramJourneyCell"): the
// level's picture, or a grey lock tile while the level is not reached, its title and journey
// message, and a short vertical gradient bar whose first colour sits between the light and dark
// blue at the level's fraction of the journey. The owner sets the fraction, the bar's progress and
// whether the bar (or the spacer in its place) shows. A reused cell keeps its old picture until
// the new level's one is found; a picture that lands after the cell moved on is dropped. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class GradientProgressView;
class NUVProgramLevel;

class ProgramJourneyCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramJourneyCell";
    static constexpr const char* ReuseIdentifier = "ProgramJourneyCell";
    static constexpr const char* AccessibilityFormatKey = "VST.LEVELCOMPLETIONTOWARDS.ACCESSIBILITY";
    // Caption-1 scaled.
    static constexpr double BarThickness = 10;
    static constexpr double CornerRadius = 4;
    // The in-memory cache of the level pictures.
    static constexpr std::size_t LevelImageCache = 6;

    ProgramJourneyCell();
    explicit ProgramJourneyCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramJourneyCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramJourneyCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> journeyImageView() const { return journeyImageView_.lock(); }
    std::shared_ptr<platform::ImageView> levelImageView() const { return levelImageView_.lock(); }
    std::shared_ptr<platform::View> imageViewHolder() const { return imageViewHolder_.lock(); }
    std::shared_ptr<platform::StackView> imageStackView() const { return imageStackView_.lock(); }
    std::shared_ptr<platform::StackView> textStackView() const { return textStackView_.lock(); }
    std::shared_ptr<platform::StackView> wholeStackView() const { return wholeStackView_.lock(); }
    std::shared_ptr<platform::View> progressViewHolder() const { return progressViewHolder_.lock(); }
    std::shared_ptr<GradientProgressView> gradientProgressView() const { return gradientProgressView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> progressViewHeightConstraint() const { return progressViewHeightConstraint_.lock(); }
    std::shared_ptr<platform::View> imageStackViewSpacer() const { return imageStackViewSpacer_.lock(); }

    const platform::Color& secondColor() const { return secondColor_; }
    void setSecondColor(const platform::Color& colour);
    double percentage() const { return percentage_; }
    // Recolours the bar's first colour at this fraction between the light and the dark blue.
    void setPercentage(double percentage);

    void configureWithLevel(const std::shared_ptr<NUVProgramLevel>& level, bool locked);

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The content's own fitting size, so a list can size the cell by its texts.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    struct WantedPicture {
        std::int64_t kind = 0;
        std::int64_t id = 0;
        bool operator==(const WantedPicture&) const = default;
    };
    void applyBarThickness();
    void applyBarColours();
    void loadLevelImage(const NUVProgramLevel& level);

    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> subtitleLabel_;
    std::weak_ptr<platform::ImageView> journeyImageView_;
    std::weak_ptr<platform::ImageView> levelImageView_;
    std::weak_ptr<platform::View> imageViewHolder_;
    std::weak_ptr<platform::StackView> imageStackView_;
    std::weak_ptr<platform::StackView> textStackView_;
    std::weak_ptr<platform::StackView> wholeStackView_;
    std::weak_ptr<platform::View> progressViewHolder_;
    std::weak_ptr<GradientProgressView> gradientProgressView_;
    std::weak_ptr<platform::LayoutConstraint> progressViewHeightConstraint_;
    std::weak_ptr<platform::View> imageStackViewSpacer_;

    platform::Color secondColor_;
    double percentage_ = 0;
    bool awake_ = false;
    // The level picture the cell waits for; none while locked.
    std::optional<WantedPicture> wanted_;
};

}  // namespace zova
