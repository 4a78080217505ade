/*
 * Leaves the copying to the platform constraint; activating the result and deactivating the old
 * constraint is up to the caller.
 */
#include "Zova/kit/ConstraintHelpers.hpp"

#include "Platform/ui/layout/LayoutConstraint.hpp"

namespace zova {

std::shared_ptr<platform::LayoutConstraint> ConstraintHelpers::withMultiplier(const platform::LayoutConstraint& constraint,
                                                                              double multiplier) {
    return constraint.withMultiplier(multiplier);
}

}  // namespace zova
