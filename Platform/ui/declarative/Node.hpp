#pragma once
// A node: a value describing a piece of a declarative screen (a stack, a text, a shape, a custom
// view's body ...) with its modifiers. Nodes are cheap to copy and immutable; a body returns a
// new tree of them each time it runs, and the host keeps the elements, state and realised views
// of the last tree by identity (position among the siblings, or an explicit id). Main thread
// only.
//
// A custom view is a plain copyable struct with `Node body() const`; a custom modifier one with
// `Node body(const Node& content) const`. Both may hold State, StateObject, ObservedObject,
// Binding and Environment members.

#include <any>
#include <cstdint>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/ObservableValue.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/declarative/ChangeAnimation.hpp"
#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/NodeData.hpp"
#include "Platform/ui/declarative/NodeId.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/ParagraphStyle.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace platform::declarative {

class Node;
class Shape;
class ButtonStyle;
template <class T>
class Binding;

enum class Material { UltraThin, Regular };

namespace detail {

class ViewBoxBase {
public:
    virtual ~ViewBoxBase() = default;
    virtual const std::type_info& type() const = 0;
    virtual Node body() = 0;
    // A copy for an element's storage (made while the element adopts it).
    virtual std::unique_ptr<ViewBoxBase> copy() const = 0;
    // Takes the incoming value's members; the stored state keeps its storage.
    virtual void assign(const ViewBoxBase& incoming) = 0;
};

Node viewNode(std::unique_ptr<ViewBoxBase> box);

struct PreferenceKeyInfo {
    const void* key;
    std::function<std::any()> defaultValue;
    std::function<void(std::any& value, const std::any& next)> reduce;
    std::function<bool(const std::any& a, const std::any& b)> equal;
};

struct ReceiveBinding {
    const void* source = nullptr;
    std::function<void(const std::any& value)> action;
    // Subscribes; `deliver` takes each value (the current one first).
    std::function<std::shared_ptr<void>(std::function<void(std::any)> deliver)> subscribe;
};

}  // namespace detail

template <class V>
concept ViewValue = std::copy_constructible<V> && requires(const V& view) {
    { view.body() } -> std::convertible_to<Node>;
};
template <class M>
concept ModifierValue = std::copy_constructible<M> && requires(const M& modifier, const Node& content) {
    { modifier.body(content) } -> std::convertible_to<Node>;
};

// A preference key: `using Value = ...; static Value defaultValue(); static void reduce(Value&
// value, const Value& next);` with Value comparable.
template <class K>
concept PreferenceKey = requires(typename K::Value& value, const typename K::Value& next) {
    { K::defaultValue() } -> std::convertible_to<typename K::Value>;
    K::reduce(value, next);
    { value == next } -> std::convertible_to<bool>;
};

class Node {
public:
    // Nothing: no size, no view.
    Node();
    explicit Node(std::shared_ptr<const NodeData> data) : data_(std::move(data)) {}
    template <ViewValue V>
    Node(V view);
    // The shape filled with the foreground colour.
    Node(const Shape& shape);

    const std::shared_ptr<const NodeData>& data() const { return data_; }
    const std::optional<NodeId>& identity() const { return id_; }
    // The same node with an explicit identity among its siblings.
    Node id(NodeId identity) const;

    // Layout.
    Node frame(std::optional<double> width, std::optional<double> height, Alignment alignment = Alignment::center()) const;
    Node frame(const FrameLimits& limits) const;
    // 16 points is the default length.
    static constexpr double DefaultPadding = 16;
    Node padding(double length = DefaultPadding) const;
    Node padding(Edges edges, double length = DefaultPadding) const;
    Node padding(const EdgeInsets& insets) const;
    // Extends the node's frame into the host's safe-area insets on those edges where it reaches them.
    Node ignoresSafeArea(Edges edges = Edges::all()) const;

    // Appearance.
    Node background(Color color, Edges ignoringSafeArea = Edges::none()) const;
    Node background(Material material, Edges ignoringSafeArea = Edges::none()) const;
    Node background(const Node& node, Alignment alignment = Alignment::center()) const;
    // For the subtree: texts, symbols and filled shapes without a colour of their own.
    Node foregroundColor(Color color) const;
    Node font(TextStyle style, std::optional<FontWeight> weight = std::nullopt) const;
    Node fontWeight(FontWeight weight) const;
    Node bold() const { return fontWeight(FontWeight::Bold); }
    Node multilineTextAlignment(TextAlignment alignment) const;
    Node opacity(double opacity) const;
    Node clipShape(const Shape& shape) const;
    // About the node's centre.
    Node rotation(double degrees) const;
    Node scaleEffect(double scale) const;
    Node blur(double radius) const;
    // Only where the mask's content is opaque.
    Node mask(const Node& mask) const;
    // What a surrounding button's touches hit.
    Node contentShape(const Shape& shape) const;
    Node buttonStyle(const ButtonStyle& style) const;

    // Accessibility of the node's view (a view of its own when the node has none).
    Node accessibilityLabel(std::string label) const;
    Node accessibilityHidden(bool hidden = true) const;
    Node accessibilityInputLabels(std::vector<std::string> labels) const;
    // Traits (AccessibilityTrait bits) added to the view's own; a later evaluation's replace them.
    Node accessibilityAddTraits(std::uint64_t traits) const;
    // Buttons and switches in the subtree take no touches.
    Node disabled(bool disabled = true) const;

    // The subtree's view changes animate when `value` differs from the last evaluation's.
    Node animation(const ChangeAnimation& animation, const Value& value) const;

    // Each time the node comes into a window (or goes from one, or from the tree).
    Node onAppear(std::function<void()> action) const;
    Node onDisappear(std::function<void()> action) const;
    // The current value once the node is in the tree, then every value set (on the main thread).
    template <class T>
    Node onReceive(ObservableValue<T>& source, std::function<void(const T& value)> action) const;

    // Preferences: reported up the tree, combined by the key's rule in tree order; an observer
    // hears the combined value after a layout pass, when it differs from the last.
    template <PreferenceKey K>
    Node preference(typename K::Value value) const;
    template <PreferenceKey K>
    Node onPreferenceChange(std::function<void(const typename K::Value& value)> action) const;

    // Presents `content` (in a hosting controller, with the default sheet) while the flag is true;
    // a dismiss inside sets it false, and so does the user's swipe.
    Node sheet(Binding<bool> isPresented, std::function<Node()> content) const;
    // The title and a trailing bar button of the controller showing this node in a navigation bar.
    Node navigationTitle(std::string title) const;
    Node trailingBarButton(std::string title, std::function<void()> action, bool bold = false,
                           std::optional<Color> tint = std::nullopt) const;

    template <ModifierValue M>
    Node modifier(M modifier) const;

private:
    Node preferenceNode(const detail::PreferenceKeyInfo& key, std::any value) const;
    Node preferenceObserver(const detail::PreferenceKeyInfo& key, std::function<void(const std::any&)> action) const;
    Node receiveNode(detail::ReceiveBinding binding) const;
    std::shared_ptr<const NodeData> data_;
    std::optional<NodeId> id_;
};

namespace detail {

template <class V>
class ViewBox final : public ViewBoxBase {
public:
    explicit ViewBox(V value) : value_(std::move(value)) {}
    // Copies the value in place: the adopted members register where they stay.
    ViewBox(const ViewBox& other) : ViewBoxBase(), value_(other.value_) {}
    const std::type_info& type() const override { return typeid(V); }
    Node body() override { return Node(value_.body()); }
    std::unique_ptr<ViewBoxBase> copy() const override { return std::make_unique<ViewBox>(*this); }
    void assign(const ViewBoxBase& incoming) override { value_ = static_cast<const ViewBox&>(incoming).value_; }

private:
    V value_;
};

template <class M>
class ModifierBox final : public ViewBoxBase {
public:
    ModifierBox(M value, Node content) : value_(std::move(value)), content_(std::move(content)) {}
    ModifierBox(const ModifierBox& other) : ViewBoxBase(), value_(other.value_), content_(other.content_) {}
    const std::type_info& type() const override { return typeid(M); }
    Node body() override { return Node(value_.body(content_)); }
    std::unique_ptr<ViewBoxBase> copy() const override { return std::make_unique<ModifierBox>(*this); }
    void assign(const ViewBoxBase& incoming) override {
        const auto& other = static_cast<const ModifierBox&>(incoming);
        value_ = other.value_;
        content_ = other.content_;
    }

private:
    M value_;
    Node content_;
};

template <class K>
const PreferenceKeyInfo& preferenceKeyInfo() {
    using V = typename K::Value;
    static const PreferenceKeyInfo info{
        &typeid(K), [] { return std::any(V(K::defaultValue())); },
        [](std::any& value, const std::any& next) { K::reduce(*std::any_cast<V>(&value), std::any_cast<const V&>(next)); },
        [](const std::any& a, const std::any& b) {
            return bool(std::any_cast<const V&>(a) == std::any_cast<const V&>(b));
        }};
    return info;
}

}  // namespace detail

template <ViewValue V>
Node::Node(V view) : Node(detail::viewNode(std::make_unique<detail::ViewBox<V>>(std::move(view)))) {}

template <ModifierValue M>
Node Node::modifier(M modifier) const {
    Node node = detail::viewNode(std::make_unique<detail::ModifierBox<M>>(std::move(modifier), *this));
    node.id_ = id_;
    return node;
}

template <PreferenceKey K>
Node Node::preference(typename K::Value value) const {
    return preferenceNode(detail::preferenceKeyInfo<K>(), std::any(std::move(value)));
}

template <PreferenceKey K>
Node Node::onPreferenceChange(std::function<void(const typename K::Value& value)> action) const {
    return preferenceObserver(detail::preferenceKeyInfo<K>(), [action = std::move(action)](const std::any& value) {
        action(std::any_cast<const typename K::Value&>(value));
    });
}

template <class T>
Node Node::onReceive(ObservableValue<T>& source, std::function<void(const T& value)> action) const {
    detail::ReceiveBinding binding;
    binding.source = &source;
    binding.action = [action = std::move(action)](const std::any& value) { action(std::any_cast<const T&>(value)); };
    binding.subscribe = [&source](std::function<void(std::any)> deliver) -> std::shared_ptr<void> {
        return std::make_shared<typename ObservableValue<T>::Subscription>(
            source.subscribe([deliver = std::move(deliver)](const T& value) { deliver(std::any(value)); }));
    };
    return receiveNode(std::move(binding));
}

}  // namespace platform::declarative
