#pragma once
// A layer as data: geometry, opacity, transform, corners, border, shadow, mask and sublayers, which
// the drawing reads. Every view has one (its geometry is the view's); a view class chooses its
// layer class. A changed property never animates by itself: animations are added by key path
// (LayerAnimations) and `presentation()` gives the values at the clock's now. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/animation/AnimationValue.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/geometry/Transform3D.hpp"

namespace platform {

class View;
class Animation;
class LayerAnimationSet;

class Layer : public Object {
public:
    Layer();
    ~Layer() override;
    std::string_view className() const override { return "Layer"; }

    Rect bounds() const { return bounds_; }
    void setBounds(Rect bounds);
    // Where the bounds' centre sits in the superlayer (the anchor is always the centre).
    Point position() const { return position_; }
    void setPosition(Point position);
    Rect frame() const;
    float zPosition() const { return zPosition_; }
    void setZPosition(float z) { zPosition_ = z; displayChanged(); }
    float opacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; displayChanged(); }
    const Transform3D& transform() const { return transform_; }
    void setTransform(const Transform3D& transform);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; displayChanged(); }
    std::optional<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { backgroundColor_ = color; displayChanged(); }

    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { cornerRadius_ = radius; displayChanged(); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { borderWidth_ = width; displayChanged(); }
    std::optional<Color> borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) { borderColor_ = color; displayChanged(); }
    std::optional<Color> shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color) { shadowColor_ = color; displayChanged(); }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { shadowOffset_ = offset; displayChanged(); }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { shadowRadius_ = radius; displayChanged(); }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; displayChanged(); }
    const std::optional<Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Path> path) { shadowPath_ = std::move(path); displayChanged(); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; displayChanged(); }
    std::shared_ptr<Layer> mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); displayChanged(); }
    // Stored for the drawing; no effect here.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double scale) { rasterizationScale_ = scale; }
    const std::string& minificationFilter() const { return minificationFilter_; }
    void setMinificationFilter(std::string filter) { minificationFilter_ = std::move(filter); }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    // An index past the end appends.
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();

    // The animatable properties by key path: "position", "bounds", "opacity", "zPosition",
    // "transform", "transform.rotation" (also ".z"), "transform.scale", "backgroundColor",
    // "cornerRadius", "borderWidth", "shadowOpacity"; subclasses add theirs. Unknown paths read as
    // nothing and are not written.
    virtual std::optional<AnimationValue> valueForKeyPath(std::string_view keyPath) const;
    virtual void setValueForKeyPath(std::string_view keyPath, const AnimationValue& value);

    // The view this layer backs, if any: it lays the layer out.
    View* delegateView() const { return view_; }
    virtual void layoutSublayers();

    // Tells the window this layer is in (if any) that what it shows changed: every setter above
    // and every sublayer change call it. Shape and gradient layers' fields are plain data, set by
    // their views during layout (which counts as a change).
    void displayChanged() const;

    // The animations attached to this layer (made on first use).
    LayerAnimationSet& animations();
    bool hasAnimations() const;
    // A copy of this layer's own properties with every running animation applied at the clock's
    // now; its sublayers are not copied.
    std::shared_ptr<Layer> presentation() const;

protected:
    // Subclasses copy their own properties into a presentation copy.
    virtual std::shared_ptr<Layer> makeCopy() const;
    void copyBaseInto(Layer& copy) const;

private:
    friend class View;
    Rect bounds_;
    Point position_;
    float zPosition_ = 0;
    float opacity_ = 1;
    Transform3D transform_;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_ = Color::black();
    std::optional<Color> shadowColor_ = Color::black();
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    float shadowOpacity_ = 0;
    std::optional<Path> shadowPath_;
    bool masksToBounds_ = false;
    std::shared_ptr<Layer> mask_;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;
    std::string minificationFilter_ = "linear";
    std::string name_;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::weak_ptr<Layer> superlayer_;
    // Cleared by the view when it goes: the view owns its layer.
    View* view_ = nullptr;
    std::unique_ptr<LayerAnimationSet> animations_;
};

}  // namespace platform
