#pragma once
// One row of a program's history timeline (layout file "ProgramHistoryTableViewCell", registered by
// the history lists under a task and a badge reuse identifier): the date, a bar with an ornament
// (a circle for tasks, filled when done; a star for badges) and either the task title with a MISSED
// badge or the badge's picture and title on its own colours. The bar's ends follow the row's place
// in its section so a section's rows draw one line. The layout file holds two strong lists of
// constraints, one per text-size layout, switched by size class and text size. A late badge
// picture for a badge the row no longer shows is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/resources/OutletListHolder.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class ListView;
class StackView;
class View;
}  // namespace platform

namespace zova {

class NUVAchievementBadgeUserData;
class NUVProgramHistory;
class StatusLabel;
struct HistoryItem;

class ProgramHistoryTableViewCell : public platform::ListCell, public platform::OutletListHolder {
public:
    static constexpr const char* LayoutName = "ProgramHistoryTableViewCell";
    static constexpr const char* TaskReuseIdentifier = "ProgramHistoryTableViewCellTask";
    static constexpr const char* BadgeReuseIdentifier = "ProgramHistoryTableViewCellBadges";
    static constexpr const char* MissedKey = "NUV.PROGRAM.HISTORY.MISSED.TEXT";
    static constexpr const char* CompletedKey = "VST.ACCESSIBILITY.COMPLETED.TITLE";
    static constexpr const char* BadgeEarnedKey = "VST.ACCESSIBILITY.PROGRAMHISTORY.BADGEEARNED.TITLE";
    static constexpr const char* DateWithoutYearKey = "VST.PROGRAMHISTORY.DATEFORMAT.WITHOUTYEAR";
    static constexpr const char* DateWithYearKey = "VST.PROGRAMHISTORY.DATEFORMAT.WITHYEAR";
    static constexpr const char* DateWithYearLargeKey = "VST.PROGRAMHISTORY.DATEFORMAT.WITHYEAR.LARGE";
    // The achievement-badge picture's kind in the fetcher's table.
    static constexpr std::int64_t BadgeImageType = 18;

    enum class TimelineOrnamentStyle { circle = 0, circleFill = 1, star = 2, starFill = 3, none = 4 };
    // `none`: the only row of its section.
    enum class CellPosition { first = 0, middle = 1, last = 2, none = 3 };

    // The ornament's symbol name; none for `none`.
    static std::optional<std::string> symbolName(TimelineOrnamentStyle style);
    // The localized key of what the screen reader says for the ornament, if anything.
    static std::optional<std::string> spokenStatusKey(TimelineOrnamentStyle style);

    ProgramHistoryTableViewCell();
    std::string_view className() const override { return "ProgramHistoryTableViewCell"; }

    static void registerLayout();
    // A fresh cell from the layout file; none when it is not registered.
    static std::shared_ptr<ProgramHistoryTableViewCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<StatusLabel> statusLabel() const { return statusLabel_.lock(); }
    std::shared_ptr<platform::View> statusLabelSpacerView() const { return statusLabelSpacerView_.lock(); }
    std::shared_ptr<platform::StackView> taskStackView() const { return taskStackView_.lock(); }
    std::shared_ptr<platform::ImageView> timelineOrnamentImageView() const { return timelineOrnamentImageView_.lock(); }
    std::shared_ptr<platform::StackView> contentStackView() const { return contentStackView_.lock(); }
    std::shared_ptr<platform::View> imageAndLabelContainerView() const { return imageAndLabelContainerView_.lock(); }
    std::shared_ptr<platform::ImageView> imageAndLabelImageView() const { return imageAndLabelImageView_.lock(); }
    std::shared_ptr<platform::Label> imageAndLabelLabel() const { return imageAndLabelLabel_.lock(); }
    std::shared_ptr<platform::View> separatorLine() const { return separatorLine_.lock(); }

    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& defaultSizeCategoryConstraints() const {
        return defaultSizeCategoryConstraints_;
    }
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& accessibilitySizeCategoryConstraints() const {
        return accessibilitySizeCategoryConstraints_;
    }
    std::shared_ptr<platform::LayoutConstraint> timelineBarTopToSuperviewConstraint() const { return barTop_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> timelineBarBottomToSuperviewConstraint() const { return barBottom_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> timelineBarFirstCellConstraint() const { return barFirst_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> timelineBarLastCellConstraint() const { return barLast_.lock(); }

    // The list showing the cell; its owner sets it before configuring.
    std::shared_ptr<platform::ListView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<platform::ListView>& table) { tableView_ = table; }

    const std::optional<platform::Date>& date() const { return date_; }
    // Reformats the date text at once.
    void setDate(std::optional<platform::Date> date);
    const std::optional<TimelineOrnamentStyle>& timelineOrnamentStyle() const { return ornamentStyle_; }
    // `none` or no style leave the ornament's picture as it was.
    void setTimelineOrnamentStyle(std::optional<TimelineOrnamentStyle> style);
    CellPosition cellPosition() const { return cellPosition_; }

    // A completed or missed task; without a path the list is asked for the cell's own.
    void configureWithHistory(const NUVProgramHistory& history, const std::optional<platform::IndexPath>& path);
    void configureWithBadge(const NUVAchievementBadgeUserData& badge, const HistoryItem& item,
                            const std::optional<platform::IndexPath>& path);

    // Whether the accessibility layout's constraints are the active ones.
    bool usesAccessibilityLayout() const { return accessibilityLayout_; }

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // The non-blank texts among the date, the ornament's status, the title and the badge text, joined
    // by ", "; a label set from outside is not used.
    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void updateTimelinePosition(const std::optional<platform::IndexPath>& path);
    void applySizeCategoryLayout();
    void updateDateText();

    std::weak_ptr<platform::Label> dateLabel_, titleLabel_, imageAndLabelLabel_;
    std::weak_ptr<StatusLabel> statusLabel_;
    std::weak_ptr<platform::View> statusLabelSpacerView_, imageAndLabelContainerView_, separatorLine_;
    std::weak_ptr<platform::StackView> taskStackView_, contentStackView_;
    std::weak_ptr<platform::ImageView> timelineOrnamentImageView_, imageAndLabelImageView_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> defaultSizeCategoryConstraints_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> accessibilitySizeCategoryConstraints_;
    std::weak_ptr<platform::LayoutConstraint> barTop_, barBottom_, barFirst_, barLast_;
    // Keeps the bar's constraints that are switched off alive (the layout file's own list).
    std::vector<std::shared_ptr<platform::LayoutConstraint>> timelineBarConstraints_;
    std::weak_ptr<platform::ListView> tableView_;

    std::optional<platform::Date> date_;
    std::optional<TimelineOrnamentStyle> ornamentStyle_;
    CellPosition cellPosition_ = CellPosition::middle;
    bool accessibilityLayout_ = false;
    // The badge whose picture the row waits for.
    std::int64_t badgeID_ = 0;
};

}  // namespace zova
