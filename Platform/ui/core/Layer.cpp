/*
 * Keeps a layer's values and its place in the layer tree, and reports changes to either. A report
 * climbs the weak superlayer links to the top layer and reaches a window only if that layer's view
 * is a live one. Changes to bounds, position or transform also go to the layout engine when the
 * layer's own view has a layout node. Parents hold sublayers strongly and children point back
 * weakly, so both ends must be changed together. Presentation copies start with no superlayer and
 * no view, which keeps writes to them out of both reports.
 */
#include "Platform/ui/core/Layer.hpp"

#include <algorithm>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/LiveWindows.hpp"
#include "Platform/ui/internal/LayoutNode.hpp"
#include "Platform/ui/layout/LayoutEngine.hpp"

namespace platform {

Layer::Layer() = default;

// Defined here because the header only forward-declares LayerAnimationSet, and destroying the
// unique_ptr needs the complete type.
Layer::~Layer() = default;

void Layer::setBounds(Rect bounds) {
    ui_detail::requireMainThread("Layer::setBounds");
    bounds_ = bounds;
    displayChanged();
    // The engine is handed only the view, not the new bounds, so the field has to be stored before
    // this call.
    if (view_ && view_->layoutNode_) LayoutEngine::shared().geometryChanged(*view_);
}

void Layer::setPosition(Point position) {
    ui_detail::requireMainThread("Layer::setPosition");
    position_ = position;
    displayChanged();
    if (view_ && view_->layoutNode_) LayoutEngine::shared().geometryChanged(*view_);
}

void Layer::setTransform(const Transform3D& transform) {
    transform_ = transform;
    displayChanged();
    if (view_ && view_->layoutNode_) LayoutEngine::shared().geometryChanged(*view_);
}

void Layer::displayChanged() const {
    const Layer* root = this;
    std::shared_ptr<Layer> up;
    while ((up = root->superlayer_.lock())) root = up.get();
    // The cast to Window is reached only once isLiveWindow has accepted the pointer; the top layer
    // of a detached tree may back an ordinary view or none.
    if (View* view = root->delegateView(); ui_detail::isLiveWindow(view)) static_cast<Window*>(view)->noteDisplayChange();
}

Rect Layer::frame() const {
    // The rect is built around the origin so that the transform acts about the layer's centre,
    // then moved to the position. Bounds of 100 by 40 at position (50, 20) with no transform give
    // (-50, -20, 100, 40), then a frame of (0, 0, 100, 40). The origin of the bounds plays no
    // part.
    Rect centred{-bounds_.size.width / 2, -bounds_.size.height / 2, bounds_.size.width, bounds_.size.height};
    return transform_.affine().apply(centred).offsetBy(position_.x, position_.y);
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    ui_detail::requireMainThread("Layer::insertSublayer");
    if (!layer || layer.get() == this) return;
    if (layer->superlayer().get() == this) {
        auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
        auto at = std::size_t(it - sublayers_.begin());
        sublayers_.erase(it);
        // The index counts places before the layer was taken out, so a move towards the end shifts
        // by one. With A, B, C, inserting A at 2 erases it from 0, lowers the index to 1 and gives
        // B, A, C: A still lands in front of C.
        if (at < index && index > 0) --index;
    } else {
        // Leaves the old parent first, so that a layer is never listed under two parents; does
        // nothing for a layer without one.
        layer->removeFromSuperlayer();
    }
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), layer);
    layer->superlayer_ = std::static_pointer_cast<Layer>(shared_from_this());
    displayChanged();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer();
    if (!parent) return;
    // The parent's list may hold the last strong reference, and this one keeps the layer alive
    // past the erase for the reset below.
    auto self = shared_from_this();
    auto& siblings = parent->sublayers_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    superlayer_.reset();
    // Reported through the parent, since this layer no longer has a link up to the window.
    parent->displayChanged();
}

void Layer::layoutSublayers() {
    if (auto view = delegateView()) view->layoutSublayersOfLayer(*this);
}

std::optional<AnimationValue> Layer::valueForKeyPath(std::string_view k) const {
    if (k == "position") return position_;
    if (k == "bounds") return bounds_;
    if (k == "opacity") return double(opacity_);
    if (k == "zPosition") return double(zPosition_);
    if (k == "transform") return transform_;
    if (k == "transform.rotation" || k == "transform.rotation.z") return transform_.rotationZ();
    if (k == "transform.scale") return transform_.scale();
    // An unset colour reads as nothing, just as an unknown key path does.
    if (k == "backgroundColor") return backgroundColor_ ? std::optional<AnimationValue>(*backgroundColor_) : std::nullopt;
    if (k == "cornerRadius") return cornerRadius_;
    if (k == "borderWidth") return borderWidth_;
    if (k == "shadowOpacity") return double(shadowOpacity_);
    return std::nullopt;
}

// Writes the fields directly and ignores a value whose type does not fit the path, such as a
// number for "position". The change is reported once at the end, even when nothing was written.
void Layer::setValueForKeyPath(std::string_view k, const AnimationValue& v) {
    auto number = std::get_if<double>(&v);
    if (k == "position") {
        if (auto p = std::get_if<Point>(&v)) position_ = *p;
    } else if (k == "bounds") {
        if (auto r = std::get_if<Rect>(&v)) bounds_ = *r;
    } else if (k == "transform") {
        if (auto t = std::get_if<Transform3D>(&v)) transform_ = *t;
    } else if (k == "backgroundColor") {
        if (auto c = std::get_if<Color>(&v)) backgroundColor_ = *c;
    } else if (number) {
        if (k == "opacity") opacity_ = float(*number);
        else if (k == "zPosition") zPosition_ = float(*number);
        else if (k == "transform.rotation" || k == "transform.rotation.z") transform_ = transform_.withRotationZ(*number);
        else if (k == "transform.scale") transform_ = transform_.withScale(*number);
        else if (k == "cornerRadius") cornerRadius_ = *number;
        else if (k == "borderWidth") borderWidth_ = *number;
        else if (k == "shadowOpacity") shadowOpacity_ = float(*number);
    }
    displayChanged();
    // The prefix test also covers "transform.rotation" and "transform.scale", which rewrite the
    // whole transform.
    if (k == "position" || k == "bounds" || k.starts_with("transform"))
        if (view_ && view_->layoutNode_) LayoutEngine::shared().geometryChanged(*view_);
}

LayerAnimationSet& Layer::animations() {
    if (!animations_) animations_ = std::make_unique<LayerAnimationSet>(*this);
    return *animations_;
}

bool Layer::hasAnimations() const { return animations_ && !animations_->isEmpty(); }

std::shared_ptr<Layer> Layer::makeCopy() const {
    auto copy = std::make_shared<Layer>();
    copyBaseInto(*copy);
    return copy;
}

// Leaves out the view, superlayer, sublayers and animations. The mask is shared, not copied, so
// changing it through the copy changes the original's mask. A new property has to be added here,
// or presentation copies show its default.
void Layer::copyBaseInto(Layer& c) const {
    c.bounds_ = bounds_, c.position_ = position_, c.zPosition_ = zPosition_, c.opacity_ = opacity_;
    c.transform_ = transform_, c.hidden_ = hidden_, c.backgroundColor_ = backgroundColor_;
    c.cornerRadius_ = cornerRadius_, c.borderWidth_ = borderWidth_, c.borderColor_ = borderColor_;
    c.shadowColor_ = shadowColor_, c.shadowOffset_ = shadowOffset_, c.shadowRadius_ = shadowRadius_;
    c.shadowOpacity_ = shadowOpacity_, c.shadowPath_ = shadowPath_, c.masksToBounds_ = masksToBounds_;
    c.mask_ = mask_, c.shouldRasterize_ = shouldRasterize_, c.rasterizationScale_ = rasterizationScale_;
    c.minificationFilter_ = minificationFilter_, c.name_ = name_;
}

std::shared_ptr<Layer> Layer::presentation() const {
    auto copy = makeCopy();
    // Reads the member directly, so asking for a presentation does not create an animation set;
    // without one the copy holds the plain values.
    if (animations_) animations_->apply(*copy, *this, Animation::currentMediaTime());
    return copy;
}

}  // namespace platform
