#pragma once
// One entry of a learning path (layout resource "LearningPathCell"): a resource, a collection, a
// course, or the first badge the entry's record names when the entry is shown as a badge. It shows
// the running number (or the milestone star), the kind, the title and the picture, and the entry's
// state: the key of the gating entry, the lock of an entry behind it (both stacks dimmed), the
// updated tag of a collection changed in the coming month, and the picture's saved, completed and
// progress marks. The learning path screen shows it in the `LearningPath` style with a number; For
// You in the `ForYou` style without one.
//
// The caller sets the number label's text, `cellType`, `shouldHideNumberLabel`, `isLastItem`, the
// separator's inset and whether it is hidden; `configure` does the rest. Pictures come from the
// in-memory cache, the file or the image fetcher; a download lands only while the cell still shows
// the item it was asked for (assets and courses by asset id, collections by collection id, badges
// by badge id). A record of the wrong kind for its entry leaves the kind's views as they were. Main
// thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
class View;
}  // namespace platform

namespace zova {

class CollectionImageView;
class NUVAchievementBadgeUserData;
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;
class ResourceImageView;
class ZOVAEntity;

class LearningPathCell : public platform::GridCell {
public:
    enum class CellType { ForYou = 0, LearningPath = 1 };

    static constexpr const char* LayoutName = "LearningPathCell";
    // The learning path screen's identifier; For You dequeues under the layout's name.
    static constexpr const char* ReuseIdentifier = "learningPathCellReuseIdentifier";

    static constexpr const char* UpdatedTitleKey = "VST.UPDATED.TITLE";
    static constexpr const char* KeyTitleKey = "VST.LEARNINGPATH.KEY.TITLE";
    static constexpr const char* LockedTitleKey = "VST.LEARNINGPATH.LOCKED.TITLE";
    static constexpr const char* MilestoneTitleKey = "VST.LEARNINGPATH.MILESTONE.TITLE";
    static constexpr const char* DimmedTitleKey = "VST.LEARNINGPATH.DIMMED.TITLE";
    static constexpr const char* CourseTitleKey = "NUV.EVENTS.COURSE.TITLE";
    static constexpr const char* CollectionTitleKey = "VST.COLLECTION.TITLE";
    static constexpr const char* BadgeTitleKey = "VST.BADGE.TITLE";
    static constexpr const char* CompletedTitleKey = "VST.ACCESSIBILITY.COMPLETED.TITLE";
    static constexpr const char* SavedTitleKey = "VST.SAVED.TITLE";

    // The key lies on its side.
    static constexpr double KeyRotation = 4.71238898038469;
    static constexpr double LockedAlpha = 0.6;
    // Days ahead within which a collection's change shows the updated tag.
    static constexpr int UpdatedWithinDays = 30;
    // The picture column's width beside the texts and above them.
    static constexpr double ImageWidth = 80;
    static constexpr double AccessibilityImageWidth = 120;

    // The in-memory cache slots of the three kinds of picture.
    static constexpr std::size_t ResourceImageCache = 1;
    static constexpr std::size_t CollectionImageCache = 2;
    static constexpr std::size_t BadgeImageCache = 3;

    LearningPathCell();
    explicit LearningPathCell(platform::Rect frame);
    ~LearningPathCell() override;
    std::string_view className() const override { return "LearningPathCell"; }

    static void registerLayout();
    // A fresh cell from the layout resource (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<LearningPathCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // Fills the cell from the entry (kept).
    void configure(const std::shared_ptr<ZOVAEntity>& entry);

    // Set by the caller around configure.
    CellType cellType = CellType::LearningPath;
    bool shouldHideNumberLabel = false;
    bool isLastItem = false;

    // What the last configuration left.
    const std::shared_ptr<ZOVAEntity>& entity() const { return entity_; }
    const std::shared_ptr<NUVGuidedLearningUserData>& collection() const { return collection_; }
    const std::shared_ptr<NUVLearnAssetUserData>& resource() const { return resource_; }
    std::int64_t guidedLearningID() const { return guidedLearningID_; }
    std::int64_t assetID() const { return assetID_; }
    // The badge shown: what a late badge picture is checked against.
    std::int64_t badgeID() const { return badgeID_; }
    bool isSaved() const { return isSaved_; }
    bool isLocked() const { return isLocked_; }

    // The steps configure runs, public for the screens that restyle a shown cell.
    void updateAppearance();
    void adaptToContentSize();
    void updateMilestone();
    void updateLockState(const ZOVAEntity& entry);
    void updateDimming();
    void updateUpdatedStatus(const NUVGuidedLearningUserData& collection);

    // The pictures of the stored resource and collection (nothing without one), and the resource
    // picture's look and marks.
    void loadResourceImage();
    void loadCollectionImage();
    void styleResourceImage(bool completed, bool saved);

    std::shared_ptr<platform::StackView> primaryStackView() const { return primaryStackView_.lock(); }
    std::shared_ptr<platform::StackView> secondaryStackView() const { return secondaryStackView_.lock(); }
    std::shared_ptr<platform::Label> numberLabel() const { return numberLabel_.lock(); }
    std::shared_ptr<platform::Label> typeLabel() const { return typeLabel_.lock(); }
    std::shared_ptr<platform::Label> learningPathTitle() const { return learningPathTitle_.lock(); }
    std::shared_ptr<CollectionImageView> collectionImageView() const { return collectionImageView_.lock(); }
    std::shared_ptr<platform::View> separatorLine() const { return separatorLine_.lock(); }
    std::shared_ptr<platform::Button> updatedStatusButton() const { return updatedStatusButton_.lock(); }
    std::shared_ptr<platform::ImageView> keyImageView() const { return keyImageView_.lock(); }
    std::shared_ptr<platform::ImageView> lockImageView() const { return lockImageView_.lock(); }
    std::shared_ptr<ResourceImageView> resourceImageView() const { return resourceImageView_.lock(); }
    std::shared_ptr<platform::View> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> imageViewWidthConstraint() const { return imageViewWidthConstraint_.lock(); }
    std::shared_ptr<platform::StackView> eyebrowLabelStackView() const { return eyebrowLabelStackView_.lock(); }
    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> lockHeightConstraint() const { return lockHeightConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> lockWidthConstraint() const { return lockWidthConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> keyHeightConstraint() const { return keyHeightConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> keyWidthConstraint() const { return keyWidthConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> separatorLeadingConstraint() const { return separatorLeadingConstraint_.lock(); }
    std::shared_ptr<platform::ImageView> badgeImageView() const { return badgeImageView_.lock(); }
    std::shared_ptr<platform::View> numberLabelSpacer() const { return numberLabelSpacer_.lock(); }
    std::shared_ptr<platform::StackView> primaryTitleStackView() const { return primaryTitleStackView_.lock(); }

    // Number (while shown), title, kind, key, lock, progress, updated, completed, saved, dimmed:
    // the parts there and not blank, joined by ", ".
    std::optional<std::string> accessibilityLabel() const override;
    // The title, the number's spoken label and the number without its leading zeros.
    std::vector<std::string> accessibilityUserInputLabels() const override;

    void awakeFromNib() override;
    void layoutSubviews() override;
    void prepareForReuse() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void configureResource(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    void configureCollection(const std::shared_ptr<NUVGuidedLearningUserData>& collection);
    void configureBadge(const std::shared_ptr<NUVAchievementBadgeUserData>& badge);
    void loadBadgeImage(const NUVAchievementBadgeUserData& badge);
    void setMarks();
    void resourceImageFetched(std::int64_t fetchedID, std::shared_ptr<platform::Image> image);
    void collectionImageFetched(std::int64_t fetchedID, std::shared_ptr<platform::Image> image);
    void badgeImageFetched(std::int64_t shownBadge, std::shared_ptr<platform::Image> image);
    std::weak_ptr<LearningPathCell> weakSelf();

    std::weak_ptr<platform::StackView> primaryStackView_;
    std::weak_ptr<platform::StackView> secondaryStackView_;
    std::weak_ptr<platform::Label> numberLabel_;
    std::weak_ptr<platform::Label> typeLabel_;
    std::weak_ptr<platform::Label> learningPathTitle_;
    std::weak_ptr<CollectionImageView> collectionImageView_;
    std::weak_ptr<platform::View> separatorLine_;
    std::weak_ptr<platform::Button> updatedStatusButton_;
    std::weak_ptr<platform::ImageView> keyImageView_;
    std::weak_ptr<platform::ImageView> lockImageView_;
    std::weak_ptr<ResourceImageView> resourceImageView_;
    std::weak_ptr<platform::View> imageView_;
    std::weak_ptr<platform::LayoutConstraint> imageViewWidthConstraint_;
    std::weak_ptr<platform::StackView> eyebrowLabelStackView_;
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::LayoutConstraint> lockHeightConstraint_;
    std::weak_ptr<platform::LayoutConstraint> lockWidthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> keyHeightConstraint_;
    std::weak_ptr<platform::LayoutConstraint> keyWidthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> marksWidthConstraint_;
    std::weak_ptr<platform::LayoutConstraint> separatorLeadingConstraint_;
    std::weak_ptr<platform::ImageView> badgeImageView_;
    std::weak_ptr<platform::View> numberLabelSpacer_;
    std::weak_ptr<platform::StackView> primaryTitleStackView_;

    std::shared_ptr<NUVGuidedLearningUserData> collection_;
    std::shared_ptr<NUVLearnAssetUserData> resource_;
    std::shared_ptr<ZOVAEntity> entity_;
    std::int64_t guidedLearningID_ = 0;
    bool isSaved_ = false;
    std::int64_t assetID_ = 0;
    std::int64_t badgeID_ = 0;
    bool isLocked_ = false;
};

}  // namespace zova
