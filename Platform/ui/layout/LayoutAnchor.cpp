/*
 * Builds layout constraints between two anchors, or between one anchor and a constant. The public
 * methods all go through make() and differ in the relation, the multiplier and whether there is a
 * second anchor. The new constraint goes back to the caller, and nothing here makes a call to
 * activate it.
 */
#include "Platform/ui/layout/LayoutAnchor.hpp"

#include <string>

#include "Platform/runtime/Fatal.hpp"

namespace platform {

namespace {

// Anchors may be paired when their numbers match: 0 for horizontal positions, 1 for vertical
// positions and baselines, 2 for sizes, 3 for the rest. Width and height share a number so that
// one can be tied to the other.
int anchorAxis(LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::Left:
        case LayoutAttribute::Right:
        case LayoutAttribute::Leading:
        case LayoutAttribute::Trailing:
        case LayoutAttribute::CenterX: return 0;
        case LayoutAttribute::Top:
        case LayoutAttribute::Bottom:
        case LayoutAttribute::CenterY:
        case LayoutAttribute::FirstBaseline:
        case LayoutAttribute::LastBaseline: return 1;
        case LayoutAttribute::Width:
        case LayoutAttribute::Height: return 2;
        default: return 3;
    }
}

}  // namespace

std::shared_ptr<LayoutConstraint> LayoutAnchor::make(LayoutRelation relation, const LayoutAnchor* other,
                                                     double multiplier, double constant) const {
    // Left against Top compares 0 with 1 and stops a debug build; with NDEBUG defined the pair
    // goes on to the constructor unchanged.
    if (other && anchorAxis(attribute_) != anchorAxis(other->attribute_)) {
#ifndef NDEBUG
        detail::fatal("layout: a constraint between anchors of different axes");
#endif
    }
    // Without a second anchor the constraint gets a null item and NotAnAttribute, which leaves the
    // constant to stand alone.
    return std::make_shared<LayoutConstraint>(item(), attribute_, relation, other ? other->item() : nullptr,
                                              other ? other->attribute_ : LayoutAttribute::NotAnAttribute, multiplier,
                                              constant);
}

// The constant is passed on with its sign as given, for trailing and bottom anchors too.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& other, double constant) const {
    return make(LayoutRelation::Equal, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualTo(const LayoutAnchor& other,
                                                                               double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, &other, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualTo(const LayoutAnchor& other,
                                                                            double constant) const {
    return make(LayoutRelation::LessThanOrEqual, &other, 1, constant);
}
// With no second anchor the axis check doesn't apply, so a position is accepted here as well as a
// size.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToConstant(double constant) const {
    return make(LayoutRelation::Equal, nullptr, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToConstant(double constant) const {
    return make(LayoutRelation::GreaterThanOrEqual, nullptr, 1, constant);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToConstant(double constant) const {
    return make(LayoutRelation::LessThanOrEqual, nullptr, 1, constant);
}
// The first number here is the multiplier: (other, 2, 0) passes multiplier 2 and constant 0,
// whereas the overload with a single number takes it as the constant and fixes the multiplier at
// 1.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& other, double multiplier,
                                                                  double constant) const {
    return make(LayoutRelation::Equal, &other, multiplier, constant);
}

}  // namespace platform
