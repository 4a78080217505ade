#pragma once
// A badge of the learner as a tile of the badge lists (layout file and reuse identifier
// "AchievementBadgesCell"): the badge picture from the fetcher's file (grey while not earned, the
// small placeholder when there is none), the title and the date it was earned. This is its least
// form: the count label's shape rules and the badge download come later in this class. The badge
// image cache is shared by all badge cells; the logout empties it. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Cache.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class NUVAchievementBadgeUserData;

class AchievementBadgesCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "AchievementBadgesCell";
    static constexpr const char* ReuseIdentifier = "AchievementBadgesCell";

    AchievementBadgesCell();
    explicit AchievementBadgesCell(platform::Rect frame);
    std::string_view className() const override { return "AchievementBadgesCell"; }

    static void registerLayout();
    // A fresh tile from the layout file; none when it is not registered.
    static std::shared_ptr<AchievementBadgesCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::StackView> primaryStackView() const { return primaryStackView_.lock(); }
    std::shared_ptr<platform::StackView> labelStackView() const { return labelStackView_.lock(); }
    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::Label> badgeTitle() const { return badgeTitle_.lock(); }
    std::shared_ptr<platform::Label> badgeEarnedDate() const { return badgeEarnedDate_.lock(); }
    std::shared_ptr<platform::Label> badgeCountLabel() const { return badgeCountLabel_.lock(); }
    std::shared_ptr<platform::ImageView> badgeImageView() const { return badgeImageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> aspectRatioConstraint() const { return aspectRatioConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> titleLabelStackViewHeightConstraint() const {
        return titleLabelStackViewHeightConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> badgeImageViewWidthConstraint() const { return badgeImageViewWidthConstraint_.lock(); }
    std::int64_t assetID() const { return assetID_; }
    std::shared_ptr<NUVAchievementBadgeUserData> badge() const { return badge_.lock(); }

    void configure(const std::shared_ptr<NUVAchievementBadgeUserData>& badge);
    // Title lines and picture width by text size.
    void updateLayoutForTextSize();

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

    // The badge images by image path, shared by every badge cell.
    static platform::Cache& imageCache();
    // Empties the shared badge image cache.
    static void clearImageCache();

private:
    std::weak_ptr<platform::StackView> primaryStackView_;
    std::weak_ptr<platform::StackView> labelStackView_;
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::Label> badgeTitle_;
    std::weak_ptr<platform::Label> badgeEarnedDate_;
    std::weak_ptr<platform::Label> badgeCountLabel_;
    std::weak_ptr<platform::ImageView> badgeImageView_;
    std::weak_ptr<platform::LayoutConstraint> aspectRatioConstraint_;
    std::weak_ptr<platform::LayoutConstraint> titleLabelStackViewHeightConstraint_;
    std::weak_ptr<platform::LayoutConstraint> badgeImageViewWidthConstraint_;
    std::int64_t assetID_ = 0;
    std::weak_ptr<NUVAchievementBadgeUserData> badge_;
};

}  // namespace zova
