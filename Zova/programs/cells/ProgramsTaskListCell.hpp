#pragma once
// One line of a level's task list (layout file and reuse identifier "ProgramsTaskListCell"): the
// task list's title and its completed fraction ("2/5"), which keeps its width while a long title
// wraps. Its owner sets both texts; the cell adds nothing to the layout file. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
}  // namespace platform

namespace zova {

class ProgramsTaskListCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "ProgramsTaskListCell";
    static constexpr const char* ReuseIdentifier = "ProgramsTaskListCell";

    ProgramsTaskListCell();
    explicit ProgramsTaskListCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramsTaskListCell"; }

    static void registerLayout();
    static std::shared_ptr<ProgramsTaskListCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> fractionLabel() const { return fractionLabel_.lock(); }

    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Label> fractionLabel_;
};

}  // namespace zova
