#pragma once
// What a layout says about one element of a grid or a list: its frame, alpha, hidden, z-index,
// index path and what it is (a cell, a supplementary view of a kind, a decoration of a kind), and
// whether the element sizes itself. Copied and compared as whole values; a layout that needs more
// fields names a subclass (GridLayout::layoutAttributesClass) whose copy and isEqual take them in.

#include <memory>
#include <string>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

enum class ElementCategory { Cell, SupplementaryView, DecorationView };

// Which side of an element its own content measures; the other is the layout's.
enum class ElementSizing { Fixed, Height, Width, Both };

class LayoutAttributes {
public:
    LayoutAttributes() = default;
    virtual ~LayoutAttributes() = default;

    Rect frame() const { return frame_; }
    void setFrame(Rect frame) { frame_ = frame; }
    Size size() const { return frame_.size; }
    void setSize(Size size);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha) { alpha_ = alpha; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    int zIndex() const { return zIndex_; }
    void setZIndex(int z) { zIndex_ = z; }
    const IndexPath& indexPath() const { return path_; }
    void setIndexPath(IndexPath path) { path_ = path; }
    ElementCategory representedElementCategory() const { return category_; }
    // Empty for a cell.
    const std::string& representedElementKind() const { return kind_; }
    void setElement(ElementCategory category, std::string kind);
    ElementSizing sizing() const { return sizing_; }
    void setSizing(ElementSizing sizing) { sizing_ = sizing; }

    // A subclass overrides both, adding its own fields.
    virtual std::shared_ptr<LayoutAttributes> copy() const { return std::make_shared<LayoutAttributes>(*this); }
    virtual bool isEqual(const LayoutAttributes& other) const;

    // A factory for layoutAttributesClass: `&LayoutAttributes::make<MyAttributes>`.
    template <class T>
    static std::shared_ptr<LayoutAttributes> make() {
        return std::make_shared<T>();
    }

private:
    Rect frame_;
    double alpha_ = 1;
    bool hidden_ = false;
    int zIndex_ = 0;
    IndexPath path_;
    ElementCategory category_ = ElementCategory::Cell;
    std::string kind_;
    ElementSizing sizing_ = ElementSizing::Fixed;
};

using LayoutAttributesClass = std::shared_ptr<LayoutAttributes> (*)();

}  // namespace platform
