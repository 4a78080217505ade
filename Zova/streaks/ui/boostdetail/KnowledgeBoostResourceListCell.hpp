#pragma once
// One resource row of the boost detail (layout and reuse identifier
// "KnowledgeBoostResourceListCell"): the title, the read-time line (minutes and completed, joined
// by a bullet) and the thumbnail with its completed and saved marks, beside the texts or above
// them at accessibility text sizes. The thumbnail comes from memory cache 1 or its file, else
// from the fetcher; the border and the marks only come with a picture, and a picture arriving
// for content the row no longer shows is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class AssetActionsController;
class NUVLearnAssetMetaData;
class NUVLearnAssetUserData;
class ResourceImageView;

class KnowledgeBoostResourceListCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "KnowledgeBoostResourceListCell";
    static constexpr const char* ReuseIdentifier = "KnowledgeBoostResourceListCell";
    static constexpr std::size_t ImageCache = 1;
    // The title's lines beside the picture; stacked under it (accessibility sizes) all of it.
    static constexpr int CompactTitleLines = 3;

    KnowledgeBoostResourceListCell();
    explicit KnowledgeBoostResourceListCell(platform::Rect frame);
    ~KnowledgeBoostResourceListCell() override;
    std::string_view className() const override { return "KnowledgeBoostResourceListCell"; }

    static void registerLayout();
    static std::shared_ptr<KnowledgeBoostResourceListCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::Label> resourceTitle() const { return resourceTitle_.lock(); }
    std::shared_ptr<platform::Label> readTimeLabel() const { return readTimeLabel_.lock(); }
    std::shared_ptr<ResourceImageView> resourceImageView() const { return resourceImageView_.lock(); }
    std::shared_ptr<platform::Label> typeLabel() const { return typeLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> resourceImageViewWidthConstraint() const { return widthConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> resourceImageViewHeightConstraint() const { return heightConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> readTimeLabelBaselineToImageConstraint() const { return baselineConstraint_; }

    const std::shared_ptr<NUVLearnAssetUserData>& resource() const { return resource_; }
    // Never set here: the row offers no actions of its own.
    std::shared_ptr<AssetActionsController> actionsController;
    std::int64_t assetID = 0;
    bool isResourceSaved = false;

    void configure(const std::shared_ptr<NUVLearnAssetUserData>& resource);
    // The saved state, then the picture: stored, fetched, or none.
    void loadImage();
    void styleImage(bool completed, bool saved);
    // Vertical with a 120-point thumbnail first at accessibility sizes, else horizontal with an
    // 80-point thumbnail last; then the picture again.
    void adaptLayout();

    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void awakeFromNib() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The constraints' height, at least 120 points.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // title, the read-time line, and "saved", "completed", "image" for what the thumbnail shows.
    void describeInto(platform::DescribeNode& node) const override;

private:
    void showImage(const std::shared_ptr<platform::Image>& image, bool completed);

    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::Label> resourceTitle_;
    std::weak_ptr<platform::Label> readTimeLabel_;
    std::weak_ptr<ResourceImageView> resourceImageView_;
    std::weak_ptr<platform::Label> typeLabel_;
    std::weak_ptr<platform::LayoutConstraint> widthOutlet_;
    std::weak_ptr<platform::LayoutConstraint> heightOutlet_;
    std::weak_ptr<platform::LayoutConstraint> baselineOutlet_;
    // Kept here: the baseline tie is inactive at accessibility sizes and nothing else holds it.
    std::shared_ptr<platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> heightConstraint_;
    std::shared_ptr<platform::LayoutConstraint> baselineConstraint_;
    std::shared_ptr<NUVLearnAssetUserData> resource_;
    // The context keeps records weakly: the shown metadata stays with the row.
    std::shared_ptr<NUVLearnAssetMetaData> shownMeta_;
};

}  // namespace zova
