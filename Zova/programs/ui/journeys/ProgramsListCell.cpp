/*
 * Raises the base row's measured height to the minimum where it falls short: 44 becomes 60, 75
 * stays 75, and the width passes through unchanged.
 */
#include "Zova/programs/ui/journeys/ProgramsListCell.hpp"

#include <algorithm>

namespace zova {

platform::Size ProgramsListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                         float verticalPriority) {
    platform::Size size = platform::ListCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    size.height = std::max(size.height, MinimumHeight);
    return size;
}

}  // namespace zova
