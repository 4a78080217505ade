#pragma once
// The rounded card behind the task rows of a program dashboard: a section background the layout
// makes with a frame, in "Cell Content Background" with corner radius 10. Not for layout
// resources: one that wakes from a resource stops a debug build ("not implemented") and is one
// log line in release, keeping its zero-frame look. Main thread only.

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace zova {

class ProgramTaskSectionBackgroundDecorationView : public platform::ReusableView {
public:
    static constexpr const char* ElementKind = "program-task-section-background-element-kind";
    static constexpr double CornerRadius = 10;

    ProgramTaskSectionBackgroundDecorationView() : ProgramTaskSectionBackgroundDecorationView(platform::Rect{}) {}
    explicit ProgramTaskSectionBackgroundDecorationView(platform::Rect frame);
    std::string_view className() const override { return "ProgramTaskSectionBackgroundDecorationView"; }

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;
};

}  // namespace zova
