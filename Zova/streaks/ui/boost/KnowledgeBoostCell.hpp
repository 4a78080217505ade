#pragma once
// The week's knowledge boost as a For You card (layout and reuse identifier "KnowledgeBoostCell"):
// the boost header, the streak ring with the boost streak count, the topic's title, how many of
// the boost's resources are still open (or the paused line once all have expired), and a Start or
// Resume capsule, or a chevron once done. configure reads the topic and the resources from the
// store each time. The whole card is one accessibility element, a button; the host handles the
// tap (the capsule has no action). Main thread only.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class KnowledgeBoostHeaderView;
class NUVBoost;
class NUVLearnAssetUserData;
class NUVStreakLevel;
class NUVWeeklyStreak;
class StreakProgressView;

class KnowledgeBoostCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "KnowledgeBoostCell";
    static constexpr const char* ReuseIdentifier = "KnowledgeBoostCell";
    static constexpr const char* PausedKey = "VST.KNOWLEDGEBOOST.STREAK.PAUSED";
    static constexpr const char* ResourceCountKey = "VST.KNOWLEDGEBOOST.RESOURCE.COUNT";
    static constexpr const char* ResourcesCountKey = "VST.KNOWLEDGEBOOST.RESOURCES.COUNT";
    static constexpr const char* StartKey = "VST.KNOWLEDGEBOOST.START.TEXT";
    static constexpr const char* ResumeKey = "VST.KNOWLEDGEBOOST.RESUME.TEXT";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
    static constexpr const char* NotStartedKey = "VST.PROGRESS.NOTSTARTED.TITLE";
    static constexpr const char* PercentKey = "VST.COLLECTION.PROGRESS.ACCESSIBILITYLABEL";
    // Body scaled, never below.
    static constexpr double ProgressViewWidth = 44;

    enum class State { paused, notStarted, inProgress, completed };

    KnowledgeBoostCell();
    explicit KnowledgeBoostCell(platform::Rect frame);
    std::string_view className() const override { return "KnowledgeBoostCell"; }

    static void registerLayout();
    static std::shared_ptr<KnowledgeBoostCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<StreakProgressView> progressView() const { return progressView_; }
    std::shared_ptr<KnowledgeBoostHeaderView> knowledgeBoostHeaderView() const { return knowledgeBoostHeaderView_.lock(); }
    std::shared_ptr<platform::StackView> fullStackView() const { return fullStackView_.lock(); }
    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_.lock(); }
    std::shared_ptr<platform::StackView> imageStackView() const { return imageStackView_.lock(); }
    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::Button> button() const { return button_.lock(); }
    std::shared_ptr<platform::ImageView> chevron() const { return chevron_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> progressViewWidthConstraint() const { return progressViewWidthConstraint_.lock(); }

    // The boost's completed share from the last configure (1 when paused).
    double progress() const { return progress_; }
    // From the last configure: the state, its status text and the capitalised button part.
    State state() const { return state_; }
    const std::string& statusText() const { return statusText_; }
    const std::string& buttonText() const { return buttonText_; }

    // The learner's resource records of the boost that have not expired, each once, in the
    // boost's order (a record without metadata last); none without resource ids.
    static std::vector<std::shared_ptr<NUVLearnAssetUserData>> openResources(const NUVBoost& boost);

    // Fills the card from the stored boost; `streak`, when lost, empties the ring of a boost with
    // open resources.
    void configure(const std::shared_ptr<NUVBoost>& boost, const std::shared_ptr<NUVStreakLevel>& level, bool animated,
                   const std::shared_ptr<NUVWeeklyStreak>& streak);
    // Stacks the main row for the text size and the width (nothing moves once completed).
    void adaptLayout();

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // The state and its texts as words.
    void describeInto(platform::DescribeNode& node) const override;

private:
    void applyMeasures();
    void setButtonTitle(const std::string& title);
    // Moves `view` from its stack into `to` at `index` (by value: it may be an element of the
    // stack it leaves).
    static void moveArranged(std::shared_ptr<platform::View> view, const std::shared_ptr<platform::StackView>& to, std::size_t index);

    // Owned once loaded; the rest stay weak.
    std::shared_ptr<StreakProgressView> progressView_;
    std::weak_ptr<StreakProgressView> progressOutlet_;
    std::weak_ptr<KnowledgeBoostHeaderView> knowledgeBoostHeaderView_;
    std::weak_ptr<platform::StackView> fullStackView_;
    std::weak_ptr<platform::StackView> mainStackView_;
    std::weak_ptr<platform::StackView> imageStackView_;
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> descriptionLabel_;
    std::weak_ptr<platform::Button> button_;
    std::weak_ptr<platform::ImageView> chevron_;
    std::weak_ptr<platform::LayoutConstraint> progressViewWidthConstraint_;
    double progress_ = 0;
    State state_ = State::paused;
    std::string statusText_;
    std::string buttonText_;
};

}  // namespace zova
