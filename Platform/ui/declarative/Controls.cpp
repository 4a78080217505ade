// Buttons, switches and the spinner.
#include "Platform/ui/declarative/Controls.hpp"

#include <algorithm>

#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/declarative/Shape.hpp"
#include "Platform/ui/declarative/Stacks.hpp"
#include "Platform/ui/declarative/Text.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"
#include "Platform/ui/declarative/internal/NodeButton.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform::declarative {

namespace detail {

namespace {

// The texts a control's content shows, in order (labels' texts, images' labels).
void collectTexts(const View& view, std::vector<std::string>& out) {
    // A hidden view drops its whole subtree from the texts, not just its own.
    if (view.accessibilityElementsHidden()) return;
    if (auto* label = dynamic_cast<const Label*>(&view)) {
        if (auto text = label->text(); text && !text->empty()) out.push_back(*text);
    } else if (auto set = view.Object::accessibilityLabel()) {
        // A label set explicitly on a view that is not a text label speaks for everything inside
        // it, so its subviews are not visited.
        out.push_back(*set);
        return;
    }
    for (auto& subview : view.subviews()) collectTexts(*subview, out);
}

std::optional<std::string> joinedTexts(const View& view) {
    std::vector<std::string> texts;
    // Starts at the subviews, so the container's own label or hidden state plays no part in the
    // result.
    for (auto& subview : view.subviews()) collectTexts(*subview, texts);
    if (texts.empty()) return std::nullopt;
    std::string joined;
    // The separator goes in once something has been joined: "Save" and "Draft" give "Save, Draft".
    for (auto& text : texts) joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

const ImageView* firstNamedImage(const View& view) {
    // Searches depth first, the view itself before its subviews; an image view with no image or an
    // unnamed one is passed over, but its subviews are still searched.
    if (auto* image = dynamic_cast<const ImageView*>(&view); image && image->image() && !image->image()->name().empty())
        return image;
    for (auto& subview : view.subviews())
        if (auto* found = firstNamedImage(*subview)) return found;
    return nullptr;
}

}  // namespace

NodeButton::NodeButton() : platform::Button(Type::Custom), content_(std::make_shared<NodeContainerView>()) {
    // The content takes no touches, so a tap on the label reaches the button that holds it.
    content_->setUserInteractionEnabled(false);
    addSubview(content_);
}

std::shared_ptr<View> NodeButton::contentView() const { return content_; }

void NodeButton::setHighlighted(bool highlighted) {
    // Compared before the base call, which overwrites the old state. The handler runs after it,
    // and only on a real change, so a handler that asks the button finds the new state.
    bool changed = highlighted != isHighlighted();
    platform::Button::setHighlighted(highlighted);
    if (changed && pressed_) pressed_(highlighted);
}

bool NodeButton::pointInside(Point point, const Event* event) const {
    if (!hitShape_ || hitShape_->kind() == Shape::Kind::Rectangle) return platform::Button::pointInside(point, event);
    Rect b = bounds();
    if (hitShape_->kind() == Shape::Kind::Circle) {
        // The circle is the largest one centred in the bounds. For 60 by 40 the radius is 20
        // around (30, 20), so the point (5, 20) misses: 25 squared is 625, more than 400.
        double r = std::min(b.width(), b.height()) / 2, dx = point.x - b.midX(), dy = point.y - b.midY();
        return dx * dx + dy * dy <= r * r;
    }
    return b.contains(point);
}

void NodeButton::layoutSubviews() {
    platform::Button::layoutSubviews();
    content_->setFrame(bounds());
}

std::optional<std::string> NodeButton::accessibilityLabel() const {
    // A label set on the button wins; otherwise the texts are gathered from the content at each
    // call, so they follow the label as it changes.
    if (auto set = Object::accessibilityLabel()) return set;
    return joinedTexts(*content_);
}

void NodeButton::describeInto(DescribeNode& node) const {
    platform::Button::describeInto(node);
    node.text = joinedTexts(*content_);
    // An image's name is printed only for a button that shows no text, so an icon button can still
    // be told apart.
    if (!node.text)
        if (auto* image = firstNamedImage(*content_)) node.addWord("image=" + DescribeNode::quoted(image->image()->name()));
}

namespace {

// ---- Buttons.

class ButtonData final : public NodeData {
public:
    const void* kind() const override { return kindTag<ButtonData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node label;
    std::function<void()> action;
    ButtonRole role = ButtonRole::None;
};

// Follows the chain of only children down from the element and returns the first content shape
// found. It stops where an element has no child or several, so a shape on one part of a stack does
// not become the shape of the whole button.
const ContentShapeElement* contentShapeOf(const Element* element) {
    while (element) {
        if (auto* shape = dynamic_cast<const ContentShapeElement*>(element)) return shape;
        element = element->children().size() == 1 ? element->children()[0].get() : nullptr;
    }
    return nullptr;
}

// Runs the button style over the label and keeps the resulting body as its single child, shown in
// the button's content view. A press marks the element dirty, and the refresh that follows makes
// the body again with the new pressed state.
class ButtonElement final : public SingleChildElement {
public:
    std::shared_ptr<View> ownView() const override { return button_; }
    void refresh() override { evaluate(); }

private:
    void apply(const Node&) override {
        if (!button_) {
            button_ = std::make_shared<NodeButton>();
            // The button's closures hold the token weakly, so they neither keep the element alive
            // nor touch it once it is gone.
            std::weak_ptr<ElementToken> weak = token();
            button_->addTarget(nullptr,
                               Action("buttonAction",
                                      [weak](Object*, const Event*) {
                                          auto held = weak.lock();
                                          if (!held || !held->element) return;
                                          // The action is looked up at the tap, so the target
                                          // added once still runs the latest node's action. It is
                                          // copied before the call, so it stays alive even if
                                          // running it replaces the node.
                                          auto action = dataOf<ButtonData>(held->element->node()).action;
                                          if (action) action();
                                      }),
                               ControlEvent::TouchUpInside);
            button_->setPressedHandler([weak](bool) {
                if (auto held = weak.lock(); held && held->element) held->element->markDirty();
            });
        }
        // The two flags are opposites, so equal values mean the button is out of step; otherwise
        // the setter is not called.
        if (button_->isEnabled() == context_.disabled) button_->setEnabled(!context_.disabled);
        evaluate();
    }
    void evaluate() {
        const auto& data = dataOf<ButtonData>(node_);
        ButtonStyleConfiguration configuration{data.label, button_->isHighlighted(), data.role};
        Node body;
        {
            // What the style reads while making the body is recorded against this element. The
            // scope closes before the child is taken, so the child's own reads are not counted
            // here.
            ReadingScope reading(this);
            body = context_.buttonStyle ? context_.buttonStyle->makeBody(configuration)
                                        : ButtonStyle::automatic().makeBody(configuration);
            // The built-in styles and the default one are dimmed while disabled; a custom style's
            // body is left as it was made.
            if (context_.disabled && (!context_.buttonStyle || context_.buttonStyle->kind() != ButtonStyle::Kind::Custom))
                body = body.opacity(0.4);
        }
        clearDirty();
        Context inner = context_;
        // The label's buttons would be buttons inside a button: the style stops here.
        inner.buttonStyle = nullptr;
        takeChild(body, inner);
        // Looked up after the child is taken, because the new body may have gained or lost a
        // shape. Finding none clears the earlier one.
        auto* shape = contentShapeOf(child());
        button_->setHitShape(shape ? std::optional<Shape>(shape->shape()) : std::nullopt);
    }
    void syncChildViews() override {
        std::vector<std::shared_ptr<View>> wanted;
        if (child()) child()->collectViews(wanted);
        syncSubviews(*button_->contentView(), wanted, managedContent_);
    }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        // The content view and the child start at zero because they sit inside the button, while
        // the rect is in the parent's coordinates. Setting the frame here avoids waiting for the
        // button's own layout pass.
        button_->contentView()->setFrame({0, 0, rect.width(), rect.height()});
        if (child()) child()->place({0, 0, rect.width(), rect.height()}, inside(rect, placement));
    }
    std::shared_ptr<NodeButton> button_;
    std::vector<std::weak_ptr<View>> managedContent_;
};

std::unique_ptr<Element> ButtonData::makeElement() const { return std::make_unique<ButtonElement>(); }

// ---- Switches: the label's views and a toolkit switch in a row of their own.

class SwitchData final : public NodeData {
public:
    const void* kind() const override { return kindTag<SwitchData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node label;
    std::shared_ptr<Binding<bool>> isOn;
};

constexpr double SwitchGap = 8;

// Keeps a toggle and a binding in step. A change by the user is written to the binding, and the
// binding's value is shown on the toggle at each apply and refresh. The label is the single child,
// laid out beside the toggle in a shared container view.
class SwitchElement final : public SingleChildElement {
public:
    std::shared_ptr<View> ownView() const override { return view_; }
    void refresh() override { showValue(); }

private:
    void apply(const Node& node) override {
        if (!view_) {
            view_ = std::make_shared<NodeContainerView>();
            toggle_ = std::make_shared<Toggle>();
            std::weak_ptr<ElementToken> weak = token();
            toggle_->addTarget(nullptr,
                               Action("switchChanged",
                                      [weak](Object* sender, const Event*) {
                                          auto held = weak.lock();
                                          auto* toggle = dynamic_cast<Toggle*>(sender);
                                          if (!held || !held->element || !toggle) return;
                                          // The binding comes from the current node, so a switch
                                          // given a new binding writes to that one without a new
                                          // target.
                                          dataOf<SwitchData>(held->element->node()).isOn->set(toggle->isOn());
                                      }),
                               ControlEvent::ValueChanged);
        }
        toggle_->setEnabled(!context_.disabled);
        takeChild(dataOf<SwitchData>(node).label, context_);
        showValue();
    }
    void showValue() {
        bool on;
        {
            ReadingScope reading(this);
            // Reading inside the scope ties this element to the binding's value.
            on = dataOf<SwitchData>(node_).isOn->get();
        }
        clearDirty();
        // After a change by the user the toggle already shows the value, so it is not set a second
        // time.
        if (toggle_->isOn() != on) toggle_->setOn(on);
    }
    void syncChildViews() override {
        SingleChildElement::syncChildViews();
        // The label's views are synced first, then the toggle is added, or raised above them if it
        // is already there.
        if (toggle_->superview().get() != view_.get()) view_->addSubview(toggle_);
        else view_->bringSubviewToFront(toggle_);
        // The toggle takes its label from the texts beside it. It is skipped in the search, or its
        // own earlier label would be collected and repeated at every sync.
        toggle_->setAccessibilityLabel(joinedTextsOf(*view_, toggle_.get()));
    }
    static std::optional<std::string> joinedTextsOf(const View& view, const View* skip) {
        std::vector<std::string> texts;
        for (auto& subview : view.subviews())
            if (subview.get() != skip) collectTexts(*subview, texts);
        if (texts.empty()) return std::nullopt;
        std::string joined;
        for (auto& text : texts) joined += (joined.empty() ? "" : ", ") + text;
        return joined;
    }
    Size sizeFor(const Proposal& proposal) override {
        double reserved = Toggle::Width + SwitchGap;
        std::optional<double> labelWidth;
        // The label gets what the toggle and the gap leave over, never less than zero. With no
        // width offered it is measured freely and the reserve is added to its own width.
        if (bounded(proposal.width)) labelWidth = std::max(0.0, *proposal.width - reserved);
        Size label = child()->measure({labelWidth, std::nullopt});
        double width = bounded(proposal.width) ? *proposal.width : label.width + reserved;
        return {width, std::max(label.height, Toggle::Height)};
    }
    void place(const Rect& rect, const Placement& placement) override {
        Element::place(rect, placement);
        double labelWidth = std::max(0.0, rect.width() - Toggle::Width - SwitchGap);
        Size label = child()->measure({labelWidth, std::nullopt});
        // The label is centred vertically and kept clear of the toggle: in a row 44 high, a label
        // 20 high starts at 12.
        child()->place({0, (rect.height() - label.height) / 2, std::min(label.width, labelWidth), label.height},
                       inside(rect, placement));
        toggle_->setFrame({rect.width() - Toggle::Width, (rect.height() - Toggle::Height) / 2, Toggle::Width, Toggle::Height});
    }
    std::shared_ptr<NodeContainerView> view_;
    std::shared_ptr<Toggle> toggle_;
};

std::unique_ptr<Element> SwitchData::makeElement() const { return std::make_unique<SwitchElement>(); }

// ---- The spinner.

class SpinnerData final : public NodeData {
public:
    const void* kind() const override { return kindTag<SpinnerData>(); }
    std::unique_ptr<Element> makeElement() const override;
};

class SpinnerElement final : public Element {
public:
    std::shared_ptr<View> ownView() const override { return view_; }

private:
    void apply(const Node&) override {
        // The node carries no values, so applying it again has nothing to change and the running
        // spinner is kept.
        if (view_) return;
        view_ = std::make_shared<ActivityIndicatorView>();
        view_->setHidesWhenStopped(false);
        view_->startAnimating();
    }
    Size sizeFor(const Proposal&) override { return view_->intrinsicContentSize(); }
    std::shared_ptr<ActivityIndicatorView> view_;
};

std::unique_ptr<Element> SpinnerData::makeElement() const { return std::make_unique<SpinnerElement>(); }

}  // namespace
}  // namespace detail

Node ButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    // Only the destructive role changes the colour; a cancel button is tinted like one with no
    // role.
    Color tint = configuration.role == ButtonRole::Destructive ? SystemColor::systemRed() : SystemColor::tint();
    double pressed = configuration.isPressed ? 0.4 : 1;
    switch (kind_) {
        // A custom style without a function falls back to the bare label.
        case Kind::Custom: return makeBody_ ? makeBody_(configuration) : configuration.label;
        case Kind::Plain: return configuration.label.opacity(pressed);
        case Kind::Bordered:
            // The order matters: padding comes before the background so the capsule surrounds the
            // padded label, and the opacity comes last so a press dims both together.
            return configuration.label.padding(EdgeInsets{7, 14, 7, 14})
                .foregroundColor(tint)
                .background(Shape::capsule().fill(tint.withAlphaComponent(0.15)))
                .opacity(pressed);
        case Kind::Automatic: break;
    }
    return configuration.label.foregroundColor(tint).opacity(pressed);
}

Node Button(Node label, std::function<void()> action, ButtonRole role) {
    auto data = std::make_shared<detail::ButtonData>();
    data->label = std::move(label);
    data->action = std::move(action);
    data->role = role;
    return Node(std::move(data));
}

Node Button(const std::string& title, std::function<void()> action, ButtonRole role) {
    return Button(Text(title), std::move(action), role);
}

Node Switch(Node label, Binding<bool> isOn) {
    auto data = std::make_shared<detail::SwitchData>();
    data->label = std::move(label);
    data->isOn = std::make_shared<Binding<bool>>(std::move(isOn));
    return Node(std::move(data));
}

Node Switch(const std::string& title, Binding<bool> isOn) { return Switch(Text(title), std::move(isOn)); }

Node Spinner() { return Node(std::make_shared<detail::SpinnerData>()); }

}  // namespace platform::declarative
