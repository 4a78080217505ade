#pragma once
// The rounded card behind the compliance circles of a program dashboard: a section background the layout
// makes with a frame, in "Cell Content Background" with corner radius 12. Not for layout
// resources: one that wakes from a resource stops a debug build ("not implemented") and is one
// log line in release, keeping its zero-frame look. Main thread only.

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace zova {

class ComplianceSectionBackgroundDecorationView : public platform::ReusableView {
public:
    static constexpr const char* ElementKind = "compliance-section-background-element-kind";
    static constexpr double CornerRadius = 12;

    ComplianceSectionBackgroundDecorationView() : ComplianceSectionBackgroundDecorationView(platform::Rect{}) {}
    explicit ComplianceSectionBackgroundDecorationView(platform::Rect frame);
    std::string_view className() const override { return "ComplianceSectionBackgroundDecorationView"; }

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;
};

}  // namespace zova
