#pragma once
// One row of the course materials table (layout and reuse identifier "CourseMaterialsListCell"):
// the kind's title, its "n of m" progress and a red dot while work is still to do. The table code
// fills the outlets; the row answers one spoken text joining the visible texts (the dot's label
// only while it shows). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class ImageView;
class Label;
class StackView;
}  // namespace platform

namespace zova {

class CourseMaterialsListCell : public platform::ListCell {
public:
    static constexpr const char* LayoutName = "CourseMaterialsListCell";
    static constexpr const char* ReuseIdentifier = "CourseMaterialsListCell";
    // The dot's spoken label.
    static constexpr const char* WorkToDoKey = "VST.EVENT.COURSEWORK.PENDING.ACCESSIBILITY";

    CourseMaterialsListCell();
    std::string_view className() const override { return "CourseMaterialsListCell"; }

    static void registerLayout();
    // A fresh row from the layout (awake, outlets connected); none when it is not registered.
    static std::shared_ptr<CourseMaterialsListCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::ImageView> redDotView() const { return redDotView_.lock(); }
    std::shared_ptr<platform::Label> prerequisitesLabel() const { return prerequisitesLabel_.lock(); }
    std::shared_ptr<platform::Label> detailLabel() const { return detailLabel_.lock(); }

    // Absent until the row is filled.
    std::optional<CourseMaterialType> courseMaterialType;

    void awakeFromNib() override;
    void prepareForReuse() override;
    // Title and progress side by side, stacked at accessibility text sizes.
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    std::optional<std::string> accessibilityLabel() const override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void applyAdaptiveLayout();

    std::weak_ptr<platform::ImageView> redDotView_;
    std::weak_ptr<platform::Label> prerequisitesLabel_;
    std::weak_ptr<platform::Label> detailLabel_;
    std::weak_ptr<platform::StackView> textsStackView_;
};

}  // namespace zova
