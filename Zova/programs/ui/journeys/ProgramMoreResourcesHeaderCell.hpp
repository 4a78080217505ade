#pragma once
// The heading of the program dashboard's further resources, built in code: the localized title
// (a header to the screen reader) over a secondary subtitle the dashboard fills with the level's
// message, in a leading-aligned stack 12 points inside each edge; both wrap. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class Label;
class StackView;
}  // namespace platform

namespace zova {

class ProgramMoreResourcesHeaderCell : public platform::ReusableView {
public:
    static constexpr const char* TitleKey = "VST.PROGRAM.MORERESOURCES.TITLE";
    static constexpr double Inset = 12;

    ProgramMoreResourcesHeaderCell();
    explicit ProgramMoreResourcesHeaderCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramMoreResourcesHeaderCell"; }

    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_; }
    std::shared_ptr<platform::Label> title() const { return title_; }
    std::shared_ptr<platform::Label> subTitle() const { return subTitle_; }

    void didMoveToSuperview() override;
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    // The stack's edges to the view's own: made once the view is owned.
    void pinStack();

    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::Label> subTitle_;
    std::shared_ptr<platform::StackView> mainStackView_;
    bool pinned_ = false;
};

}  // namespace zova
