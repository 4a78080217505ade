#pragma once
// A view: a rectangle in its superview with a layer, subviews, touches and traits. Its geometry
// is its layer's (frame = bounding box of the transformed bounds around the centre). Main thread
// only.
//
// Layout: setNeedsLayout marks the view; at the end of each main run-loop turn every window lays
// out its marked views top-down (layoutSublayersOfLayer, which calls layoutSubviews), again while
// layout marks views anew, until it settles; a pass that never settles aborts in the dev build.
// layoutIfNeeded does the same at once for one subtree.
//
// Changes of frame, bounds, centre, alpha, transform and background colour inside an animation
// block (View::animate) animate on the layer; elsewhere they never animate.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {

class Layer;
class Window;
class GestureRecognizer;
class DescribeNode;
class GraphicsContext;
class LayoutGuide;
struct LayoutNode;
struct FocusUpdateContext;

enum class LayoutAxis { Horizontal = 0, Vertical = 1 };

enum class TintAdjustmentMode { Automatic, Normal, Dimmed };
enum class SemanticContentAttribute { Unspecified, ForceLeftToRight, ForceRightToLeft };

namespace AutoresizingMask {
inline constexpr unsigned None = 0;
inline constexpr unsigned FlexibleLeftMargin = 1 << 0;
inline constexpr unsigned FlexibleWidth = 1 << 1;
inline constexpr unsigned FlexibleRightMargin = 1 << 2;
inline constexpr unsigned FlexibleTopMargin = 1 << 3;
inline constexpr unsigned FlexibleHeight = 1 << 4;
inline constexpr unsigned FlexibleBottomMargin = 1 << 5;
}  // namespace AutoresizingMask

// View animation options (bits).
namespace AnimationOptions {
inline constexpr unsigned None = 0;
inline constexpr unsigned BeginFromCurrentState = 1 << 2;
inline constexpr unsigned CurveEaseInOut = 0 << 16;
inline constexpr unsigned CurveEaseIn = 1 << 16;
inline constexpr unsigned CurveEaseOut = 2 << 16;
inline constexpr unsigned CurveLinear = 3 << 16;
inline constexpr unsigned TransitionCrossDissolve = 5 << 20;
}  // namespace AnimationOptions

class View : public Responder {
public:
    View();
    explicit View(Rect frame);
    ~View() override;
    std::string_view className() const override { return "View"; }

    // Geometry.
    Rect frame() const;
    void setFrame(Rect frame);
    Rect bounds() const;
    void setBounds(Rect bounds);
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& transform);
    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    std::optional<Color> backgroundColor() const;
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    // Whether a press and hold at a large text size offers the large-content viewer (its title and
    // image are the object's).
    bool showsLargeContentViewer() const { return showsLargeContentViewer_; }
    void setShowsLargeContentViewer(bool shows) { showsLargeContentViewer_ = shows; }

    // Keyboard focus (Window::moveFocus): no view takes it unless it says so. The app draws its own
    // highlight from the focus update, which reaches the previously and the newly focused views,
    // their ancestors and their controllers, each once.
    virtual bool canBecomeFocused() const { return canBecomeFocused_; }
    void setCanBecomeFocused(bool can) { canBecomeFocused_ = can; }
    bool isFocused() const;
    virtual void didUpdateFocus(const FocusUpdateContext& /*context*/) {}
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view or the first descendant (depth first) with the tag.
    std::shared_ptr<View> viewWithTag(int tag);
    std::shared_ptr<Layer> layer() const { return layer_; }
    // A view whose layer masks this one (its layer becomes this layer's mask).
    std::shared_ptr<View> maskView() const { return maskView_; }
    void setMaskView(std::shared_ptr<View> mask);

    // Tint: inherited down the tree unless set; dimmed (grey) when the effective mode is dimmed.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);
    TintAdjustmentMode tintAdjustmentMode() const;
    void setTintAdjustmentMode(TintAdjustmentMode mode);
    virtual void tintColorDidChange() {}
    SemanticContentAttribute semanticContentAttribute() const { return semantic_; }
    void setSemanticContentAttribute(SemanticContentAttribute attribute) { semantic_ = attribute; }
    // The direction content lays out in: forced, else the traits'.
    TraitLayoutDirection effectiveLayoutDirection() const;

    // The tree.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // Empty while the superview is still being made (a view may add subviews in its constructor).
    std::shared_ptr<View> superview() const;
    std::shared_ptr<Window> window() const;
    bool isInWindow() const { return window() != nullptr; }
    void addSubview(const std::shared_ptr<View>& view);
    // Past the end appends.
    void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    // True for the view itself too.
    bool isDescendantOf(const View& view) const;
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* /*newWindow*/) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}

    // Coordinates, through every transform on the way. An empty view stands for the window.
    Point convertPoint(Point point, const View* to) const;
    Point convertPointFrom(Point point, const View* from) const;
    Rect convertRect(const Rect& rect, const View* to) const;
    Rect convertRectFrom(const Rect& rect, const View* from) const;
    Point convertPointToWindow(Point point) const { return convertPoint(point, nullptr); }
    Point convertPointFromWindow(Point point) const { return convertPointFrom(point, nullptr); }
    // The part of the window's safe-area insets this view overlaps.
    virtual EdgeInsets safeAreaInsets() const;

    // Sizes and layout.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    // The current size by default.
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();
    static constexpr double NoIntrinsicMetric = -1;
    // NoIntrinsicMetric in each dimension by default.
    virtual Size intrinsicContentSize() const;
    void invalidateIntrinsicContentSize();
    bool intrinsicContentSizeIsValid() const { return intrinsicValid_; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // Told after a layout pass changed this view's bounds (a pass that left them is not told),
    // until the token goes.
    [[nodiscard]] ObservationToken observeBounds(std::function<void(const Rect& bounds)> observer);
    // The layer's layout: calls layoutSubviews.
    virtual void layoutSublayersOfLayer(Layer& layer);

    // Constraint layout. A view made in code translates its frame and autoresizing mask into
    // constraints; a view that constraints place turns that off, and its intrinsic size takes
    // part with its hugging (default 250) and compression resistance (default 750) per axis.
    bool translatesAutoresizingMaskIntoConstraints() const;
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates);
    LayoutAnchor leadingAnchor() { return anchor(LayoutAttribute::Leading); }
    LayoutAnchor trailingAnchor() { return anchor(LayoutAttribute::Trailing); }
    LayoutAnchor leftAnchor() { return anchor(LayoutAttribute::Left); }
    LayoutAnchor rightAnchor() { return anchor(LayoutAttribute::Right); }
    LayoutAnchor topAnchor() { return anchor(LayoutAttribute::Top); }
    LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::Bottom); }
    LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::Width); }
    LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::Height); }
    LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::CenterX); }
    LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::CenterY); }
    LayoutAnchor firstBaselineAnchor() { return anchor(LayoutAttribute::FirstBaseline); }
    LayoutAnchor lastBaselineAnchor() { return anchor(LayoutAttribute::LastBaseline); }
    LayoutAnchor anchor(LayoutAttribute attribute) { return {weak_from_this(), attribute}; }
    float contentHuggingPriority(LayoutAxis axis) const;
    void setContentHuggingPriority(float priority, LayoutAxis axis);
    float contentCompressionResistancePriority(LayoutAxis axis) const;
    void setContentCompressionResistancePriority(float priority, LayoutAxis axis);
    // From the top to the first baseline, from the bottom up to the last (the bottom edge for a
    // view without text).
    virtual double firstBaselineOffsetFromTop() const;
    virtual double lastBaselineOffsetFromBottom() const { return 0; }
    // True where the intrinsic height follows the width the layout gives (measured again with
    // sizeThatFits at the solved width).
    virtual bool intrinsicHeightDependsOnWidth() const { return false; }
    // 8 points per side unless set.
    EdgeInsets layoutMargins() const;
    void setLayoutMargins(EdgeInsets margins);
    std::shared_ptr<LayoutGuide> safeAreaLayoutGuide();
    std::shared_ptr<LayoutGuide> layoutMarginsGuide();
    // The margins' width up to 672 points at the body size of 17 (scaled with the body size at
    // the view's content size category), centred in the margins.
    std::shared_ptr<LayoutGuide> readableContentGuide();
    void addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    void removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide);
    const std::vector<std::shared_ptr<LayoutGuide>>& layoutGuides() const { return guides_; }
    // A solve with temporary size constraints at the priorities (1000 and 50 for a cell of known
    // width); the frames stay as they are. A view that knows its size better overrides it (the
    // lists measure their self-sizing cells through it).
    static constexpr Size LayoutFittingCompressedSize{0, 0};
    virtual Size systemLayoutSizeFitting(Size target, float horizontalPriority = 50, float verticalPriority = 50);
    // Whether a position or size of this view is not fixed by its constraints (for tests).
    bool hasAmbiguousLayout();
    // The constraint engine asks for updateConstraints before its next solve.
    void setNeedsUpdateConstraints();
    virtual void updateConstraints() {}
    LayoutNode& layoutNode();

    // Touches.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    virtual bool pointInside(Point point, const Event* event) const;
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    bool isMultipleTouchEnabled() const { return multipleTouch_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
    std::shared_ptr<Responder> nextResponder() const override;
    // The controller whose root view this is (its next responder; held weakly).
    std::shared_ptr<Responder> owningController() const { return controller_.lock(); }
    void setOwningController(const std::shared_ptr<Responder>& controller) { controller_ = controller; }

    // Traits.
    const TraitCollection& traitCollection() const { return traits_; }
    virtual void traitCollectionDidChange(const TraitCollection& /*previous*/) {}
    std::optional<UserInterfaceStyle> overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(std::optional<UserInterfaceStyle> style);

    // Motion effects as stored data (no effect here): parallax ranges per axis.
    struct MotionEffect {
        std::string keyPath;
        bool horizontal = true;
        double minimum = 0;
        double maximum = 0;
    };
    const std::vector<std::vector<MotionEffect>>& motionEffects() const { return motionEffects_; }
    // A group of effects that act together.
    void addMotionEffectGroup(std::vector<MotionEffect> group) { motionEffects_.push_back(std::move(group)); }

    // The elements inside this view in reading order, in place of the tree's order (held weakly).
    const std::vector<std::weak_ptr<View>>& accessibilityElements() const { return accessibilityOrder_; }
    void setAccessibilityElements(std::vector<std::weak_ptr<View>> elements) { accessibilityOrder_ = std::move(elements); }

    // Draws this view's own content into its bounds (`rect`), below its subviews; the context's
    // appearance is this view's. Nothing by default: backgrounds, borders and the rest are the
    // layer's.
    virtual void draw(GraphicsContext& /*context*/, const Rect& /*rect*/) {}
    // What draw() shows changed: the window draws again (its display generation moves on). Layer
    // changes, layout and trait changes count by themselves.
    void setNeedsDisplay();

    // The text description: the words this view adds to its line (describe()).
    virtual void describeInto(DescribeNode&) const {}

    // Animations. The block's changes animate with the duration, delay and options; the
    // completion runs on the main queue once every one of them has stopped, finished when none
    // was replaced or removed first (at once, finished, when the block animated nothing).
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, const std::function<void()>& animations,
                        std::function<void(bool finished)> completion = {});
    // The same on a spring (TimingFunction::spring): a damping ratio and an initial velocity in
    // the animation's whole distance per second; the options' curve is not used.
    static void animate(double duration, double delay, double dampingRatio, double initialVelocity, unsigned options,
                        const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(const std::function<void()>& actions);
    // A view (a SnapshotView, at the origin, this view's size) that keeps drawing what this one
    // draws now, for a transition to move about; after the window's pending layout when asked.
    std::shared_ptr<View> snapshotView(bool afterScreenUpdates);
    // Ends the editing of the first responder when it is this view or inside it (a tap on the
    // background hides the keyboard this way); whether none is left editing here. The
    // responder's delegate is asked as for any resign, `force` or not.
    bool endEditing(bool force);
    // Cross-dissolves `view`'s content while `animations` change it.
    static void transition(const std::shared_ptr<View>& view, double duration, unsigned options,
                           const std::function<void()>& animations, std::function<void(bool finished)> completion = {});
    // Puts `to` in `from`'s place (same superview and position) and cross-dissolves between them.
    static void transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                           unsigned options, std::function<void(bool finished)> completion = {});
    // Keyframes: in the block each addKeyframe's changes animate linearly over its slice of the duration (start
    // and length as fractions of it; the old value shows before its start), other changes over the whole of it.
    // The completion runs on the main queue once the whole duration is over and every change stopped, finished
    // when none was replaced or removed first. Outside a keyframe block a keyframe's changes are plain ones (the
    // enclosing animation takes them). One keyframe per property and block (a later one replaces it); a
    // keyframe of no length changes at once.
    static void animateKeyframes(double duration, double delay, unsigned options, const std::function<void()>& animations,
                                 std::function<void(bool finished)> completion = {});
    static void addKeyframe(double relativeStartTime, double relativeDuration, const std::function<void()>& animations);

protected:
    // For a view class with a layer class of its own.
    explicit View(std::shared_ptr<Layer> layer);

private:
    friend class Window;
    friend class Layer;
    void attachLayer();
    void moveTo(View* newSuperview);
    void updateTraits();
    void updateTint();
    void resizeSubviews(Size oldSize);
    void boundsSizeChanged(Size oldSize);
    void layoutSubtree();
    void tellBoundsObservers();
    // What this view inherits: its superview's traits (a window's come from its profile).
    virtual TraitCollection inheritedTraits() const;
    bool subtreeNeedsLayout() const;
    // To and from the coordinates of the root of the tree (the window, or a view in no window).
    Point toRoot(Point point) const;
    Point fromRoot(Point point) const;

    std::shared_ptr<Layer> layer_;
    std::unique_ptr<LayoutNode> layoutNode_;
    struct BoundsObservers;
    std::unique_ptr<BoundsObservers> boundsObservers_;
    std::weak_ptr<Responder> controller_;
    std::vector<std::shared_ptr<LayoutGuide>> guides_;
    std::shared_ptr<View> maskView_;
    std::vector<std::shared_ptr<View>> subviews_;
    // The superview owns this view; it clears this pointer when it lets go or goes away.
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::vector<std::vector<MotionEffect>> motionEffects_;
    std::vector<std::weak_ptr<View>> accessibilityOrder_;
    TraitCollection traits_;
    std::optional<UserInterfaceStyle> overrideStyle_;
    std::optional<Color> tintColor_;
    bool showsLargeContentViewer_ = false;
    // As set (it may follow the appearance); the layer holds it resolved.
    std::optional<Color> backgroundColor_;
    TintAdjustmentMode tintMode_ = TintAdjustmentMode::Automatic;
    std::optional<Color> lastTint_;
    SemanticContentAttribute semantic_ = SemanticContentAttribute::Unspecified;
    unsigned autoresizingMask_ = AutoresizingMask::None;
    bool autoresizesSubviews_ = true;
    bool userInteractionEnabled_ = true;
    bool canBecomeFocused_ = false;
    bool multipleTouch_ = false;
    bool needsLayout_ = true;
    bool intrinsicValid_ = true;
    int tag_ = 0;
};

}  // namespace platform
