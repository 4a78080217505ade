#pragma once
// The change records the collection binders keep during one change set of a fetched-results list,
// and the replay both of them run at its end: sections as one batch, else items as one batch, or
// the whole collection reloaded when a batch would hit the grid's empty-section trouble, when the
// grid is off screen, or when the grid refuses the batch. Main thread only.

#include <cstddef>
#include <optional>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"

namespace platform {
class GridView;
}

namespace zova {

// Numbered as the store numbers its changes.
enum class NUVFetchedResultsChangeKind : int { Insert = 1, Delete = 2, Move = 3, Update = 4 };

// At most one entry: none (an equal-path move) still counts as a change.
struct NUVFetchedResultsObjectChange {
    std::optional<NUVFetchedResultsChangeKind> kind;
    platform::IndexPath path;     // insert: the new path; delete, update, move: the old one
    platform::IndexPath newPath;  // move only

    bool empty() const { return !kind.has_value(); }
    bool operator==(const NUVFetchedResultsObjectChange&) const = default;
};

// Only inserts and deletes are kept.
struct NUVFetchedResultsSectionChange {
    NUVFetchedResultsChangeKind kind;
    std::size_t section;
    bool operator==(const NUVFetchedResultsSectionChange&) const = default;
};

struct NUVFetchedResultsChanges {
    // What replayChanges did with a change set.
    enum class Replay { Nothing, Sections, Items, FullReload };

    // The answer left by the last record with an entry: an insert into a section the grid shows
    // empty, or a delete from a section showing one item, answers yes; others no.
    static bool shouldReloadCollectionViewToPreventKnownIssue(const std::vector<NUVFetchedResultsObjectChange>& objectChanges,
                                                             const platform::GridView& collectionView);
    // Applies the records to the grid and empties both lists.
    static Replay replayChanges(platform::GridView& collectionView, std::vector<NUVFetchedResultsSectionChange>& sectionChanges,
                                std::vector<NUVFetchedResultsObjectChange>& objectChanges);
};

}  // namespace zova
