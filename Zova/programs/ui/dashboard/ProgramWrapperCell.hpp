#pragma once
// A wrapper collection among the program dashboard's further resources (layout file
// "ProgramWrapperCell"), in its least form: the wrapper's title in one wrapping label. Main
// thread only.

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
}

namespace zova {

struct ProgramMoreResources;

class ProgramWrapperCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramWrapperCell";

    ProgramWrapperCell();
    std::string_view className() const override { return "ProgramWrapperCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    void configure(const ProgramMoreResources& resource);

    std::optional<std::string> accessibilityLabel() const override;
    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
};

}  // namespace zova
