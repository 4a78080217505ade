/*
 * Implements the view tree over layers: geometry, opacity and visibility live in the layer, while
 * the view keeps its subviews, tint, traits and recognisers. The animatable setters share one
 * order: read the start value, change the layer, add the animation, report the change. Joining or
 * leaving a superview sends traits and tint down the moved subtree. Layout is requested through a
 * flag and done by layoutIfNeeded, which alternates engine passes with layoutSubtree. A parent
 * owns its subviews, and the link back up is a raw pointer that the parent clears when it goes.
 */
#include "Platform/ui/core/View.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutEngine.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/BoundsObservers.hpp"
#include "Platform/ui/internal/LayoutNode.hpp"
#include "Platform/ui/internal/LiveWindows.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/TransactionRecord.hpp"
#include "Platform/ui/internal/ViewAnimationContext.hpp"

namespace platform {

namespace {

// A layout pass that has not settled after this many rounds never will.
constexpr int maxLayoutRounds = 100;

// A programming error: the end in the dev build, a log line (and the pass left) in release.
void layoutMisuse(const std::string& message) {
#ifndef NDEBUG
    detail::fatal(message);
#else
    Log::error("ui", message);
#endif
}

// The views whose layoutIfNeeded is under way, innermost last. One list serves all windows,
// without a lock, as layout runs on the main thread.
std::vector<const View*>& passesRunning() {
    static std::vector<const View*> running;
    return running;
}

const Color defaultTint{0, 122.0 / 255, 1, 1};

Color dimmed(const Color& c) {
    // The weights add up to 1, so white stays white and the grey stays in range. The default tint
    // gives 0.587 * 0.478 + 0.114, about 0.39.
    double grey = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return Color::withWhite(grey, c.a);
}

// Distributes `delta` over the flexible parts of one axis in proportion to their sizes (evenly
// when they are all zero).
void resizeAxis(double& margin0, double& length, double& margin1, bool flex0, bool flexLength, bool flex1, double delta) {
    double parts[3] = {margin0, length, margin1};
    bool flexible[3] = {flex0, flexLength, flex1};
    double total = 0;
    int count = 0;
    for (int i = 0; i < 3; ++i)
        if (flexible[i]) total += std::max(0.0, parts[i]), ++count;
    // Nothing is flexible on this axis: position and length stay, and the far margin takes up the
    // change.
    if (count == 0) return;
    for (int i = 0; i < 3; ++i) {
        if (!flexible[i]) continue;
        // With a flexible margin of 20, a flexible length of 60 and a delta of 40, the margin
        // gains 40 * 20 / 80 = 10 and the length 30. A negative part counts as zero and gets no
        // share while another flexible part is positive.
        double share = total > 0 ? std::max(0.0, parts[i]) / total : 1.0 / count;
        parts[i] += delta * share;
    }
    margin0 = parts[0], length = parts[1], margin1 = parts[2];
}

}  // namespace

View::View() : View(std::make_shared<Layer>()) {}

// The delegated constructor comes first because setFrame writes to the layer. No shared pointer
// owns the view yet, a case boundsSizeChanged allows for.
View::View(Rect frame) : View() { setFrame(frame); }

// A null layer is replaced by a plain one, so the rest of the class can rely on having a layer.
// The layer's pointer back to the view is raw and is taken back in the destructor.
View::View(std::shared_ptr<Layer> layer) : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
    layer_->view_ = this;
    // Starting from the default means that a first updateTint that resolves to it does not call
    // tintColorDidChange.
    lastTint_ = defaultTint;
    ui_detail::ensureTurnHook();
}

View::~View() {
    // The layer is shared and may outlive the view; its back pointer is cleared only while it
    // still names this view.
    if (layer_->view_ == this) layer_->view_ = nullptr;
    // Subviews held elsewhere live on, and their raw superview_ would dangle.
    for (auto& subview : subviews_) subview->superview_ = nullptr;
}

// Geometry ---------------------------------------------------------------------------------------

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(Rect frame) {
    ui_detail::requireMainThread("View::setFrame");
    // Both start values have to be read before the layer changes, or the animation would start
    // from its own end.
    auto fromPosition = ui_detail::animationStart(*layer_, "position");
    auto fromBounds = ui_detail::animationStart(*layer_, "bounds");
    Size old = layer_->bounds_.size;
    layer_->position_ = frame.center();
    // With a transform set, only the position follows the given frame; the bounds size stays.
    if (layer_->transform_.isIdentity()) layer_->bounds_.size = {frame.width(), frame.height()};
    ui_detail::addViewAnimation(*layer_, "position", fromPosition);
    ui_detail::addViewAnimation(*layer_, "bounds", fromBounds);
    layer_->displayChanged();
    if (layoutNode_) LayoutEngine::shared().frameChanged(*this);
    boundsSizeChanged(old);
}

Rect View::bounds() const { return layer_->bounds_; }

void View::setBounds(Rect bounds) {
    ui_detail::requireMainThread("View::setBounds");
    auto from = ui_detail::animationStart(*layer_, "bounds");
    Size old = layer_->bounds_.size;
    layer_->bounds_ = bounds;
    ui_detail::addViewAnimation(*layer_, "bounds", from);
    layer_->displayChanged();
    if (layoutNode_) LayoutEngine::shared().frameChanged(*this);
    boundsSizeChanged(old);
}

Point View::center() const { return layer_->position_; }

void View::setCenter(Point center) {
    ui_detail::requireMainThread("View::setCenter");
    auto from = ui_detail::animationStart(*layer_, "position");
    // The size does not change, so no layout is requested and the subviews are not resized.
    layer_->position_ = center;
    ui_detail::addViewAnimation(*layer_, "position", from);
    layer_->displayChanged();
    if (layoutNode_) LayoutEngine::shared().frameChanged(*this);
}

AffineTransform View::transform() const { return layer_->transform_.affine(); }

void View::setTransform(const AffineTransform& transform) {
    ui_detail::requireMainThread("View::setTransform");
    auto from = ui_detail::animationStart(*layer_, "transform");
    layer_->transform_ = Transform3D::fromAffine(transform);
    ui_detail::addViewAnimation(*layer_, "transform", from);
    layer_->displayChanged();
    if (layoutNode_) LayoutEngine::shared().geometryChanged(*this);
}

double View::alpha() const { return layer_->opacity_; }

void View::setAlpha(double alpha) {
    ui_detail::requireMainThread("View::setAlpha");
    auto from = ui_detail::animationStart(*layer_, "opacity");
    // Values outside the range are clamped: 1.5 is stored as 1.
    layer_->opacity_ = float(std::clamp(alpha, 0.0, 1.0));
    ui_detail::addViewAnimation(*layer_, "opacity", from);
    layer_->displayChanged();
}

bool View::isHidden() const { return layer_->hidden_; }

void View::setHidden(bool hidden) {
    ui_detail::requireMainThread("View::setHidden");
    bool changed = layer_->hidden_ != hidden;
    layer_->hidden_ = hidden;
    if (changed) layer_->displayChanged();
    // A stack view arranges its shown views only.
    if (changed && layoutNode_ && superview_ && superview_->layoutNode_) superview_->setNeedsUpdateConstraints();
}

std::optional<Color> View::backgroundColor() const { return backgroundColor_; }

void View::setBackgroundColor(std::optional<Color> color) {
    ui_detail::requireMainThread("View::setBackgroundColor");
    auto from = ui_detail::animationStart(*layer_, "backgroundColor");
    backgroundColor_ = color;
    // The layer holds the colour resolved for this view's appearance.
    layer_->backgroundColor_ = color ? std::optional<Color>(color->resolved(traits_)) : std::nullopt;
    // Without a new colour there is no end value to animate to, so removal takes effect at once.
    if (color) ui_detail::addViewAnimation(*layer_, "backgroundColor", from);
    layer_->displayChanged();
}

void View::setMaskView(std::shared_ptr<View> mask) {
    ui_detail::requireMainThread("View::setMaskView");
    // The mask view is held here because the layer is given only the mask's layer.
    maskView_ = std::move(mask);
    layer_->setMask(maskView_ ? maskView_->layer() : nullptr);
}

bool View::clipsToBounds() const { return layer_->masksToBounds_; }

void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Searches depth first with this view before its subviews, so among equal tags the first in
    // that order wins.
    if (tag_ == tag) return std::static_pointer_cast<View>(shared_from_this());
    for (auto& subview : subviews_)
        if (auto found = subview->viewWithTag(tag)) return found;
    return nullptr;
}

void View::boundsSizeChanged(Size old) {
    // A change of the bounds origin alone ends here, without layout or resizing.
    if (layer_->bounds_.size == old) return;
    setNeedsLayout();
    // A window's size classes follow its size (not while it is being made).
    if (ui_detail::isLiveWindow(this) && !weak_from_this().expired()) static_cast<Window*>(this)->refreshTraits();
    // Done at once rather than in the next layout pass, while the old size that the margins are
    // measured against is known.
    if (autoresizesSubviews_) resizeSubviews(old);
}

void View::resizeSubviews(Size old) {
    Size now = layer_->bounds_.size;
    for (auto& subview : subviews_) {
        unsigned mask = subview->autoresizingMask_;
        if (mask == AutoresizingMask::None) continue;
        Rect f = subview->frame();
        // The far margin comes from the old width. In a width of 100, a subview at 10 that is 80
        // wide has 10 on the right; when the parent grows to 120 with only the width flexible, the
        // subview becomes 100 wide.
        double left = f.minX(), width = f.width(), right = old.width - f.maxX();
        double top = f.minY(), height = f.height(), bottom = old.height - f.maxY();
        resizeAxis(left, width, right, mask & AutoresizingMask::FlexibleLeftMargin, mask & AutoresizingMask::FlexibleWidth,
                   mask & AutoresizingMask::FlexibleRightMargin, now.width - old.width);
        resizeAxis(top, height, bottom, mask & AutoresizingMask::FlexibleTopMargin, mask & AutoresizingMask::FlexibleHeight,
                   mask & AutoresizingMask::FlexibleBottomMargin, now.height - old.height);
        // setFrame runs boundsSizeChanged on the subview, which carries the resizing on to its own
        // subviews.
        subview->setFrame({left, top, width, height});
    }
}

// Tint ---------------------------------------------------------------------------------------------

Color View::tintColor() const {
    if (tintAdjustmentMode() == TintAdjustmentMode::Dimmed) {
        // Finds the nearest colour set on this view or above, undimmed, and greys it once here.
        const View* v = this;
        while (v && !v->tintColor_) v = v->superview_;
        return dimmed(v ? *v->tintColor_ : defaultTint);
    }
    if (tintColor_) return *tintColor_;
    if (auto parent = superview()) return parent->tintColor();
    return defaultTint;
}

void View::setTintColor(std::optional<Color> color) {
    ui_detail::requireMainThread("View::setTintColor");
    tintColor_ = color;
    updateTint();
}

TintAdjustmentMode View::tintAdjustmentMode() const {
    if (tintMode_ != TintAdjustmentMode::Automatic) return tintMode_;
    if (auto parent = superview()) return parent->tintAdjustmentMode();
    return TintAdjustmentMode::Normal;
}

void View::setTintAdjustmentMode(TintAdjustmentMode mode) {
    ui_detail::requireMainThread("View::setTintAdjustmentMode");
    tintMode_ = mode;
    updateTint();
}

namespace {
// Bumped by every pass that starts from a view: a tintColorDidChange that changes tints or moves
// views meanwhile leaves the values handed down stale.
std::uint64_t viewTintEpoch = 0;
}  // namespace

void View::updateTint() {
    ++viewTintEpoch;
    // The pass below: each view gets what its superview resolved instead of walking up again
    // (seen: whether that superview is one its superview() would hand out).
    struct Pass {
        static void down(View& view, bool superSeen, const Color& superTint, const Color& superBase,
                         TintAdjustmentMode superMode) {
            // What tintColor() and tintAdjustmentMode() give, from the superview's answers.
            const TintAdjustmentMode mode = view.tintMode_ != TintAdjustmentMode::Automatic ? view.tintMode_
                                            : superSeen                                      ? superMode
                                                                                             : TintAdjustmentMode::Normal;
            // The uncoloured fallback for dimming follows the raw superview_ links, as the dimmed
            // branch of tintColor() does, so it is handed down even when the superview is not
            // seen.
            const Color base = view.tintColor_ ? *view.tintColor_ : superBase;
            const Color now = mode == TintAdjustmentMode::Dimmed ? dimmed(base)
                              : view.tintColor_                   ? *view.tintColor_
                              : superSeen                         ? superTint
                                                                  : defaultTint;
            // Read before tintColorDidChange, so that a pass started from inside it shows up in
            // the loop below.
            const std::uint64_t epoch = viewTintEpoch;
            if (view.lastTint_ != now) {
                // Stored before the callback: a nested pass that resolves the same tint then does
                // not call it again.
                view.lastTint_ = now;
                view.layer_->displayChanged();
                view.tintColorDidChange();
            }
            if (view.subviews_.empty()) return;
            // The copy keeps the subviews alive and the loop valid when a callback adds or removes
            // some.
            auto subviews = view.subviews_;
            // A view that no shared pointer owns, as during construction, is not handed out by
            // superview(), so its subviews resolve as if they had no parent.
            const bool seen = !view.weak_from_this().expired();
            for (auto& subview : subviews) {
                // Something changed tints or moved views on the way: the rest ask again.
                if (viewTintEpoch != epoch) subview->updateTint();
                else down(*subview, seen, now, base, mode);
            }
        }
    };
    auto parent = superview();
    const View* tinted = superview_;
    while (tinted && !tinted->tintColor_) tinted = tinted->superview_;
    Pass::down(*this, parent != nullptr, parent ? parent->tintColor() : defaultTint, tinted ? *tinted->tintColor_ : defaultTint,
               parent ? parent->tintAdjustmentMode() : TintAdjustmentMode::Normal);
}

TraitLayoutDirection View::effectiveLayoutDirection() const {
    if (semantic_ == SemanticContentAttribute::ForceLeftToRight) return TraitLayoutDirection::LeftToRight;
    if (semantic_ == SemanticContentAttribute::ForceRightToLeft) return TraitLayoutDirection::RightToLeft;
    return traits_.layoutDirection == TraitLayoutDirection::Unspecified ? TraitLayoutDirection::LeftToRight
                                                                        : traits_.layoutDirection;
}

// The tree ---------------------------------------------------------------------------------------

std::shared_ptr<View> View::superview() const {
    if (!superview_) return nullptr;
    // Gives null when no shared pointer owns the superview, as while it is being destroyed;
    // shared_from_this would throw there.
    return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

std::shared_ptr<Window> View::window() const {
    // The walk starts at the view itself, so a live window answers with itself.
    const View* v = this;
    while (v) {
        // A window being destroyed has no owner left: what it takes along is in no window.
        if (ui_detail::isLiveWindow(v))
            return std::static_pointer_cast<Window>(const_cast<View*>(v)->weak_from_this().lock());
        v = v->superview_;
    }
    return nullptr;
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    ui_detail::requireMainThread("View::insertSubview");
    if (!view || view.get() == this) return;
    // A cycle would keep the walks along superview_ from ending.
    if (isDescendantOf(*view)) detail::fatal("View::addSubview: a view cannot become a subview of its own descendant");
    // Already a subview of this view: only the order changes, without move callbacks and without
    // new traits or tint.
    if (view->superview().get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        auto at = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        // `index` refers to the list before the erase. Moving a in [a, b, c] to index 2 erases
        // slot 0, lowers the index to 1 and gives [b, a, c], with a still in front of c.
        if (at < index && index > 0) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
    } else {
        // Keeps the view alive while the old superview drops it.
        auto keep = view;
        // Both windows are read before any link changes; afterwards view->window() would already
        // give the new one.
        auto oldWindow = view->window();
        auto newWindow = window();
        view->willMoveToSuperview(this);
        if (oldWindow != newWindow) view->willMoveToWindow(newWindow.get());
        // Before it leaves: the focus update still reaches its ancestors and controllers.
        if (oldWindow && oldWindow != newWindow) oldWindow->viewLeft(*view);
        if (auto old = view->superview()) {
            old->willRemoveSubview(view.get());
            // Taken out of the old list directly, since removeFromSuperview would add a round of
            // callbacks for a stay without a superview.
            auto& siblings = old->subviews_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
        }
        // Clamped after the callbacks, which may have changed the list; an index past the end puts
        // the view last.
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
        view->superview_ = this;
        if (view->layoutNode_) LayoutEngine::shared().placementChanged(*view->layoutNode_);
        view->didMoveToSuperview();
        if (oldWindow != newWindow) view->didMoveToWindow();
        didAddSubview(view.get());
        // Traits and tint are resolved through superview_, so this has to follow the assignment
        // above.
        view->updateTraits();
        view->updateTint();
        view->setNeedsLayout();
    }
    // The layer sits before the layer of the subview that now follows it.
    std::size_t at = std::size_t(std::find(subviews_.begin(), subviews_.end(), view) - subviews_.begin());
    if (at + 1 < subviews_.size()) {
        auto& sublayers = layer_->sublayers();
        // The place is looked up by layer because the sublayers may include some that belong to no
        // subview, which makes the two indices differ.
        auto next = std::find(sublayers.begin(), sublayers.end(), subviews_[at + 1]->layer_);
        layer_->insertSublayer(view->layer_, std::size_t(next - sublayers.begin()));
    } else {
        layer_->addSublayer(view->layer_);
    }
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) insertSubview(view, subviews_.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->superview().get() == this) insertSubview(view, 0);
}

void View::removeFromSuperview() {
    ui_detail::requireMainThread("View::removeFromSuperview");
    auto parent = superview();
    if (!parent) return;
    // The superview's list may hold the last reference; without this one the erase below could
    // destroy the view in mid-call.
    auto self = std::static_pointer_cast<View>(shared_from_this());
    auto oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) willMoveToWindow(nullptr);
    if (oldWindow) oldWindow->viewLeft(*this);
    parent->willRemoveSubview(this);
    auto& siblings = parent->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    superview_ = nullptr;
    if (layoutNode_) LayoutEngine::shared().placementChanged(*layoutNode_);
    layer_->removeFromSuperlayer();
    didMoveToSuperview();
    if (oldWindow) didMoveToWindow();
    // With superview_ cleared, the subtree falls back to unspecified traits and the default tint,
    // except where a view sets its own.
    updateTraits();
    updateTint();
}

bool View::endEditing(bool) {
    auto first = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    // No first responder, one that is not a view, or one outside this subtree: there is nothing to
    // end, which counts as success.
    if (!first || !first->isDescendantOf(*this)) return true;
    return first->resignFirstResponder();
}

bool View::isDescendantOf(const View& view) const {
    // A view counts as its own descendant. endEditing relies on that when the view itself has the
    // focus, and layoutIfNeeded when a view starts a pass inside its own.
    for (const View* v = this; v; v = v->superview_)
        if (v == &view) return true;
    return false;
}

// Coordinates ------------------------------------------------------------------------------------

Point View::toRoot(Point p) const {
    for (const View* v = this;;) {
        const View* parent = v->superview_;
        // The topmost view's own position and transform are not applied, so the result is in that
        // view's coordinates.
        if (!parent) return p;
        Rect b = v->layer_->bounds_;
        // The transform acts about the centre of the bounds, and position_ is where that centre
        // lies in the superview. With bounds of 100 by 50 at the origin and position (60, 45), the
        // point (10, 10) becomes (-40, -15) from the centre and (20, 30) in the superview.
        Point local{p.x - (b.origin.x + b.size.width / 2), p.y - (b.origin.y + b.size.height / 2)};
        Point moved = v->layer_->transform_.affine().apply(local);
        p = {v->layer_->position_.x + moved.x, v->layer_->position_.y + moved.y};
        v = parent;
    }
}

Point View::fromRoot(Point p) const {
    std::vector<const View*> chain;
    // Collected on the way up and then walked from the top down, which undoes the steps of toRoot
    // in reverse order. The topmost view is left out, as it is there.
    for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* v = *it;
        Rect b = v->layer_->bounds_;
        Point local{p.x - v->layer_->position_.x, p.y - v->layer_->position_.y};
        Point unmoved = v->layer_->transform_.affine().inverted().apply(local);
        p = {unmoved.x + b.origin.x + b.size.width / 2, unmoved.y + b.origin.y + b.size.height / 2};
    }
    return p;
}

Point View::convertPoint(Point point, const View* to) const {
    // Goes through the topmost view, so both views need the same one for a meaningful result.
    // Without a target the point stays in root coordinates.
    Point root = toRoot(point);
    return to ? to->fromRoot(root) : root;
}

Point View::convertPointFrom(Point point, const View* from) const {
    Point root = from ? from->toRoot(point) : point;
    return fromRoot(root);
}

Rect View::convertRect(const Rect& r, const View* to) const {
    // Under a rotation any corner may be the outermost, so all four are converted and the result
    // is the upright box around them.
    Point corners[] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Point p = convertPoint(corners[i], to);
        // The first corner sets the limits; starting from 0 would stretch the box to the origin.
        if (i == 0) x0 = x1 = p.x, y0 = y1 = p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect View::convertRectFrom(const Rect& r, const View* from) const {
    if (from) return from->convertRect(r, this);
    Point corners[] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        // Without a source view the corners are already in root coordinates.
        Point p = fromRoot(corners[i]);
        if (i == 0) x0 = x1 = p.x, y0 = y1 = p.y;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

EdgeInsets View::safeAreaInsets() const {
    auto w = window();
    // Outside a window there is no safe area to measure against, so the insets are zero.
    if (!w) return {};
    Rect mine = convertRect(bounds(), w.get());
    Rect safe = w->bounds().insetBy(w->safeAreaInsets());
    // A controller's root view on the way up adds what its container covers and its own insets.
    for (const View* v = this; v && v != w.get(); v = v->superview().get()) {
        auto* controller = dynamic_cast<ViewController*>(v->owningController().get());
        if (!controller) continue;
        EdgeInsets a = controller->containerInsets(), b = controller->additionalSafeAreaInsets();
        // Each controller can only shrink the safe area, because its own region is intersected
        // with what is left so far.
        Rect root = v->convertRect(v->bounds(), w.get()).intersection(w->bounds().insetBy(w->safeAreaInsets()));
        safe = safe.intersection(root.insetBy({a.top + b.top, a.left + b.left, a.bottom + b.bottom, a.right + b.right}));
    }
    // std::clamp needs an upper bound no lower than the lower one, hence the max for a negative
    // limit.
    auto clampTo = [](double v, double limit) { return std::clamp(v, 0.0, std::max(0.0, limit)); };
    // An inset is how far the view reaches beyond the safe area on that side. With the safe top at
    // 44, a view 100 high starting at 20 gets 24, and one starting at 60 gets 0 instead of -16.
    return {clampTo(safe.minY() - mine.minY(), mine.height()), clampTo(safe.minX() - mine.minX(), mine.width()),
            clampTo(mine.maxY() - safe.maxY(), mine.height()), clampTo(mine.maxX() - safe.maxX(), mine.width())};
}

// Sizes and layout -------------------------------------------------------------------------------

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    // The base sizeThatFits returns the current size, so this has an effect for views that
    // override it.
    Size fitting = sizeThatFits(bounds().size);
    Rect f = frame();
    setFrame({f.origin, fitting});
}

Size View::intrinsicContentSize() const { return {NoIntrinsicMetric, NoIntrinsicMetric}; }

void View::invalidateIntrinsicContentSize() {
    intrinsicValid_ = false;
    if (layer_) layer_->displayChanged();
    if (layoutNode_) LayoutEngine::shared().intrinsicChanged(*this);
    // The superview is asked because it may place this view by its content size.
    if (auto parent = superview()) parent->setNeedsLayout();
}

void View::setNeedsLayout() {
    ui_detail::requireMainThread("View::setNeedsLayout");
    // Marks this view alone; subtreeNeedsLayout finds it from above by walking down.
    needsLayout_ = true;
    if (layer_) layer_->displayChanged();
}

void View::setNeedsDisplay() {
    ui_detail::requireMainThread("View::setNeedsDisplay");
    if (layer_) layer_->displayChanged();
}

bool View::subtreeNeedsLayout() const {
    if (needsLayout_) return true;
    for (auto& subview : subviews_)
        if (subview->subtreeNeedsLayout()) return true;
    return false;
}

void View::layoutSubtree() {
    auto self = shared_from_this();  // layout may remove this view from its superview
    if (needsLayout_) {
        // Cleared before the layout runs, so a request made during it survives and leads to
        // another round.
        needsLayout_ = false;
        intrinsicValid_ = true;
        layer_->layoutSublayers();
    }
    if (boundsObservers_) tellBoundsObservers();
    // Layout may change the list, so a copy is walked, and the check below skips subviews that
    // have left meanwhile.
    auto subviews = subviews_;
    for (auto& subview : subviews)
        if (subview->superview_ == this) subview->layoutSubtree();
}

void View::layoutIfNeeded() {
    ui_detail::requireMainThread("View::layoutIfNeeded");
    // A pass from inside a pass over this view or one of its ancestors would lay out views the
    // outer pass is in the middle of (a descendant laid out early is fine).
    for (const View* running : passesRunning())
        if (running->isDescendantOf(*this)) {
            layoutMisuse(std::string("layout pass started inside a pass over the same views (") +
                         std::string(className()) + ")");
            return;
        }
    passesRunning().push_back(this);
    // Takes the view off the list on every way out, the early return below included.
    struct PassEnd {
        ~PassEnd() { passesRunning().pop_back(); }
    } passEnd;
    auto& engine = LayoutEngine::shared();
    for (int round = 0; engine.needsPass() || subtreeNeedsLayout(); ++round) {
        // The engine goes first because the frames it sets can mark views for layout, which
        // layoutSubtree then works off.
        engine.runPass();
        if (!subtreeNeedsLayout()) break;
        // Rounds count from 0, so layoutSubtree has run 100 times when this is reached.
        if (round == maxLayoutRounds) {
            // Name the view that keeps asking.
            const View* restless = this;
            // Goes down through the first subview whose subtree still needs layout, until it meets
            // a view that is marked itself.
            for (bool deeper = true; deeper && !restless->needsLayout_;) {
                deeper = false;
                for (auto& subview : restless->subviews_)
                    if (subview->subtreeNeedsLayout()) {
                        restless = subview.get();
                        deeper = true;
                        break;
                    }
            }
            layoutMisuse("layout did not settle after " + std::to_string(maxLayoutRounds) + " rounds: a " +
                         std::string(restless->className()) + " keeps asking for layout");
            return;
        }
        layoutSubtree();
    }
}

void View::layoutSublayersOfLayer(Layer&) {
    // A controller's root view: the controller hears its layout around it.
    auto controller = std::dynamic_pointer_cast<ViewController>(controller_.lock());
    if (controller) controller->viewWillLayoutSubviews();
    layoutSubviews();
    if (controller) controller->viewDidLayoutSubviews();
}

// Touches ------------------------------------------------------------------------------------------

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    // Cuts off the whole subtree, not just this view. Opacity is stored as a float, so an alpha of
    // exactly 0.01 equals 0.01f and still takes touches.
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01f) return nullptr;
    // The parts of subviews that lie outside these bounds get no touches, even when clipsToBounds
    // is off.
    if (!pointInside(point, event)) return nullptr;
    auto subviews = subviews_;
    // Runs from the last subview to the first, so the frontmost of overlapping views wins.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        Point inSubview = (*it)->convertPointFrom(point, this);
        if (auto hit = (*it)->hitTest(inSubview, event)) return hit;
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    ui_detail::requireMainThread("View::addGestureRecognizer");
    if (!recognizer) return;
    // A recogniser belongs to one view at a time. Adding it again to the same view moves it to the
    // end of the list.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    recognizer->view_ = std::static_pointer_cast<View>(shared_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    // Returning here leaves view_ alone when the recogniser belongs to another view.
    if (it == recognizers_.end()) return;
    recognizers_.erase(it);
    recognizer->view_.reset();
}

std::shared_ptr<Responder> View::nextResponder() const {
    // A view with a living controller hands on to it instead of the superview; once the controller
    // is gone, the superview takes its place.
    if (auto controller = controller_.lock()) return controller;
    return superview();
}

// Traits ---------------------------------------------------------------------------------------------

TraitCollection View::inheritedTraits() const {
    if (auto parent = superview()) return parent->traits_;
    return {};
}

void View::setOverrideUserInterfaceStyle(std::optional<UserInterfaceStyle> style) {
    ui_detail::requireMainThread("View::setOverrideUserInterfaceStyle");
    overrideStyle_ = style;
    updateTraits();
}

void View::updateTraits() {
    TraitCollection now = inheritedTraits();
    if (overrideStyle_) now.userInterfaceStyle = *overrideStyle_;
    // Unchanged traits end the walk here, as the subviews already hold what they inherit from
    // them.
    if (now == traits_) return;
    TraitCollection previous = traits_;
    // Set before the callbacks and the subviews' turn, because inheritedTraits reads this field of
    // the superview.
    traits_ = now;
    // Constraint-placed frames are rounded to this scale's pixels.
    if (layoutNode_ && previous.displayScale != now.displayScale) LayoutEngine::shared().geometryChanged(*this);
    // A fixed colour looks the same in both appearances, so only a dynamic one is resolved again,
    // and only when the style changed.
    if (backgroundColor_ && backgroundColor_->isDynamic() && previous.userInterfaceStyle != now.userInterfaceStyle)
        layer_->backgroundColor_ = backgroundColor_->resolved(now);
    if (layer_) layer_->displayChanged();
    traitCollectionDidChange(previous);
    if (auto* controller = dynamic_cast<ViewController*>(owningController().get()))
        controller->traitCollectionDidChange(previous);
    // The callbacks above and below may add or remove subviews, so a copy is walked.
    auto subviews = subviews_;
    for (auto& subview : subviews) subview->updateTraits();
}

}  // namespace platform
