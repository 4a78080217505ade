#pragma once
// A badge entry of the program detail screen's history (layout and reuse identifier
// "ProgramDetailHistoryBadgeCell"): the badge picture on the badge's own colour in a rounded,
// bordered box, its title in the badge's text colour and the date it was earned. The picture is the
// fetcher's stored file, or downloaded once; a download that finishes after the row moved on to
// another badge is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
class View;
}  // namespace platform

namespace zova {

class NUVAchievementBadgeUserData;
struct HistoryItem;

class ProgramDetailHistoryBadgeCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "ProgramDetailHistoryBadgeCell";
    static constexpr const char* ReuseIdentifier = "ProgramDetailHistoryBadgeCell";
    static constexpr const char* DateTemplate = "MMMdyyyy";
    // The achievement-badge picture's kind in the fetcher's table.
    static constexpr std::int64_t BadgeImageType = 18;
    static constexpr double ImageCornerRadius = 8.0;

    explicit ProgramDetailHistoryBadgeCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "ProgramDetailHistoryBadgeCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramDetailHistoryBadgeCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::View> imageContainerView() const { return imageContainerView_.lock(); }
    std::shared_ptr<platform::ImageView> programBadgeImageView() const { return programBadgeImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> dateLabel() const { return dateLabel_.lock(); }
    std::shared_ptr<platform::View> separatorView() const { return separatorView_.lock(); }

    // The badge's colours, title, earned date (its own, else the item's) and picture.
    void configure(const std::shared_ptr<NUVAchievementBadgeUserData>& badge, const HistoryItem& item);

    void awakeFromNib() override;
    // Measured by its content: the row's own pins are all "at least", which give the cell no size.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // Title and date, blanks left out, joined by ", ".
    std::optional<std::string> accessibilityLabel() const override;
    // The title alone.
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::View> imageContainerView_;
    std::weak_ptr<platform::ImageView> programBadgeImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> dateLabel_;
    std::weak_ptr<platform::View> separatorView_;
    // The badge the row shows now; a late picture of another is dropped.
    std::optional<std::int64_t> shownBadgeID_;
};

}  // namespace zova
