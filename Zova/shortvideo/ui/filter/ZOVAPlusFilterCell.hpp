#pragma once
// One option of the short-video filter sheet (layout file and reuse identifier
// "ZOVAPlusFilterCell"): a rounded tile with the option's text, a tint border while chosen. The
// sheet dims it (content at 0.3) while another option of its group is chosen. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class ZOVAPlusFilterCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ZOVAPlusFilterCell";
    static constexpr const char* ReuseIdentifier = "ZOVAPlusFilterCell";
    static constexpr double DisabledAlpha = 0.3;

    ZOVAPlusFilterCell();
    explicit ZOVAPlusFilterCell(platform::Rect frame);
    std::string_view className() const override { return "ZOVAPlusFilterCell"; }

    static void registerLayout();
    // A fresh cell from the layout file (its last top-level object); none when that is not a cell.
    static std::shared_ptr<ZOVAPlusFilterCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> zovaPlusFilterTitle() const { return zovaPlusFilterTitle_.lock(); }

    bool isFilterSelected() const { return isFilterSelected_; }
    void setIsFilterSelected(bool selected);
    // Only the mark: the sheet sets the content's opacity with it.
    bool isFilterDisabled() const { return isFilterDisabled_; }
    void setIsFilterDisabled(bool disabled) { isFilterDisabled_ = disabled; }
    // Marks the cell and sets its content's opacity (0.3 or 1.0).
    void showDisabled(bool disabled);

    // Tint border while chosen, a clear one otherwise; 1 point either way.
    void updateBorder();

    void awakeFromNib() override;
    // The title and its margins, measured by the content view.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> zovaPlusFilterTitle_;
    bool isFilterSelected_ = false;
    bool isFilterDisabled_ = false;
};

}  // namespace zova
