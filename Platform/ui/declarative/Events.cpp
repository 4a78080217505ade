// Appear and disappear actions, received values, preferences (and the navigation title and bar
// button, two preferences of our own), and the animation of a change.
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/declarative/HostView.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/internal/BarPreferences.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"

namespace platform::declarative {

namespace detail {
namespace {

// ---- Appear and disappear: each time the host the node is laid out in comes into a window or
// leaves it, and when the node leaves the tree.

class AppearData final : public NodeData {
public:
    const void* kind() const override { return kindTag<AppearData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    std::function<void()> onAppear, onDisappear;
};

// Follows whether the host is in a window and queues an action at each change. appeared_ holds the
// last reported state, so appear and disappear alternate and a repeated check reports nothing.
class AppearElement final : public SingleChildElement {
public:
    ~AppearElement() override {
        // The graph was given a reference to this element, so it has to be taken back before the
        // element is gone, also when unmount did not run first.
        if (context_.graph) context_.graph->unregisterAppearance(*this);
    }
    // A node that leaves the tree while visible still gets its disappear action. That comes first,
    // while node_ and the graph are at hand; an element that never appeared queues nothing.
    void unmount() override {
        if (appeared_) disappear();
        if (context_.graph) context_.graph->unregisterAppearance(*this);
        SingleChildElement::unmount();
    }
    void checkAppearance() override {
        // Moving straight from one window to another keeps visible true and so counts as no
        // change.
        bool visible = context_.host && context_.host->window();
        if (visible == appeared_) return;
        if (visible) {
            appeared_ = true;
            // The action is copied out of the current node and queued in the graph instead of
            // being run here. The copy does not need the element, which matters when the action is
            // queued during unmount.
            if (auto action = dataOf<AppearData>(node_).onAppear) context_.graph->queueAction(std::move(action));
        } else {
            disappear();
        }
    }

private:
    void apply(const Node& node) override {
        // apply runs at each update, but the element registers only once.
        if (!registered_) {
            registered_ = true;
            context_.graph->registerAppearance(*this);
        }
        takeChild(dataOf<AppearData>(node).content, context_);
    }
    void disappear() {
        appeared_ = false;
        if (auto action = dataOf<AppearData>(node_).onDisappear) context_.graph->queueAction(std::move(action));
    }
    bool registered_ = false;
    bool appeared_ = false;
};

std::unique_ptr<Element> AppearData::makeElement() const { return std::make_unique<AppearElement>(); }

// ---- Received values: the current one after the update that brought the node, then each set.

class ReceiveData final : public NodeData {
public:
    const void* kind() const override { return kindTag<ReceiveData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    ReceiveBinding binding;
};

// Holds one subscription to the source for as long as the source stays the same. A new node for
// the same source only replaces action_, so values reach the latest closure without subscribing
// again, which would deliver the current value once more.
class ReceiveElement final : public SingleChildElement {
public:
    void unmount() override {
        subscription_.reset();
        SingleChildElement::unmount();
    }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<ReceiveData>(node);
        action_ = data.binding.action;
        if (!subscription_ || source_ != data.binding.source) {
            source_ = data.binding.source;
            subscription_.reset();
            // The subscriber holds the weak token, not the element. A value that arrives, or was
            // sent to the main queue, after the element has gone finds no element and is dropped.
            std::weak_ptr<ElementToken> weak = token();
            // True only while subscribe is running. The flag is shared because the subscriber
            // outlives this call and must see it turn false.
            auto subscribing = std::make_shared<bool>(true);
            Graph* graph = context_.graph;
            subscription_ = data.binding.subscribe([weak, subscribing, graph](std::any value) {
                auto run = [weak, value] {
                    if (auto held = weak.lock(); held && held->element)
                        static_cast<ReceiveElement*>(held->element)->action_(value);
                };
                // A value delivered inside subscribe arrives in the middle of an update, where an
                // action that changes state would interfere, so it waits until the update is over.
                // Later values run at once on the main thread or are sent to it from another. The
                // raw graph pointer is used only in the first case.
                if (*subscribing) graph->runAfterUpdate(run);
                else if (isMainThread()) run();
                else DispatchQueue::main()->async(run);
            });
            *subscribing = false;
        }
        takeChild(data.content, context_);
    }
    const void* source_ = nullptr;
    std::shared_ptr<void> subscription_;
    std::function<void(const std::any&)> action_;
};

std::unique_ptr<Element> ReceiveData::makeElement() const { return std::make_unique<ReceiveElement>(); }

// ---- Preferences.

class PreferenceData final : public NodeData {
public:
    const void* kind() const override { return kindTag<PreferenceData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    const PreferenceKeyInfo* key = nullptr;
    std::any value;
};

// Carries a value for combineInto to find; it takes no part in the combining itself.
class PreferenceElement final : public SingleChildElement {
public:
    const PreferenceKeyInfo* preferenceKey() const override { return key_; }
    const std::any* preferenceValue() const override { return &value_; }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<PreferenceData>(node);
        // Observers hear a new value after the host's next layout pass.
        bool changed = key_ != data.key || !key_->equal(value_, data.value);
        key_ = data.key;
        value_ = data.value;
        if (changed && context_.host) context_.host->setNeedsLayout();
        takeChild(data.content, context_);
    }
    const PreferenceKeyInfo* key_ = nullptr;
    std::any value_;
};

std::unique_ptr<Element> PreferenceData::makeElement() const { return std::make_unique<PreferenceElement>(); }

class PreferenceObserverData final : public NodeData {
public:
    const void* kind() const override { return kindTag<PreferenceObserverData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    const PreferenceKeyInfo* key = nullptr;
    std::function<void(const std::any&)> action;
};

class PreferenceObserverElement final : public SingleChildElement {
public:
    ~PreferenceObserverElement() override {
        if (context_.graph) context_.graph->unregisterPreferenceObserver(*this);
    }
    void unmount() override {
        if (context_.graph) context_.graph->unregisterPreferenceObserver(*this);
        SingleChildElement::unmount();
    }
    // Combines the subtree's values and calls the action only when the result differs from the
    // last one. The first time it is compared with the key's default. With a default of 0, results
    // of 0, 44 and 44 give no call, one call with 44, and no call. last_ is stored before the
    // action runs. The returned true tells the host's layout that another round is needed.
    bool deliverPreference() override {
        if (!child()) return false;
        std::any value = combinedPreference(*child(), *key_);
        bool changed = last_.has_value() ? !key_->equal(value, *last_) : !key_->equal(value, key_->defaultValue());
        last_ = value;
        if (!changed) return false;
        auto action = dataOf<PreferenceObserverData>(node_).action;
        if (action) action(value);
        return true;
    }

private:
    void apply(const Node& node) override {
        const auto& data = dataOf<PreferenceObserverData>(node);
        // The last value belongs to the old key and may have another type, so it is forgotten and
        // the next delivery compares with the new key's default.
        if (key_ != data.key) last_.reset();
        key_ = data.key;
        if (!registered_) {
            registered_ = true;
            context_.graph->registerPreferenceObserver(*this);
        }
        takeChild(data.content, context_);
    }
    const PreferenceKeyInfo* key_ = nullptr;
    std::optional<std::any> last_;
    bool registered_ = false;
};

std::unique_ptr<Element> PreferenceObserverData::makeElement() const { return std::make_unique<PreferenceObserverElement>(); }

// Walks the tree depth first, an element before its children and the children in order, and folds
// each matching value into the running one. A parent with 1 and children with 2 and 3 are reduced
// in the order 1, 2, 3. Keys match by address, not by content.
void combineInto(const Element& element, const PreferenceKeyInfo& key, std::any& value) {
    if (element.preferenceKey() == &key) key.reduce(value, *element.preferenceValue());
    for (auto& child : element.children())
        if (child) combineInto(*child, key, value);
}

// ---- The animation of a change of `value`.

class AnimationData final : public NodeData {
public:
    const void* kind() const override { return kindTag<AnimationData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
    ChangeAnimation animation;
    Value value;
};

// Opens an animation scope around the update of its content when the watched value has changed.
// The first apply has nothing to compare with and never animates: values 1, 1, 2 over three
// updates animate only the third.
class AnimationElement final : public SingleChildElement {
    void apply(const Node& node) override {
        const auto& data = dataOf<AnimationData>(node);
        bool changed = seen_ && !(data.value == last_);
        seen_ = true;
        last_ = data.value;
        std::optional<ChangeAnimation> animation;
        if (changed) animation = data.animation;
        // The scope must be alive while the child is updated, since the effects below apply their
        // changes during that call. It ends with this function.
        AnimationScope scope(animation);
        takeChild(data.content, context_);
    }
    Value last_;
    bool seen_ = false;
};

std::unique_ptr<Element> AnimationData::makeElement() const { return std::make_unique<AnimationElement>(); }

}  // namespace

// The default is the starting value, so a subtree that sets nothing for the key yields the
// default.
std::any combinedPreference(const Element& subtree, const PreferenceKeyInfo& key) {
    std::any value = key.defaultValue();
    combineInto(subtree, key, value);
    return value;
}

const PreferenceKeyInfo& navigationTitleKey() { return preferenceKeyInfo<NavigationTitleKey>(); }
const PreferenceKeyInfo& trailingBarButtonKey() { return preferenceKeyInfo<TrailingBarButtonKey>(); }

}  // namespace detail

// Each call adds an element of its own, so several appear actions on one node all run.
Node Node::onAppear(std::function<void()> action) const {
    auto data = std::make_shared<detail::AppearData>();
    data->onAppear = std::move(action);
    return detail::wrap(*this, std::move(data));
}

Node Node::onDisappear(std::function<void()> action) const {
    auto data = std::make_shared<detail::AppearData>();
    data->onDisappear = std::move(action);
    return detail::wrap(*this, std::move(data));
}

Node Node::receiveNode(detail::ReceiveBinding binding) const {
    auto data = std::make_shared<detail::ReceiveData>();
    data->binding = std::move(binding);
    return detail::wrap(*this, std::move(data));
}

// Only the key's address is kept, so the key has to outlive the nodes that name it.
Node Node::preferenceNode(const detail::PreferenceKeyInfo& key, std::any value) const {
    auto data = std::make_shared<detail::PreferenceData>();
    data->key = &key;
    data->value = std::move(value);
    return detail::wrap(*this, std::move(data));
}

Node Node::preferenceObserver(const detail::PreferenceKeyInfo& key, std::function<void(const std::any&)> action) const {
    auto data = std::make_shared<detail::PreferenceObserverData>();
    data->key = &key;
    data->action = std::move(action);
    return detail::wrap(*this, std::move(data));
}

Node Node::animation(const ChangeAnimation& animation, const Value& value) const {
    auto data = std::make_shared<detail::AnimationData>();
    data->animation = animation;
    data->value = value;
    return detail::wrap(*this, std::move(data));
}

// The value is wrapped in an optional so that the host can tell a subtree without a title from one
// with an empty title. The bar button below does the same.
Node Node::navigationTitle(std::string title) const {
    return preference<detail::NavigationTitleKey>(std::optional<std::string>(std::move(title)));
}

Node Node::trailingBarButton(std::string title, std::function<void()> action, bool bold, std::optional<Color> tint) const {
    return preference<detail::TrailingBarButtonKey>(
        std::optional<detail::BarButtonPreference>(detail::BarButtonPreference{std::move(title), std::move(action), bold, tint}));
}

}  // namespace platform::declarative
