/*
 * Holds the terms of one layout relation and passes changes on to the shared engine, which does
 * the solving. The setters compare with the current value first, so repeating a value costs no
 * layout work. While inactive, a constraint is plain data, and the engine reads its constant and
 * priority when it installs it.
 */
#include "Platform/ui/layout/LayoutConstraint.hpp"

#include <cmath>
#include <cstdio>

#include "Platform/ui/layout/LayoutEngine.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

const char* attributeName(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::NotAnAttribute: return "none";
        case LayoutAttribute::Left: return "left";
        case LayoutAttribute::Right: return "right";
        case LayoutAttribute::Top: return "top";
        case LayoutAttribute::Bottom: return "bottom";
        case LayoutAttribute::Leading: return "leading";
        case LayoutAttribute::Trailing: return "trailing";
        case LayoutAttribute::Width: return "width";
        case LayoutAttribute::Height: return "height";
        case LayoutAttribute::CenterX: return "centerX";
        case LayoutAttribute::CenterY: return "centerY";
        case LayoutAttribute::FirstBaseline: return "firstBaseline";
        case LayoutAttribute::LastBaseline: return "lastBaseline";
    }
    return "none";
}

// %g keeps six significant digits and drops trailing zeros: 20.0 prints as 20 and a third as
// 0.333333.
std::string constraintNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

// hasSecond_ records whether a second item was given, because a weak pointer alone cannot tell an
// item that has died from one that was never there. Without a second item its attribute is dropped
// too.
LayoutConstraint::LayoutConstraint(const std::shared_ptr<Object>& firstItem, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, const std::shared_ptr<Object>& secondItem,
                                   LayoutAttribute secondAttribute, double multiplier, double constant)
    : firstItem_(firstItem),
      secondItem_(secondItem),
      firstAttribute_(firstAttribute),
      secondAttribute_(secondItem ? secondAttribute : LayoutAttribute::NotAnAttribute),
      relation_(relation),
      multiplier_(multiplier),
      constant_(constant),
      hasSecond_(secondItem != nullptr) {}

LayoutConstraint::~LayoutConstraint() = default;

void LayoutConstraint::setConstant(double constant) {
    ui_detail::requireMainThread("LayoutConstraint::setConstant");
    if (constant == constant_) return;
    constant_ = constant;
    if (active_) LayoutEngine::shared().constantChanged(*this);
}

void LayoutConstraint::setPriority(float priority) {
    ui_detail::requireMainThread("LayoutConstraint::setPriority");
    if (priority == priority_) return;
    priority_ = priority;
    // Sent for an inactive constraint too; the engine returns at once for those.
    LayoutEngine::shared().priorityChanged(*this);
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    // Set before the call, because the engine skips queued constraints whose flag is off.
    active_ = active;
    if (active)
        LayoutEngine::shared().activate(*this);
    else
        LayoutEngine::shared().deactivate(*this);
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    // List order becomes activation order, and of two required constraints that conflict the later
    // one is left out.
    for (auto& constraint : constraints) constraint->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (auto& constraint : constraints) constraint->setActive(false);
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::withMultiplier(double multiplier) const {
    auto copy = std::make_shared<LayoutConstraint>(firstItem(), firstAttribute_, relation_, secondItem(),
                                                   secondAttribute_, multiplier, constant_);
    // Priority and identifier are not constructor arguments, so they are carried over here; the
    // active flag and the engine's record keep their defaults.
    copy->priority_ = priority_;
    copy->identifier_ = identifier_;
    return copy;
}

std::string LayoutConstraint::description() const {
    auto name = [](const std::shared_ptr<Object>& item) {
        return item ? std::string(item->className()) : std::string("(gone)");
    };
    std::string text = identifier_.empty() ? "" : "<" + identifier_ + "> ";
    text += name(firstItem()) + "." + attributeName(firstAttribute_);
    text += relation_ == LayoutRelation::Equal ? " == " : relation_ == LayoutRelation::LessThanOrEqual ? " <= " : " >= ";
    if (hasSecond_) {
        if (multiplier_ != 1) text += constraintNumber(multiplier_) + " * ";
        text += name(secondItem()) + "." + attributeName(secondAttribute_);
        // The sign is written apart from the number, so a constant of -8 gives " - 8" and 0 gives
        // nothing.
        if (constant_ != 0) text += (constant_ < 0 ? " - " : " + ") + constraintNumber(std::fabs(constant_));
    } else {
        text += constraintNumber(constant_);
    }
    if (priority_ < LayoutPriority::Required) text += " @" + constraintNumber(priority_);
    return text;
}

}  // namespace platform
