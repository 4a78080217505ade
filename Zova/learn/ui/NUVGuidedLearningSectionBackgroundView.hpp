#pragma once
// One piece of a section's panel: filled in the attributes' colour with a one-pixel "b9b9b9" frame
// of its sides, its top edge when it is in the first row and its bottom edge in the last.
// Main thread only.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class ShapeLayer;
}

namespace zova {

class NUVGuidedLearningSectionBackgroundView : public platform::ReusableView {
public:
    static constexpr const char* BorderColorHex = "b9b9b9";

    NUVGuidedLearningSectionBackgroundView() : NUVGuidedLearningSectionBackgroundView(platform::Rect{}) {}
    explicit NUVGuidedLearningSectionBackgroundView(platform::Rect frame);
    std::string_view className() const override { return "NUVGuidedLearningSectionBackgroundView"; }

    bool drawTop() const { return drawTop_; }
    bool drawBottom() const { return drawBottom_; }
    const std::shared_ptr<platform::ShapeLayer>& borderLayer() const { return borderLayer_; }

    void applyLayoutAttributes(const platform::LayoutAttributes& attributes) override;
    // A fresh frame for the current bounds and edges.
    void addBorderLayer();
    void describeInto(platform::DescribeNode& node) const override;

private:
    bool drawTop_ = false;
    bool drawBottom_ = false;
    std::shared_ptr<platform::ShapeLayer> borderLayer_;
};

}  // namespace zova
