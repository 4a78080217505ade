/*
 * Turns the records of one change set into a single update of the grid and reports which way it
 * went. Section records come first: when there are any, the item records are dropped. Otherwise
 * the item records are tested against the counts the grid shows, then sent as one batch, with a
 * full reload as the other way out.
 */
#include "Zova/kit/NUVFetchedResultsChanges.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"

namespace zova {

bool NUVFetchedResultsChanges::shouldReloadCollectionViewToPreventKnownIssue(
    const std::vector<NUVFetchedResultsObjectChange>& objectChanges, const platform::GridView& collectionView) {
    // Each record with an entry overwrites the answer, so order matters: for a section showing one
    // item, Delete then Update gives false, Update then Delete gives true. The counts are the
    // grid's own and nothing is applied in this loop, so two inserts into an empty section both
    // see 0.
    bool shouldReload = false;
    for (const auto& change : objectChanges) {
        // Keeps the answer of the record before, and keeps the dereference of kind below valid.
        if (change.empty()) continue;
        switch (*change.kind) {
            case NUVFetchedResultsChangeKind::Insert:
                shouldReload = collectionView.numberOfItems(change.path.section) == 0;
                break;
            case NUVFetchedResultsChangeKind::Delete:
                shouldReload = collectionView.numberOfItems(change.path.section) == 1;
                break;
            case NUVFetchedResultsChangeKind::Move:
            case NUVFetchedResultsChangeKind::Update: shouldReload = false; break;
        }
    }
    return shouldReload;
}

NUVFetchedResultsChanges::Replay NUVFetchedResultsChanges::replayChanges(
    platform::GridView& collectionView, std::vector<NUVFetchedResultsSectionChange>& sectionChanges,
    std::vector<NUVFetchedResultsObjectChange>& objectChanges) {
    // Stays Nothing only when both lists come in empty.
    Replay replay = Replay::Nothing;
    if (!sectionChanges.empty()) {
        // Item records of a set that also changed sections are not replayed: the section batch
        // asks the data source again for the sections it touches.
        auto error = collectionView.performBatchUpdates([&] {
            for (const auto& change : sectionChanges) {
                if (change.kind == NUVFetchedResultsChangeKind::Insert) (void)collectionView.insertSections({change.section});
                if (change.kind == NUVFetchedResultsChangeKind::Delete) (void)collectionView.deleteSections({change.section});
            }
        });
        // The grid has reloaded itself after a refused batch.
        replay = error ? Replay::FullReload : Replay::Sections;
    } else if (!objectChanges.empty()) {
        // Must run before the batch, because the test compares the records with what the grid
        // shows now.
        if (shouldReloadCollectionViewToPreventKnownIssue(objectChanges, collectionView) || !collectionView.window()) {
            collectionView.reloadData();
            replay = Replay::FullReload;
        } else {
            auto error = collectionView.performBatchUpdates([&] {
                for (const auto& change : objectChanges) {
                    if (change.empty()) continue;
                    switch (*change.kind) {
                        // The results of the single calls are dropped; the error of the whole
                        // batch decides what follows.
                        case NUVFetchedResultsChangeKind::Insert: (void)collectionView.insertItems({change.path}); break;
                        case NUVFetchedResultsChangeKind::Delete: (void)collectionView.deleteItems({change.path}); break;
                        case NUVFetchedResultsChangeKind::Move: (void)collectionView.moveItem(change.path, change.newPath); break;
                        case NUVFetchedResultsChangeKind::Update: (void)collectionView.reloadItems({change.path}); break;
                    }
                }
            });
            if (error) {
                platform::Log::info("kit", "A list's changes did not fit what it showed; reloaded: " + error->localizedDescription());
                collectionView.reloadData();
                replay = Replay::FullReload;
            } else {
                replay = Replay::Items;
            }
        }
    }
    // Cleared only here, since the batch lambdas read both lists by reference. Records left behind
    // would be replayed again with the next change set.
    sectionChanges.clear();
    objectChanges.clear();
    return replay;
}

}  // namespace zova
