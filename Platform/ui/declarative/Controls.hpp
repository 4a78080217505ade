#pragma once
// Controls: buttons (an action and a label node; default, plain, bordered with a capsule border,
// or a custom style made from the label and the pressed state), switches bound to a boolean with
// a label, and the circular spinner. They realise toolkit controls, so the driver taps them and
// describe() prints them like any other.

#include <functional>
#include <memory>
#include <string>

#include "Platform/ui/declarative/Binding.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace platform::declarative {

enum class ButtonRole { None, Destructive, Cancel };

struct ButtonStyleConfiguration {
    Node label;
    bool isPressed = false;
    ButtonRole role = ButtonRole::None;
};

// How the buttons of a subtree look (the buttonStyle modifier).
class ButtonStyle {
public:
    enum class Kind { Automatic, Plain, Bordered, Custom };
    // The label in the tint colour (red for a destructive one), dimmed while pressed.
    static ButtonStyle automatic() { return ButtonStyle(Kind::Automatic); }
    // The label as it is, dimmed while pressed.
    static ButtonStyle plain() { return ButtonStyle(Kind::Plain); }
    // The label in the tint colour on a capsule of it at 15%.
    static ButtonStyle borderedCapsule() { return ButtonStyle(Kind::Bordered); }
    // Any type with `Node makeBody(const ButtonStyleConfiguration&) const`.
    template <class S>
    static ButtonStyle custom(S style) {
        ButtonStyle made(Kind::Custom);
        made.makeBody_ = [style](const ButtonStyleConfiguration& configuration) { return Node(style.makeBody(configuration)); };
        return made;
    }
    Kind kind() const { return kind_; }
    Node makeBody(const ButtonStyleConfiguration& configuration) const;

private:
    explicit ButtonStyle(Kind kind) : kind_(kind) {}
    Kind kind_;
    std::function<Node(const ButtonStyleConfiguration&)> makeBody_;
};

Node Button(Node label, std::function<void()> action, ButtonRole role = ButtonRole::None);
Node Button(const std::string& title, std::function<void()> action, ButtonRole role = ButtonRole::None);
// The label at the leading edge, the switch at the trailing one, across the width offered.
Node Switch(Node label, Binding<bool> isOn);
Node Switch(const std::string& title, Binding<bool> isOn);
Node Spinner();

}  // namespace platform::declarative
