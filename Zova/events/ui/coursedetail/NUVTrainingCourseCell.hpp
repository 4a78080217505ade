#pragma once
// One row of the older course detail (layout resource and reuse identifier "courseDetailRowCell"):
// the title of one kind of course work and the number of its items still to do. The screen fills
// it; the row has no behaviour of its own. Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "Platform/ui/lists/table/ListCell.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class Label;
}

namespace zova {

class NUVTrainingCourseCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "courseDetailRowCell";
    static constexpr const char* LayoutName = "courseDetailRowCell";
    static constexpr double RowHeight = 52;

    NUVTrainingCourseCell();
    std::string_view className() const override { return "NUVTrainingCourseCell"; }

    static void registerLayout();
    static std::shared_ptr<NUVTrainingCourseCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Label> count() const { return count_.lock(); }
    // The kind the row stands for; none until the screen configures the row.
    std::optional<CourseMaterialType> courseMaterialType;

    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Label> titleLabel_, count_;
};

}  // namespace zova
