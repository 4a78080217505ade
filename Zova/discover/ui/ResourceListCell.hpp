#pragma once
// A resource's table row ("resourceListCell"): the title, the marker line (reading time,
// completed, required) and the thumbnail with its saved and completed markers, beside the labels
// or above them at accessibility text sizes; also a leaderboard's improve-my-rank entry, whose
// marker line gives the rank points. The thumbnail comes from memory cache 1, then its file, then
// the fetcher; an answer for other content is dropped. Offers its actions controller's actions to
// assistive technologies. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/discover/ui/AssetSwipeableCell.hpp"
#include "Zova/leaderboards/data/ImproveMyRankAsset.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class ResourceImageView;
class NUVLearnAssetMetaData;
class NUVLearnAssetUserData;
enum class SwipeAction;

class ResourceListCell : public platform::ListCell, public AssetSwipeableCell {
public:
    static constexpr const char* LayoutName = "ResourceListCell";
    static constexpr const char* ReuseIdentifier = "resourceListCell";
    static constexpr std::size_t ImageCache = 1;

    explicit ResourceListCell(Style style = Style::Default, std::string reuseIdentifier = ReuseIdentifier);
    ~ResourceListCell() override;
    std::string_view className() const override { return "ResourceListCell"; }

    // Made and set up (the layout loads with the row as owner).
    static std::shared_ptr<ResourceListCell> make();
    static void registerLayout();
    static void registerIn(platform::ListView& list);

    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::Label> typeLabel() const { return typeLabel_.lock(); }
    std::shared_ptr<platform::Label> resourceTitle() const { return resourceTitle_.lock(); }
    std::shared_ptr<platform::Label> readTimeLabel() const { return readTimeLabel_.lock(); }
    std::shared_ptr<ResourceImageView> resourceImageView() const { return resourceImageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> resourceImageViewWidthConstraint() const { return widthConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> resourceImageViewHeightConstraint() const { return heightConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> readTimeLabelBaselineToImageConstraint() const { return baselineConstraint_; }

    const std::shared_ptr<NUVLearnAssetUserData>& resource() const { return resource_; }
    const std::optional<ImproveMyRankAsset>& improveMyRankAsset() const { return improveMyRankAsset_; }
    std::int64_t assetID() const { return assetID_; }
    bool isSaved() const { return isSaved_; }
    std::optional<bool> isRequired;

    std::shared_ptr<AssetActionsController> actionsController() const override { return actionsController_; }
    void setActionsController(std::shared_ptr<AssetActionsController> controller) override;

    void setupView();
    void configure(const std::shared_ptr<NUVLearnAssetUserData>& resource);
    void configureForLeaderboard(const ImproveMyRankAsset& asset);
    void loadImageAndState();
    void loadLeaderboardImageAndState();
    void styleImageView(bool completed, bool saved);
    void adaptLayoutToContentSize();
    void updateAccessibilityActions();
    bool performAccessibilityAction(SwipeAction action);

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void updateMarkerLine();
    void loadThumbnail(std::int64_t kind, const std::optional<std::string>& url, bool completed,
                       std::shared_ptr<NUVLearnAssetUserData> captured, bool leaderboard);

    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::Label> typeLabel_;
    std::weak_ptr<platform::Label> resourceTitle_;
    std::weak_ptr<platform::Label> readTimeLabel_;
    std::weak_ptr<ResourceImageView> resourceImageView_;
    std::weak_ptr<platform::LayoutConstraint> widthOutlet_;
    std::weak_ptr<platform::LayoutConstraint> heightOutlet_;
    std::weak_ptr<platform::LayoutConstraint> baselineOutlet_;
    // Kept here: the baseline tie is inactive at accessibility sizes and nothing else holds it.
    std::shared_ptr<platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> heightConstraint_;
    std::shared_ptr<platform::LayoutConstraint> baselineConstraint_;
    std::shared_ptr<platform::View> layoutContent_;
    std::shared_ptr<NUVLearnAssetUserData> resource_;
    // The record's metadata from one configuration to the next: the context keeps records weakly, so
    // without a holder every read of the relationship goes back to the file. Dropped before each
    // configuration reads it, so that one reads what is stored.
    std::shared_ptr<NUVLearnAssetMetaData> shownMeta_;
    std::optional<ImproveMyRankAsset> improveMyRankAsset_;
    std::int64_t assetID_ = 0;
    bool isSaved_ = false;
    std::shared_ptr<AssetActionsController> actionsController_;
};

}  // namespace zova
