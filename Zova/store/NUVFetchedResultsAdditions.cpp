/*
 * Bounds checks for fetched-results lists, with the row check resting on the section count.
 */
#include "Zova/store/NUVFetchedResultsAdditions.hpp"

#include "Platform/store/FetchedResultsController.hpp"

namespace zova {

bool NUVFetchedResultsAdditions::containsIndexPath(const platform::FetchedResultsController& controller,
                                                   const platform::IndexPath& indexPath) {
    // A missing section counts 0 objects, so no row passes; in a section of 3, rows 0 to 2 do.
    return indexPath.row < numberOfOjectsInSection(controller, indexPath.section);
}

std::size_t NUVFetchedResultsAdditions::numberOfOjectsInSection(const platform::FetchedResultsController& controller,
                                                                std::size_t section) {
    const auto& sections = controller.sections();
    return section < sections.size() ? sections[section].numberOfObjects() : 0;
}

}  // namespace zova
