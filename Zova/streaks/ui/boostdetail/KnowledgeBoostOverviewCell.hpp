#pragma once
// The boost detail's overview (layout and reuse identifier "KnowledgeBoostOverviewCell"): the
// boost header with the week's dates over the detailed streak ring, whose text counts the
// completed resources. The ring is filled once the learner's streak level has been read; without
// a level answer it keeps what the layout holds. One accessibility element read as the header's
// texts, the count and the progress status. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class LayoutConstraint;
}

namespace zova {

class KnowledgeBoostHeaderView;
class NUVBoost;
class NUVStreakLevel;
class StreakProgressView;

class KnowledgeBoostOverviewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "KnowledgeBoostOverviewCell";
    static constexpr const char* ReuseIdentifier = "KnowledgeBoostOverviewCell";
    static constexpr const char* CompletedCountKey = "VST.BOOST.COMPLETED.TEXT";
    static constexpr const char* NotStartedKey = "VST.PROGRESS.NOTSTARTED.TITLE";
    static constexpr const char* CompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
    static constexpr const char* PercentKey = "VST.COLLECTION.PROGRESS.ACCESSIBILITYLABEL";
    // Body scaled, never below.
    static constexpr double ProgressViewWidth = 100;

    KnowledgeBoostOverviewCell();
    explicit KnowledgeBoostOverviewCell(platform::Rect frame);
    std::string_view className() const override { return "KnowledgeBoostOverviewCell"; }

    static void registerLayout();
    static std::shared_ptr<KnowledgeBoostOverviewCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<KnowledgeBoostHeaderView> knowledgeBoostHeaderView() const { return knowledgeBoostHeaderView_.lock(); }
    std::shared_ptr<StreakProgressView> progressView() const { return progressView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> progressViewWidthConstraint() const { return progressViewWidthConstraint_.lock(); }

    // The completed share (0 when no unexpired resource is left) and its count text.
    double boostProgress = 0;
    std::string boostProgressText;

    // Counts the boost's unexpired resources, then fills the ring and the header once the
    // learner's streak level is read.
    void configure(const std::shared_ptr<NUVBoost>& boost);
    // The level answer (none: level 0): the ring in its detailed form with the last configured
    // boost's count, animated to the share, and the week's dates.
    void applyStreakLevel(const std::shared_ptr<NUVStreakLevel>& level);
    // "Not started", "Completed" or the rounded percentage of boostProgress.
    std::string progressStatusText() const;

    std::optional<std::string> accessibilityLabel() const override;
    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // "completed: 1 of 3", "progress=0.33".
    void describeInto(platform::DescribeNode& node) const override;

    // How far the ring's progress text reaches below the ring (0 when it lies inside).
    double progressTextOverhang() const;

private:
    void updateProgressViewWidth();

    std::weak_ptr<KnowledgeBoostHeaderView> knowledgeBoostHeaderView_;
    std::weak_ptr<StreakProgressView> progressView_;
    std::weak_ptr<platform::LayoutConstraint> progressViewWidthConstraint_;
    std::int64_t boostCount_ = 0;
};

}  // namespace zova
