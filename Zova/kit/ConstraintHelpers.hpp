#pragma once
// Swapping a constraint's multiplier: a copy, inactive, the original left alone.

#include <memory>

namespace platform {
class LayoutConstraint;
}

namespace zova {

struct ConstraintHelpers {
    static std::shared_ptr<platform::LayoutConstraint> withMultiplier(const platform::LayoutConstraint& constraint,
                                                                      double multiplier);
};

}  // namespace zova
