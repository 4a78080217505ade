#pragma once
// One compliance period (a month or a quarter) as a circle with its caption, loaded from the
// layout resource "ComplianceActivityCircleItemCell". Spoken as the period's name and status, one
// element; the circle is drawn again when the traits change and grows with the text size, never
// below 20 points. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class ComplianceActivityCircleItemCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ComplianceActivityCircleItemCell";
    static constexpr const char* ReuseIdentifier = "ComplianceActivityCircleItemCell";
    static constexpr double MinimumCircleSize = 20;

    ComplianceActivityCircleItemCell();
    explicit ComplianceActivityCircleItemCell(platform::Rect frame);
    std::string_view className() const override { return "ComplianceActivityCircleItemCell"; }

    static void registerLayout();
    static std::shared_ptr<ComplianceActivityCircleItemCell> loadFromLayout(
        const std::shared_ptr<platform::Object>& owner = nullptr);

    void configure(const ComplianceActivity& activity);
    // The circle again for the current traits, and its size for the text size.
    void updateForContentSize();

    std::shared_ptr<platform::Label> label() const { return label_.lock(); }
    std::shared_ptr<platform::ImageView> circle() const { return circle_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> circleSizeConstraint() const { return circleSizeConstraint_.lock(); }
    const std::optional<ComplianceActivity>& activity() const { return activity_; }
    const std::optional<std::string>& accessibilityString() const { return accessibilityString_; }

    // The stored spoken name; a label set from outside goes to the inherited one.
    std::optional<std::string> accessibilityLabel() const override;
    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    // The content's fitting size, at the width the accessories leave it.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> label_;
    std::weak_ptr<platform::ImageView> circle_;
    std::weak_ptr<platform::LayoutConstraint> circleSizeConstraint_;
    std::optional<std::string> accessibilityString_;
    std::optional<ComplianceActivity> activity_;
};

}  // namespace zova
