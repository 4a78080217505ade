#pragma once
// A collection's table row ("collectionListCell"): the upper-cased type word, the title, the
// marker line (completed, required) and the thumbnail with its saved and completed markers and
// progress bar, beside the labels or above them at accessibility text sizes. The thumbnail comes
// from memory cache 2, then its file, then the fetcher; an answer for other content is dropped.
// Offers its actions controller's actions to assistive technologies. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/discover/ui/AssetSwipeableCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class CollectionImageView;
class NUVGuidedLearningMetaData;
class NUVGuidedLearningUserData;
enum class SwipeAction;

class CollectionListCell : public platform::ListCell, public AssetSwipeableCell {
public:
    static constexpr const char* LayoutName = "CollectionListCell";
    static constexpr const char* ReuseIdentifier = "collectionListCell";
    static constexpr std::size_t ImageCache = 2;

    explicit CollectionListCell(Style style = Style::Default, std::string reuseIdentifier = ReuseIdentifier);
    ~CollectionListCell() override;
    std::string_view className() const override { return "CollectionListCell"; }

    // Made and set up (the layout loads with the row as owner).
    static std::shared_ptr<CollectionListCell> make();
    static void registerLayout();
    static void registerIn(platform::ListView& list);

    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::Label> typeLabel() const { return typeLabel_.lock(); }
    std::shared_ptr<platform::Label> collectionTitle() const { return collectionTitle_.lock(); }
    std::shared_ptr<platform::Label> completionLabel() const { return completionLabel_.lock(); }
    std::shared_ptr<CollectionImageView> collectionImageView() const { return collectionImageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewWidthConstraint() const { return widthConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewHeightConstraint() const { return heightConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> completionLabelBaselineToImageConstraint() const { return baselineConstraint_; }

    const std::shared_ptr<NUVGuidedLearningUserData>& collection() const { return collection_; }
    std::int64_t guidedLearningID() const { return guidedLearningID_; }
    bool isSaved() const { return isSaved_; }
    std::optional<bool> isRequired;

    std::shared_ptr<AssetActionsController> actionsController() const override { return actionsController_; }
    void setActionsController(std::shared_ptr<AssetActionsController> controller) override;

    void setupView();
    void configure(const std::shared_ptr<NUVGuidedLearningUserData>& collection);
    void loadImageAndState();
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

    std::weak_ptr<platform::StackView> rootStackView_;
    std::weak_ptr<platform::Label> typeLabel_;
    std::weak_ptr<platform::Label> collectionTitle_;
    std::weak_ptr<platform::Label> completionLabel_;
    std::weak_ptr<CollectionImageView> collectionImageView_;
    std::weak_ptr<platform::LayoutConstraint> widthOutlet_;
    std::weak_ptr<platform::LayoutConstraint> heightOutlet_;
    std::weak_ptr<platform::LayoutConstraint> baselineOutlet_;
    // Kept here: the baseline tie is inactive at accessibility sizes and nothing else holds it.
    std::shared_ptr<platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> heightConstraint_;
    std::shared_ptr<platform::LayoutConstraint> baselineConstraint_;
    std::shared_ptr<platform::View> layoutContent_;
    std::shared_ptr<NUVGuidedLearningUserData> collection_;
    // The record's metadata from one configuration to the next: the context keeps records weakly, so
    // without a holder every read of the relationship goes back to the file. Dropped before each
    // configuration reads it, so that one reads what is stored.
    std::shared_ptr<NUVGuidedLearningMetaData> shownMeta_;
    std::int64_t guidedLearningID_ = 0;
    bool isSaved_ = false;
    std::shared_ptr<AssetActionsController> actionsController_;
};

}  // namespace zova
