#pragma once
// A saved short video as a list row ("ZovaPlusAssetListCell", layout of the same name): the
// title, the time line (duration and completion) and the picture with its completed, viewed and
// saved marks; beside the labels, or above them at accessibility text sizes. The picture is image
// kind 23, one stored file for both appearances (the dark address only decides what is fetched);
// an answer for another video is dropped. The list that shows the row hands it the actions
// controller, whose actions the row offers to assistive technologies. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/discover/ui/AssetSwipeableCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class ListView;
class StackView;
}  // namespace platform

namespace zova {

class AssetActionsController;
class NUVZovaPlusAsset;
class ResourceImageView;
enum class SwipeAction;

class ZovaPlusAssetListCell : public platform::ListCell, public AssetSwipeableCell {
public:
    static constexpr const char* LayoutName = "ZovaPlusAssetListCell";
    static constexpr const char* ReuseIdentifier = "ZovaPlusAssetListCell";
    // The row's picture in the image fetcher's table (not the thumbnail's still).
    static constexpr std::int64_t ImageType = 23;
    static constexpr std::size_t ImageCache = 6;

    explicit ZovaPlusAssetListCell(Style style = Style::Default, std::string reuseIdentifier = ReuseIdentifier);
    ~ZovaPlusAssetListCell() override;
    std::string_view className() const override { return "ZovaPlusAssetListCell"; }

    // Made and set up (the layout loads with the row as owner).
    static std::shared_ptr<ZovaPlusAssetListCell> make();
    static void registerLayout();
    static void registerIn(platform::ListView& list);

    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::Label> zovaPlusAssetTitle() const { return zovaPlusAssetTitle_.lock(); }
    std::shared_ptr<platform::Label> readTimeLabel() const { return readTimeLabel_.lock(); }
    std::shared_ptr<platform::Label> typeLabel() const { return typeLabel_.lock(); }
    std::shared_ptr<ResourceImageView> zovaPlusAssetImageView() const { return zovaPlusAssetImageView_.lock(); }
    const std::shared_ptr<platform::LayoutConstraint>& zovaPlusAssetImageViewWidthConstraint() const { return widthConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& zovaPlusAssetImageViewHeightConstraint() const { return heightConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& readTimeLabelBaselineToImageConstraint() const { return baselineConstraint_; }

    const std::shared_ptr<NUVZovaPlusAsset>& zovaPlusAsset() const { return zovaPlusAsset_; }
    std::int64_t assetID() const { return assetID_; }
    // Whether the learner has saved the shown video, as the store said at the last image load.
    bool isSaved() const { return isSaved_; }

    std::shared_ptr<AssetActionsController> actionsController() const override { return actionsController_; }
    // Rebuilds the offered actions.
    void setActionsController(std::shared_ptr<AssetActionsController> controller) override;

    // Loads the layout into the content view, hides the type and lays out for the text size.
    void commonInit();
    void configure(const std::shared_ptr<NUVZovaPlusAsset>& asset);
    // The saved state from the store and the picture (memory, file, then the fetcher).
    void loadImage();
    void styleImage(bool completed, bool saved);
    void updateLayoutForTextSize();
    // One accessibility action per content action of the controller; nothing without one.
    void configureAccessibility();
    bool performAccessibilityAction(SwipeAction action);

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // Never lower than 120 points.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::Label> zovaPlusAssetTitle_;
    std::weak_ptr<platform::Label> readTimeLabel_;
    std::weak_ptr<platform::Label> typeLabel_;
    std::weak_ptr<ResourceImageView> zovaPlusAssetImageView_;
    std::weak_ptr<platform::LayoutConstraint> widthOutlet_;
    std::weak_ptr<platform::LayoutConstraint> heightOutlet_;
    std::weak_ptr<platform::LayoutConstraint> baselineOutlet_;
    // Kept here: the baseline tie is inactive at accessibility sizes and nothing else holds it.
    std::shared_ptr<platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> heightConstraint_;
    std::shared_ptr<platform::LayoutConstraint> baselineConstraint_;
    std::shared_ptr<platform::View> layoutContent_;
    std::shared_ptr<NUVZovaPlusAsset> zovaPlusAsset_;
    std::int64_t assetID_ = 0;
    bool isSaved_ = false;
    std::shared_ptr<AssetActionsController> actionsController_;
};

}  // namespace zova
