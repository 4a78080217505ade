/*
 * Keeps a tree of elements in step with the nodes that describe it. An update stores the node and
 * context and applies them; reconcile reuses children by key and kind, and makes or unmounts the
 * rest. Reads made inside a ReadingScope subscribe the element to their sources, and a later
 * change marks it dirty with the graph. Layout goes through measure, which caches sizes, and
 * place, which moves the views; invalidateLayout drops those caches up to the layout root. The
 * reader, the adoption lists and the animation in force are thread-local, set by scopes that must
 * nest.
 */
#include "Platform/ui/declarative/internal/Element.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/declarative/HostView.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform::declarative::detail {

namespace {

thread_local Element* reading = nullptr;

struct AdoptionTarget {
    std::vector<EnvironmentSlot*>* environment;
    std::vector<ObjectSlot*>* objects;
};
thread_local AdoptionTarget* adopting = nullptr;

thread_local std::optional<ChangeAnimation> animating;

// Sizes an element keeps per proposal until its subtree changes.
constexpr std::size_t sizesKept = 8;

const void* kindOf(const Node& node) { return node.data()->kind(); }

unsigned curveOptions(ChangeAnimation::Curve curve) {
    switch (curve) {
        case ChangeAnimation::Curve::EaseIn: return AnimationOptions::CurveEaseIn;
        case ChangeAnimation::Curve::EaseOut: return AnimationOptions::CurveEaseOut;
        case ChangeAnimation::Curve::Linear: return AnimationOptions::CurveLinear;
        case ChangeAnimation::Curve::EaseInOut: break;
    }
    return AnimationOptions::CurveEaseInOut;
}

// The change of a dependency reaches its element on the main thread.
std::function<void()> changeReporter(const std::shared_ptr<ElementToken>& token) {
    // Weak, so a subscription does not keep the token alive, and a report that arrives after the
    // element is gone does nothing.
    std::weak_ptr<ElementToken> weak = token;
    return [weak] {
        auto fire = [weak] {
            if (auto held = weak.lock(); held && held->element) held->element->markDirty();
        };
        // On the main thread the mark happens at once, while an AnimationScope round the change is
        // still in force; a report from another thread is queued and does not carry that thread's
        // animation.
        if (isMainThread()) fire();
        else DispatchQueue::main()->async(fire);
    };
}

}  // namespace

bool isReading() { return reading != nullptr; }

void dependOn(const void* source, const Subscriber& subscribe) {
    Element* reader = reading;
    if (!reader) return;
    reader->noteDependency(source, subscribe);
}

bool isAdopting() { return adopting != nullptr; }

void adoptEnvironmentSlot(EnvironmentSlot* slot) {
    if (adopting && adopting->environment) adopting->environment->push_back(slot);
}

void adoptObjectSlot(ObjectSlot* slot) {
    if (adopting && adopting->objects) adopting->objects->push_back(slot);
}

// Starts a new generation for the reader. Sources read under it are stamped with that number, and
// the destructor drops those left with an older one: if generation 4 read A and B and generation 5
// reads just A, B's entry goes. The previous reader returns at the end.
ReadingScope::ReadingScope(Element* reader) : reader_(reader), previous_(reading) {
    reading = reader;
    if (reader) ++reader->generation_;
}

ReadingScope::~ReadingScope() {
    if (reader_) {
        auto generation = reader_->generation_;
        std::erase_if(reader_->dependencies_, [generation](const Element::Dependency& d) { return d.generation != generation; });
    }
    reading = previous_;
}

// Lets slots that are copied while it lives add themselves to the vectors. These are borrowed and
// must outlive the scope; either may be null, and slots of that sort are then not collected.
AdoptionScope::AdoptionScope(std::vector<EnvironmentSlot*>* environment, std::vector<ObjectSlot*>* objects)
    : previous_(adopting) {
    adopting = new AdoptionTarget{environment, objects};
}

AdoptionScope::~AdoptionScope() {
    delete adopting;
    adopting = static_cast<AdoptionTarget*>(previous_);
}

const std::optional<ChangeAnimation>& currentAnimation() { return animating; }

// Without an animation the scope changes nothing, so an outer one stays in force rather than being
// switched off.
AnimationScope::AnimationScope(std::optional<ChangeAnimation> animation) : previous_(animating), active_(animation.has_value()) {
    if (active_) animating = animation;
}

AnimationScope::~AnimationScope() {
    if (active_) animating = previous_;
}

void animateChange(const std::function<void()>& change) {
    if (!animating) {
        change();
        return;
    }
    View::animate(animating->duration, 0, curveOptions(animating->curve), change);
}

Font fontFor(const Context& context) {
    double size = textSize(context.textStyle, context.environment.dynamicTypeSize);
    FontWeight weight = context.fontWeight ? *context.fontWeight
                        : textStyleIsSemibold(context.textStyle) ? FontWeight::Semibold
                                                                  : FontWeight::Regular;
    return Font::systemFont(size, weight);
}

Color foregroundFor(const Context& context) { return context.foreground ? *context.foreground : SystemColor::label(); }

Element::Element() : token_(std::make_shared<ElementToken>()) { token_->element = this; }

Element::~Element() { token_->element = nullptr; }

void Element::noteDependency(const void* source, const Subscriber& subscribe) {
    for (auto& dependency : dependencies_)
        if (dependency.source == source) {
            dependency.generation = generation_;
            return;
        }
    dependencies_.push_back({source, subscribe(changeReporter(token_)), generation_});
}

void Element::update(Element* parent, const Node& node, const Context& context) {
    parent_ = parent;
    depth_ = parent ? parent->depth_ + 1 : 0;
    if (!mounted_) kind_ = kindOf(node);
    mounted_ = true;
    // Parent, node and context are set before apply, which reads the context and may climb the
    // parents to invalidate the layout.
    node_ = node;
    context_ = context;
    apply(node);
}

// Takes the subtree out from the children up. Dropping the dependencies ends the subscriptions'
// entries here, and the cleared mounted_ makes markDirty ignore a report that is already queued.
// The elements themselves are freed by their owner.
void Element::unmount() {
    for (auto& child : children_)
        if (child) child->unmount();
    if (auto view = ownView()) view->removeFromSuperview();
    dependencies_.clear();
    mounted_ = false;
    dirty_ = false;
}

void Element::markDirty() {
    if (!mounted_ || !context_.graph) return;
    // Before the dirty_ test, so a later animated change still counts when the element is marked
    // already; the latest animation wins.
    if (animating) pendingAnimation_ = animating;
    if (dirty_) return;
    dirty_ = true;
    context_.graph->markDirty(*this);
}

std::optional<ChangeAnimation> Element::takePendingAnimation() {
    auto animation = pendingAnimation_;
    pendingAnimation_.reset();
    return animation;
}

void Element::collectViews(std::vector<std::shared_ptr<View>>& out) const {
    if (auto view = ownView()) {
        out.push_back(view);
        return;
    }
    for (auto& child : children_)
        if (child) child->collectViews(out);
}

void Element::viewsChanged() {
    for (Element* e = this; e; e = e->parent_)
        if (e->ownView() || e->layoutRoot_) {
            if (e->context_.graph) e->context_.graph->needsViewSync(*e);
            return;
        }
}

void Element::syncChildViews() {
    if (auto view = ownView()) {
        std::vector<std::shared_ptr<View>> wanted;
        for (auto& child : children_)
            if (child) child->collectViews(wanted);
        syncSubviews(*view, wanted, managed_);
    }
}

void Element::syncViews() {
    syncChildViews();
    // The top of a host's part: the host takes its views.
    if (layoutRoot_ && context_.host) context_.host->syncRootViews();
}

// Makes the wanted views subviews of the container in that order. Views from the last call that
// are no longer wanted are removed, unless they have moved to another container since; subviews
// outside both lists stay.
void Element::syncSubviews(View& container, const std::vector<std::shared_ptr<View>>& wanted,
                           std::vector<std::weak_ptr<View>>& managed) {
    std::unordered_set<const View*> keep;
    for (auto& view : wanted) keep.insert(view.get());
    for (auto& weak : managed)
        if (auto view = weak.lock(); view && !keep.contains(view.get()) && view->superview().get() == &container)
            view->removeFromSuperview();
    std::vector<const View*> present;
    for (auto& subview : container.subviews())
        if (keep.contains(subview.get())) present.push_back(subview.get());
    bool inOrder = present.size() == wanted.size();
    for (std::size_t i = 0; inOrder && i < wanted.size(); ++i) inOrder = present[i] == wanted[i].get();
    if (!inOrder)
        for (auto& view : wanted) {
            // Bringing each to the front in turn leaves them in the wanted order: with A, B, C
            // present and B, A, C wanted, B, then A, then C goes on top.
            if (view->superview().get() != &container) container.addSubview(view);
            else container.bringSubviewToFront(view);
        }
    managed.assign(wanted.begin(), wanted.end());
}

// Remembers up to eight proposals and drops the oldest stored when a ninth comes. A size is reused
// until invalidateLayout, so a change in whatever else sizeFor depends on must be followed by that
// call.
Size Element::measure(const Proposal& proposal) {
    for (auto& [asked, size] : sizes_)
        if (asked == proposal) return size;
    Size size = sizeFor(proposal);
    if (sizes_.size() == sizesKept) sizes_.erase(sizes_.begin());
    sizes_.emplace_back(proposal, size);
    return size;
}

void Element::place(const Rect& rect, const Placement&) {
    placed_ = rect;
    placedOnce_ = true;
    if (auto view = ownView()) setViewRect(*view, rect);
}

void Element::invalidateLayout() {
    for (Element* e = this; e; e = e->parent_) {
        e->sizes_.clear();
        if (e->layoutRoot_) {
            if (e->context_.host) {
                e->context_.host->setNeedsLayout();
                if (animating) e->context_.host->animateNextLayout(*animating);
            }
            return;
        }
    }
}

Placement Element::inside(const Rect& rect, const Placement& placement) const {
    Placement inner = placement;
    inner.parentOriginInHost.x += rect.minX();
    inner.parentOriginInHost.y += rect.minY();
    return inner;
}

void Element::setViewRect(View& view, const Rect& rect) {
    Rect bounds = view.bounds();
    Point centre = rect.center();
    if (bounds.size == rect.size && view.center() == centre) return;
    animateChange([&] {
        if (bounds.size != rect.size) view.setBounds({bounds.origin, rect.size});
        view.setCenter(centre);
    });
}

std::unique_ptr<Element> Element::makeFor(const Node& node) { return node.data()->makeElement(); }

// The kind alone decides here: with the same kind the element stays, with its state, and takes the
// new node. Otherwise the old one is unmounted before its successor is made, and the successor is
// updated before viewsChanged so that its view can be found.
void Element::reconcileOne(std::unique_ptr<Element>& slot, const Node& node, const Context& context) {
    if (slot && slot->kind_ == kindOf(node)) {
        slot->update(this, node, context);
        return;
    }
    if (slot) slot->unmount();
    slot = makeFor(node);
    slot->update(this, node, context);
    viewsChanged();
    invalidateLayout();
}

void Element::reconcile(std::vector<std::unique_ptr<Element>>& list, const std::vector<Node>& nodes, const Context& context) {
    // Keys: an explicit identity, or the position among the siblings without one.
    auto keysOf = [](const std::vector<const Node*>& of) {
        std::vector<std::string> keys;
        keys.reserve(of.size());
        std::size_t position = 0;
        // The prefixes keep an id of "0" apart from position 0, and nodes with an id do not count
        // as positions: plain, id x, plain gives p0, ix, p1, so adding or removing the middle one
        // leaves the others' keys alone.
        for (auto* node : of) keys.push_back(node->identity() ? "i" + node->identity()->key() : "p" + std::to_string(position++));
        return keys;
    };
    std::vector<const Node*> oldNodes, newNodes;
    for (auto& element : list) oldNodes.push_back(&element->node_);
    for (auto& node : nodes) newNodes.push_back(&node);
    auto oldKeys = keysOf(oldNodes), newKeys = keysOf(newNodes);

    bool sameShape = oldKeys == newKeys;
    if (sameShape)
        for (std::size_t i = 0; sameShape && i < nodes.size(); ++i) sameShape = list[i]->kind_ == kindOf(nodes[i]);
    if (sameShape) {
        for (std::size_t i = 0; i < nodes.size(); ++i) list[i]->update(this, nodes[i], context);
        return;
    }

    std::unordered_map<std::string, std::size_t> byKey;
    // With duplicate keys emplace keeps the first; a later element under the same key is not found
    // again and gets unmounted.
    for (std::size_t i = 0; i < oldKeys.size(); ++i) byKey.emplace(oldKeys[i], i);
    std::vector<std::unique_ptr<Element>> next;
    next.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::unique_ptr<Element> element;
        // The slot is empty once its element has been moved out, so a second node with the same
        // key gets a new element.
        if (auto found = byKey.find(newKeys[i]); found != byKey.end() && list[found->second] &&
                                                 list[found->second]->kind_ == kindOf(nodes[i]))
            element = std::move(list[found->second]);
        if (!element) element = makeFor(nodes[i]);
        element->update(this, nodes[i], context);
        next.push_back(std::move(element));
    }
    for (auto& left : list)
        if (left) left->unmount();
    list = std::move(next);
    viewsChanged();
    invalidateLayout();
}

}  // namespace platform::declarative::detail
