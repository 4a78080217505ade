#pragma once
// The tree a host keeps: one element per node, kept by identity across evaluations, holding what
// was realised for it (a toolkit view, a child controller) and, for the readers among them (custom
// views, controls bound to a value, wrapped controllers, geometry readers, sheets), the sources
// their last evaluation read. Internal to the declarative layer; main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/declarative/ChangeAnimation.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/ParagraphStyle.hpp"

namespace platform {
class View;
class ViewController;
}  // namespace platform

namespace platform::declarative {
class HostView;
class ButtonStyle;
}  // namespace platform::declarative

namespace platform::declarative::detail {

class Graph;
class Element;

// What a parent offers a child: a width and a height, each possibly unspecified (the child's ideal).
struct Proposal {
    std::optional<double> width, height;
    bool operator==(const Proposal&) const = default;
};

// What flows down the tree from the modifiers above: the environment and the text and control style.
struct Context {
    EnvironmentValues environment;
    std::optional<Color> foreground;
    TextStyle textStyle = TextStyle::Body;
    std::optional<FontWeight> fontWeight;
    TextAlignment multilineAlignment = TextAlignment::Left;
    bool disabled = false;
    std::shared_ptr<const ButtonStyle> buttonStyle;
    Graph* graph = nullptr;
    // Where the subtree is laid out, and the nearest controller that hosts it.
    HostView* host = nullptr;
    std::weak_ptr<ViewController> controller;
};

// Where a placed element sits: its parent view's origin in the host's coordinates (for the
// safe-area rules) and the host's safe rectangle and bounds there.
struct Placement {
    Point parentOriginInHost;
    Rect hostBounds;
    Rect hostSafeRect;
};

// An element's handle for things that outlive it (subscriptions, queued work): cleared when the
// element goes.
struct ElementToken {
    Element* element = nullptr;
};

class Element {
public:
    Element();
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Element* parent() const { return parent_; }
    int depth() const { return depth_; }
    const Context& context() const { return context_; }
    const std::shared_ptr<ElementToken>& token() const { return token_; }

    // Takes `node` (of this element's kind) under `context`; the first call mounts the element.
    void update(Element* parent, const Node& node, const Context& context);
    bool isMounted() const { return mounted_; }
    // Leaving the tree: disappear actions, realised views and controllers go.
    virtual void unmount();

    // Readers: evaluates again with the node it has (after a dependency changed).
    virtual void refresh() {}
    void markDirty();
    bool isDirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }
    std::optional<ChangeAnimation> takePendingAnimation();

    // Views. The element's own view, if it realises one; the views the nearest view of an
    // ancestor holds for this subtree, in order.
    virtual std::shared_ptr<View> ownView() const { return nullptr; }
    virtual void collectViews(std::vector<std::shared_ptr<View>>& out) const;
    // The children that the parent's layout sees (groups give theirs).
    virtual void appendLayoutItems(std::vector<Element*>& out) { out.push_back(this); }
    // The subtree's views changed: the nearest view up the tree takes them again.
    void viewsChanged();
    // Puts the collected views of the children into this element's own view.
    virtual void syncChildViews();
    // That, and the host's views when this is the top of its part.
    void syncViews();

    // Layout, our own: measure a proposal (cached until the subtree changes), then place in a rect
    // of the parent view's coordinates.
    Size measure(const Proposal& proposal);
    virtual void place(const Rect& rect, const Placement& placement);
    // The subtree's size or content changed.
    void invalidateLayout();
    // The top of a host's subtree (layout stops asking up here).
    void setLayoutRoot(bool root) { layoutRoot_ = root; }
    // A spacer's minimum length (and none for everything else).
    virtual std::optional<double> spacerMinLength() const { return std::nullopt; }

    // Children in tree order, for the walks (preferences, appearances).
    const std::vector<std::unique_ptr<Element>>& children() const { return children_; }
    // The node this element took last.
    const Node& node() const { return node_; }

    // The rect placed last, in the parent view's coordinates, and in the host's.
    const Rect& placedRect() const { return placed_; }
    Rect rectInHost(const Rect& rect, const Placement& placement) const {
        return rect.offsetBy(placement.parentOriginInHost.x, placement.parentOriginInHost.y);
    }

    // Appearance elements: compare being in a window with what they last told.
    virtual void checkAppearance() {}
    // Preference observers: hear the combined value when it changed; true when the action ran.
    virtual bool deliverPreference() { return false; }

    // What the preference walk reads: this element's own report, or none.
    virtual const PreferenceKeyInfo* preferenceKey() const { return nullptr; }
    virtual const std::any* preferenceValue() const { return nullptr; }

protected:
    // Kind-specific: take the node (children reconciled, views updated).
    virtual void apply(const Node& node) = 0;
    virtual Size sizeFor(const Proposal& proposal) = 0;
    // Reconciles `list` with `nodes` by identity: kept elements take their new node, new ones
    // mount, the rest unmount; views change for the nearest view when the set changes.
    void reconcile(std::vector<std::unique_ptr<Element>>& list, const std::vector<Node>& nodes, const Context& context);
    // One child slot (a modifier's content): keeps, replaces or makes the element.
    void reconcileOne(std::unique_ptr<Element>& slot, const Node& node, const Context& context);
    // Places the child in `rect` (this element has no view: the same coordinates).
    void placeChild(Element& child, const Rect& rect, const Placement& placement) { child.place(rect, placement); }
    // For an element with a view: its children's placement.
    Placement inside(const Rect& rect, const Placement& placement) const;
    // Sets a realised view's bounds and centre (a transform stays correct).
    static void setViewRect(View& view, const Rect& rect);
    // Makes `container`'s subviews the wanted ones in order; `managed` is what it put there before
    // (other subviews stay, below).
    static void syncSubviews(View& container, const std::vector<std::shared_ptr<View>>& wanted,
                             std::vector<std::weak_ptr<View>>& managed);
    static std::unique_ptr<Element> makeFor(const Node& node);

    std::vector<std::unique_ptr<Element>> children_;
    Node node_;
    Context context_;
    Rect placed_;
    bool placedOnce_ = false;

private:
    friend class ReadingScope;
    friend class Graph;
    struct Dependency {
        const void* source;
        std::shared_ptr<void> subscription;
        std::uint64_t generation;
    };
    void noteDependency(const void* source, const Subscriber& subscribe);
    friend void dependOn(const void* source, const Subscriber& subscribe);
    std::vector<Dependency> dependencies_;
    std::vector<std::weak_ptr<View>> managed_;
    const void* kind_ = nullptr;
    std::uint64_t generation_ = 0;
    std::shared_ptr<ElementToken> token_;
    std::vector<std::pair<Proposal, Size>> sizes_;
    std::optional<ChangeAnimation> pendingAnimation_;
    Element* parent_ = nullptr;
    int depth_ = 0;
    bool mounted_ = false;
    bool dirty_ = false;
    bool layoutRoot_ = false;
};

// While it lives, the element is the reader of every tracked read (or nothing reads, for none);
// when it ends, the element's dependencies not read again are dropped.
class ReadingScope {
public:
    explicit ReadingScope(Element* reader);
    ~ReadingScope();
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    Element* reader_;
    Element* previous_;
};

// While it lives, copies of view values adopt their state members for `element`.
class AdoptionScope {
public:
    explicit AdoptionScope(std::vector<EnvironmentSlot*>* environment, std::vector<ObjectSlot*>* objects);
    ~AdoptionScope();
    AdoptionScope(const AdoptionScope&) = delete;
    AdoptionScope& operator=(const AdoptionScope&) = delete;

private:
    void* previous_;
};

// The animation the view changes made now run with (the innermost), if any.
const std::optional<ChangeAnimation>& currentAnimation();
class AnimationScope {
public:
    explicit AnimationScope(std::optional<ChangeAnimation> animation);
    ~AnimationScope();
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;

private:
    std::optional<ChangeAnimation> previous_;
    bool active_;
};
// Runs `change` (of view properties) inside a view animation when one is current.
void animateChange(const std::function<void()>& change);

// The resolved text style of a context: the font and colour a text of it draws with.
Font fontFor(const Context& context);
Color foregroundFor(const Context& context);

}  // namespace platform::declarative::detail
