#pragma once
// What View::snapshotView answers: a view that draws the picture its original drew when it was
// made, scaled into its own bounds (transitions move and resize it while the original changes
// or hides). Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Image;

class SnapshotView : public View {
public:
    SnapshotView(std::shared_ptr<Image> picture, std::string originalClass);
    std::string_view className() const override { return "SnapshotView"; }

    const std::shared_ptr<Image>& picture() const { return picture_; }

    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    std::shared_ptr<Image> picture_;
    std::string originalClass_;
};

}  // namespace platform
