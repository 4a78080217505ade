#pragma once
// The rows of the older journey detail (each a layout resource named after its reuse identifier):
// the section header with See history, an activity (a task or the level-up sublevel) with its
// portrait picture, the Show more row, and the featured strip, a row holding a grid of cards fed
// by a NUVProgramFeaturedTasksController it owns. The pictures are the program entity's files,
// read from disk; a picture that cannot be read shows none, so a reused row never keeps another
// activity's picture. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Button;
class GridView;
class Image;
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVProgramFeaturedTasksController;
class NUVProgramSublevel;
class NUVProgramTask;

namespace journeydetail {
// The side margin of the list and of its rows' content: a phone's cards are as wide as the rows' content.
inline constexpr double SideMargin = 16;
// The program entity's picture of the kind (portrait for rows, landscape for cards) of the
// recommendation; none without an id or a readable file.
std::shared_ptr<platform::Image> entityImage(std::int64_t imageKind, std::optional<std::int64_t> recommendationID);
}  // namespace journeydetail

class NUVProgramHeaderCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "headerCell";

    NUVProgramHeaderCell() : ListCell(Style::Default) { declareOutlets(); }
    std::string_view className() const override { return "NUVProgramHeaderCell"; }
    static void registerLayout();

    std::shared_ptr<platform::Label> sectionTitle() const { return sectionTitle_.lock(); }
    std::shared_ptr<platform::Label> sectionDescription() const { return sectionDescription_.lock(); }
    std::shared_ptr<platform::Button> seeAllHistoryButton() const { return seeAllHistoryButton_.lock(); }
    std::shared_ptr<platform::ImageView> seeHistoryChevron() const { return seeHistoryChevron_.lock(); }

    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void declareOutlets();
    std::weak_ptr<platform::Label> sectionTitle_, sectionDescription_;
    std::weak_ptr<platform::Button> seeAllHistoryButton_;
    std::weak_ptr<platform::ImageView> seeHistoryChevron_;
};

class NUVProgramActivityCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "activityCell";
    static constexpr const char* DueDateTemplate = "MMMd, y";

    NUVProgramActivityCell() : ListCell(Style::Default) { declareOutlets(); }
    std::string_view className() const override { return "NUVProgramActivityCell"; }
    static void registerLayout();

    void configureWithTask(const NUVProgramTask& task);
    void configureWithSublevel(const NUVProgramSublevel& sublevel);

    std::shared_ptr<platform::ImageView> activityImageView() const { return activityImageView_.lock(); }
    std::shared_ptr<platform::Label> activityCompletionStatus() const { return activityCompletionStatus_.lock(); }
    std::shared_ptr<platform::Label> activityDueDate() const { return activityDueDate_.lock(); }
    std::shared_ptr<platform::Label> activityTitle() const { return activityTitle_.lock(); }
    std::shared_ptr<platform::Label> activityType() const { return activityType_.lock(); }
    std::shared_ptr<platform::ImageView> completionImageView() const { return completionImageView_.lock(); }

    // Type, title, due date and "completed" while the tick shows, blanks left out, by ", ".
    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void declareOutlets();
    std::weak_ptr<platform::ImageView> activityImageView_, completionImageView_;
    std::weak_ptr<platform::Label> activityCompletionStatus_, activityDueDate_, activityTitle_, activityType_;
};

class NUVProgramActivityMoreCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "showMoreCell";

    NUVProgramActivityMoreCell() : ListCell(Style::Default) { declareOutlet("showMoreLabel", showMoreLabel_); }
    std::string_view className() const override { return "NUVProgramActivityMoreCell"; }
    static void registerLayout();

    std::shared_ptr<platform::Label> showMoreLabel() const { return showMoreLabel_.lock(); }
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> showMoreLabel_;
};

class NUVProgramFeaturedActivityCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "featuredActivityCell";
    // Room between stacked cards, and around a sideways strip.
    static constexpr double CardSpacing = 16;

    NUVProgramFeaturedActivityCell() : ListCell(Style::Default) {
        declareOutlet("featuredActivityCollectionView", featuredActivityCollectionView_);
    }
    std::string_view className() const override { return "NUVProgramFeaturedActivityCell"; }
    static void registerLayout();

    // Set by the screen before configureWithController.
    platform::Size featuredActitvityItemSize{0, 0};
    double inset = 0;

    std::shared_ptr<platform::GridView> featuredActivityCollectionView() const { return featuredActivityCollectionView_.lock(); }
    const std::shared_ptr<NUVProgramFeaturedTasksController>& featuredTaskController() const { return featuredTaskController_; }

    // Keeps the controller (replacing an earlier one) as the strip's data source and delegate,
    // sideways on a regular width, stacked otherwise; then the strip reloads.
    void configureWithController(std::shared_ptr<NUVProgramFeaturedTasksController> controller);
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::GridView> featuredActivityCollectionView_;
    std::shared_ptr<NUVProgramFeaturedTasksController> featuredTaskController_;
    // A sideways strip spans the row, its inset placing the cards; stacked cards sit between the
    // row's margins, as wide as the other rows' content.
    std::vector<std::shared_ptr<platform::LayoutConstraint>> edgeConstraints_, marginConstraints_;
};

class NUVProgramFeaturedActivityCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "featuredTaskCell";

    NUVProgramFeaturedActivityCollectionViewCell() { declareOutlets(); }
    std::string_view className() const override { return "NUVProgramFeaturedActivityCollectionViewCell"; }
    static void registerLayout();

    void configureWithTask(const NUVProgramTask& task);

    std::shared_ptr<platform::ImageView> featuredImageView() const { return featuredImageView_.lock(); }
    std::shared_ptr<platform::Label> dueDate() const { return dueDate_.lock(); }
    std::shared_ptr<platform::Label> title() const { return title_.lock(); }
    std::shared_ptr<platform::Label> activityType() const { return activityType_.lock(); }

    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void declareOutlets();
    std::weak_ptr<platform::ImageView> featuredImageView_;
    std::weak_ptr<platform::Label> dueDate_, title_, activityType_;
};

// Every row and card layout of the journey detail.
void registerJourneyDetailCellLayouts();

}  // namespace zova
