#pragma once
// Operations added to fetched-results lists.

#include <cstddef>

namespace platform {
class FetchedResultsController;
struct IndexPath;
}  // namespace platform

namespace zova {

struct NUVFetchedResultsAdditions {
    // Whether the path names an object of the results.
    static bool containsIndexPath(const platform::FetchedResultsController& controller, const platform::IndexPath& indexPath);
    // 0 for a section that does not exist.
    static std::size_t numberOfOjectsInSection(const platform::FetchedResultsController& controller, std::size_t section);
};

}  // namespace zova
