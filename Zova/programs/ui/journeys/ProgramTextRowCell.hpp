#pragma once
// A list row of one wrapping line of body text, built in code: the journeys' least screens show
// their rows with it. Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/lists/grid/GridListCell.hpp"

namespace platform {
class Label;
}

namespace zova {

class ProgramTextRowCell : public platform::GridListCell {
public:
    ProgramTextRowCell();
    std::string_view className() const override { return "ProgramTextRowCell"; }

    std::shared_ptr<platform::Label> textLabel() const { return label_; }
    void setText(const std::string& text);

    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::shared_ptr<platform::Label> label_;
};

}  // namespace zova
