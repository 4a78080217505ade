#pragma once
// The two-line row of an activity group on the program dashboard, built in code: a title and a
// secondary subtitle, both wrapping, 8 points inside the content (4 between), at least 44 high.
// One accessibility element, a button, whose label is always the title. The dashboard fills the
// texts, the title colour, the accessories and the spoken value. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class ProgramActivityContentCell : public platform::GridListCell {
public:
    static constexpr double Inset = 8;
    static constexpr double LineSpacing = 4;
    static constexpr double MinimumHeight = 44;

    ProgramActivityContentCell();
    explicit ProgramActivityContentCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramActivityContentCell"; }

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<platform::Label> subtitleLabel() const { return subtitleLabel_; }
    // The title's colour as made, which a locked row changes and every configuration restores.
    static platform::Color defaultTitleColor();

    std::optional<std::string> accessibilityLabel() const override;
    // Measured by its content at the width the accessories leave it.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> subtitleLabel_;
};

}  // namespace zova
