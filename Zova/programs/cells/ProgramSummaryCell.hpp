#pragma once
// The summary row at the top of a program's detail screen (layout and reuse identifier
// "ProgramSummaryCell"): the current level's title, its HTML text below it, the picture of the
// level's first program badge and a chevron that widens with the text size. The badge picture
// starts hidden and is shown only by a successful load; a row configured for another badge (or
// none) drops the earlier one, and a late picture of another badge is not shown. Fonts, lines and
// the chevron follow the text size on every layout pass. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVProgram;

class ProgramSummaryCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "ProgramSummaryCell";
    static constexpr const char* ReuseIdentifier = "ProgramSummaryCell";

    explicit ProgramSummaryCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "ProgramSummaryCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramSummaryCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> imageview() const { return imageview_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> chevronWidthConstraint() const { return chevronWidthConstraint_.lock(); }
    // The badge whose picture the row shows or waits for.
    std::optional<std::int64_t> shownBadgeID() const { return badgeID_; }

    void configureWithProgram(const std::shared_ptr<NUVProgram>& program);
    // Fonts, description lines and chevron width for the current text size.
    void applyTextSize();

    void awakeFromNib() override;
    void layoutSubviews() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    // The title and the shown description, blanks left out.
    std::optional<std::string> accessibilityLabel() const override;
    std::vector<std::string> accessibilityUserInputLabels() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void configureBadge(const NUVProgram& program);

    std::weak_ptr<platform::ImageView> imageview_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> descriptionLabel_;
    std::weak_ptr<platform::LayoutConstraint> chevronWidthConstraint_;
    std::optional<std::int64_t> badgeID_;
};

}  // namespace zova
