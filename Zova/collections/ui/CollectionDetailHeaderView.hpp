#pragma once
// The table header of the collection screen (layout file "CollectionDetailHeaderView"): the cover
// with its saved and completed marks, the title, the description cut after 3 lines (5 in regular
// width) ending in a "... More" link, then either the required and completed counts with a
// progress bar (a collection, a sublevel) or a due-soon / new pill with the due date (a task).
// The screen sets exactly one of collection, task or sublevel, then the counts, then the progress.
// Any link tapped in the description calls showDescriptionBlock; no link is opened. Outlets are
// held weakly, as the layout made them. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {
class Button;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class CollectionImageView;
class CollectionSection;
class GradientProgressView;
class MMMAttributedLabel;
class NUVGuidedLearningUserData;
class NUVProgramSublevel;
class NUVProgramTask;

class CollectionDetailHeaderView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "CollectionDetailHeaderView";
    static constexpr const char* DueSoonKey = "VST.PROGRAMS.TASKS.DUESOON.TITLE";
    static constexpr const char* NewKey = "VST.PROGRAMS.TASKS.NEW.TITLE";
    static constexpr const char* DueSoonColorName = "Purply";
    static constexpr const char* NewColorName = "Azul";
    static constexpr const char* RequiredKey = "VST.REQUIRED.TITLE";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
    static constexpr const char* RequiredAccessibilityKey = "VST.REQUIRED.ACCESSIBILITY";
    static constexpr const char* CompletedAccessibilityKey = "VST.PROGRESS.COMPLETED.ACCESSIBILITY";
    static constexpr const char* ProgressAccessibilityKey = "VST.COLLECTION.PROGRESS.ACCESSIBILITYLABEL";
    static constexpr const char* MoreKey = "VST.MORE.BUTTON.TITLE";
    // The truncation token's link target: never opened, never read.
    static constexpr const char* MoreLinkTarget = "zova-header://more";
    static constexpr int CompactDescriptionLines = 3;
    static constexpr int RegularDescriptionLines = 5;

    CollectionDetailHeaderView();
    explicit CollectionDetailHeaderView(platform::Rect frame);
    ~CollectionDetailHeaderView() override;
    std::string_view className() const override { return "CollectionDetailHeaderView"; }

    static void registerLayout();
    // A fresh header from the layout (registered on first use); awake, nothing set yet.
    static std::shared_ptr<CollectionDetailHeaderView> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    // Outlets.
    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_.lock(); }
    std::shared_ptr<CollectionImageView> collectionImageView() const { return collectionImageView_.lock(); }
    std::shared_ptr<platform::View> collectionImageShadowView() const { return collectionImageShadowView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewLeadingConstraint() const { return collectionImageViewLeadingConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> collectionImageViewTrailingConstraint() const { return collectionImageViewTrailingConstraint_.lock(); }
    std::shared_ptr<platform::Label> collectionTitleLabel() const { return collectionTitleLabel_.lock(); }
    std::shared_ptr<MMMAttributedLabel> collectionDescription() const { return collectionDescription_.lock(); }
    // The screen sets this constraint; the header never touches either.
    std::shared_ptr<platform::LayoutConstraint> blankSectionHeaderHidingViewHeightConstraint() const {
        return blankSectionHeaderHidingViewHeightConstraint_.lock();
    }
    std::shared_ptr<platform::View> blankSectionHeaderHidingView() const { return blankSectionHeaderHidingView_.lock(); }
    std::shared_ptr<platform::StackView> levelStackView() const { return levelStackView_.lock(); }
    std::shared_ptr<platform::Button> levelButton() const { return levelButton_.lock(); }
    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<platform::View> levelStackSpacerView() const { return levelStackSpacerView_.lock(); }
    std::shared_ptr<platform::View> levelStackTrailingSpacerView() const { return levelStackTrailingSpacerView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> levelStackViewWidthConstraint() const { return levelStackViewWidthConstraint_.lock(); }
    // Held strongly; set by the layout and never changed at run time.
    const std::shared_ptr<platform::LayoutConstraint>& viewTopConstraintToDescriptionLabel() const {
        return viewTopConstraintToDescriptionLabel_;
    }
    std::shared_ptr<platform::StackView> collectionProgressStackView() const { return collectionProgressStackView_.lock(); }
    std::shared_ptr<platform::Label> requiredLabel() const { return requiredLabel_.lock(); }
    std::shared_ptr<platform::Label> completedLabel() const { return completedLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> separatorTrailingConstraint() const { return separatorTrailingConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> separatorLeadingConstraint() const { return separatorLeadingConstraint_.lock(); }
    std::shared_ptr<platform::StackView> sectionBarStackView() const { return sectionBarStackView_.lock(); }
    std::shared_ptr<platform::StackView> requiredStackView() const { return requiredStackView_.lock(); }
    std::shared_ptr<platform::StackView> completedStackView() const { return completedStackView_.lock(); }
    std::shared_ptr<GradientProgressView> gradientProgressView() const { return gradientProgressView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> gradientProgressViewHeightConstraint() const {
        return gradientProgressViewHeightConstraint_.lock();
    }

    // What the header shows; setting one fills the header for that kind.
    const std::shared_ptr<NUVGuidedLearningUserData>& collection() const { return collection_; }
    void setCollection(std::shared_ptr<NUVGuidedLearningUserData> collection);
    const std::shared_ptr<NUVProgramTask>& task() const { return task_; }
    void setTask(std::shared_ptr<NUVProgramTask> task);
    const std::shared_ptr<NUVProgramSublevel>& sublevel() const { return sublevel_; }
    void setSublevel(std::shared_ptr<NUVProgramSublevel> sublevel);

    // Called on any link tap in the description (the "... More" token or a link in the text).
    std::function<void()> showDescriptionBlock;

    // The required and completed totals of the sections (0 and 0 for none).
    void updateRequirementCounts(const std::vector<std::shared_ptr<CollectionSection>>& sections);
    // The bar's fraction; a finite fraction of at least 0 also sets the spoken percentage.
    void setProgress(double fraction);

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void layoutSubviews() override;
    // Lays itself out first: a header just loaded (or just given a new record) measures nothing
    // before its first layout pass.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void updateLayout();
    void configureDescriptionLabel();
    void setDescriptionText(const std::string& text);
    void configureSeparators();
    void loadCollectionImage();
    void loadProgramImage(std::int64_t imageKind, std::optional<std::int64_t> recommendationID,
                          std::optional<std::string> url);
    void showStatusBadge(const std::string& title, const std::string& colourName);
    void handleDescriptionLink();

    std::weak_ptr<platform::StackView> mainStackView_;
    std::weak_ptr<CollectionImageView> collectionImageView_;
    std::weak_ptr<platform::View> collectionImageShadowView_;
    std::weak_ptr<platform::LayoutConstraint> collectionImageViewLeadingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> collectionImageViewTrailingConstraint_;
    std::weak_ptr<platform::Label> collectionTitleLabel_;
    std::weak_ptr<MMMAttributedLabel> collectionDescription_;
    std::weak_ptr<platform::LayoutConstraint> blankSectionHeaderHidingViewHeightConstraint_;
    std::weak_ptr<platform::View> blankSectionHeaderHidingView_;
    std::weak_ptr<platform::StackView> levelStackView_;
    std::weak_ptr<platform::Button> levelButton_;
    std::weak_ptr<platform::Label> dateLabel_;
    std::weak_ptr<platform::View> levelStackSpacerView_;
    std::weak_ptr<platform::View> levelStackTrailingSpacerView_;
    std::weak_ptr<platform::LayoutConstraint> levelStackViewWidthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> levelStackViewWidthConstraintKept_;
    std::weak_ptr<platform::LayoutConstraint> viewTopConstraintToDescriptionLabelSlot_;
    std::shared_ptr<platform::LayoutConstraint> viewTopConstraintToDescriptionLabel_;
    std::weak_ptr<platform::StackView> collectionProgressStackView_;
    std::weak_ptr<platform::Label> requiredLabel_;
    std::weak_ptr<platform::Label> completedLabel_;
    std::weak_ptr<platform::LayoutConstraint> separatorTrailingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> separatorLeadingConstraint_;
    std::weak_ptr<platform::StackView> sectionBarStackView_;
    std::weak_ptr<platform::StackView> requiredStackView_;
    std::weak_ptr<platform::StackView> completedStackView_;
    std::weak_ptr<GradientProgressView> gradientProgressView_;
    std::weak_ptr<platform::LayoutConstraint> gradientProgressViewHeightConstraint_;

    std::shared_ptr<NUVGuidedLearningUserData> collection_;
    std::shared_ptr<NUVProgramTask> task_;
    std::shared_ptr<NUVProgramSublevel> sublevel_;
    bool awake_ = false;
    // The bar's gradient is drawn at the bar's size of the moment: redrawn when that changes.
    double gradientDrawnWidth_ = 0;
};

}  // namespace zova
