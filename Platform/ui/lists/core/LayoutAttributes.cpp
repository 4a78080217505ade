/*
 * Derives size and centre from one stored frame and compares attributes field by field.
 */
#include "Platform/ui/lists/core/LayoutAttributes.hpp"

namespace platform {

void LayoutAttributes::setSize(Size size) {
    // The centre is read before the frame changes: 100 by 40 at (0, 0) resized to 100 by 60 gets
    // the origin (0, -10).
    Point c = center();
    frame_ = {c.x - size.width / 2, c.y - size.height / 2, size.width, size.height};
}

void LayoutAttributes::setCenter(Point center) {
    frame_.origin = {center.x - frame_.size.width / 2, center.y - frame_.size.height / 2};
}

void LayoutAttributes::setElement(ElementCategory category, std::string kind) {
    category_ = category;
    kind_ = std::move(kind);
}

bool LayoutAttributes::isEqual(const LayoutAttributes& other) const {
    return frame_ == other.frame_ && alpha_ == other.alpha_ && hidden_ == other.hidden_ && zIndex_ == other.zIndex_ &&
           path_ == other.path_ && category_ == other.category_ && kind_ == other.kind_ && sizing_ == other.sizing_;
}

}  // namespace platform
