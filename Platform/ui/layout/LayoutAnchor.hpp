#pragma once
// One attribute of a view or a layout guide, to make constraints from. The constraints come back
// inactive. Mixing axes (a top against a leading) is a programming error.

#include <memory>

#include "Platform/ui/layout/LayoutConstraint.hpp"

namespace platform {

class LayoutAnchor {
public:
    LayoutAnchor(std::weak_ptr<Object> item, LayoutAttribute attribute) : item_(std::move(item)), attribute_(attribute) {}
    std::shared_ptr<Object> item() const { return item_.lock(); }
    LayoutAttribute attribute() const { return attribute_; }

    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const LayoutAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const LayoutAnchor& other, double constant = 0) const;
    // Dimensions: against a constant, or another dimension times a multiplier.
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutAnchor& other, double multiplier, double constant) const;

private:
    std::shared_ptr<LayoutConstraint> make(LayoutRelation relation, const LayoutAnchor* other, double multiplier,
                                           double constant) const;
    std::weak_ptr<Object> item_;
    LayoutAttribute attribute_;
};

}  // namespace platform
