/*
 * Keeps the snapshot and section outlines a list shows and turns each new snapshot into a batch
 * update for it. Section snapshots and disclosure taps first become a full snapshot and then go
 * through apply, the one place where current_ is replaced. The new state is stored before the list
 * hears of the change, so whatever reads current_ during the update sees the new items.
 */
#include "Platform/ui/lists/diffable/DiffableCore.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"

namespace platform {

DiffableCore::DiffableCore(ListBase& list, RowAnimation animation)
    : list_(std::static_pointer_cast<ListBase>(list.shared_from_this())), animation_(animation) {}

void DiffableCore::apply(SnapshotCore next, bool animating, std::function<void()> completion) {
    ui_detail::requireMainThread("DiffableDataSource::apply");
    auto list = list_.lock();
    // The difference needs the old snapshot, and the reloaded and reconfigured items are read from
    // next, so all of this comes before next is moved into current_.
    BatchUpdate update = SnapshotCore::difference(current_, next, animation_);
    std::vector<ItemKey> forget(next.reloadedItems().begin(), next.reloadedItems().end());
    std::vector<ItemKey> reconfigured(next.reconfiguredItems().begin(), next.reconfiguredItems().end());
    forget.insert(forget.end(), reconfigured.begin(), reconfigured.end());
    current_ = std::move(next);
    current_.clearMarks();
    // Outlines of sections that went.
    std::erase_if(outlines_, [&](auto& entry) { return !current_.indexOfSection(entry.first); });
    auto done = [completion = std::move(completion)](bool) {
        if (completion) completion();
    };
    if (!list) {
        // With the list gone the snapshot is still stored, and the completion runs later on the
        // main queue, not inside this call.
        DispatchQueue::main()->async([done] { done(true); });
        return;
    }
    // Measurements go before the batch, so its layout cannot use the old sizes of these items.
    list->forgetMeasurements(forget);
    if (update.empty()) {
        // Nothing moves; the completion still waits for the change to show.
        list->setNeedsLayout();
        DispatchQueue::main()->async([done] { done(true); });
    } else {
        (void)list->performBatch(update, animating, done);
    }
    // Paths are looked up in the new snapshot: an item that was at row 2 with one inserted above
    // it is reconfigured at row 3. Items no longer present are skipped.
    std::vector<IndexPath> paths;
    for (auto& item : reconfigured)
        if (auto path = current_.indexPathOf(item)) paths.push_back(*path);
    if (!paths.empty()) list->reconfigureItems(paths);
}

void DiffableCore::applySection(const ItemKey& section, SectionSnapshotCore outline, bool animating,
                                std::function<void()> completion) {
    SnapshotCore next = current_;
    auto index = next.indexOfSection(section);
    if (!index) {
        next.appendSections({section});
        index = next.numberOfSections() - 1;
    }
    // The visible items are read before the outline is moved away. It is stored before apply so
    // that cells configured during the update find it; apply keeps it because its section is in
    // next.
    next.replaceItems(*index, outline.visibleItems());
    outlines_[section] = std::move(outline);
    apply(std::move(next), animating, std::move(completion));
}

const SectionSnapshotCore* DiffableCore::outline(const ItemKey& section) const {
    auto it = outlines_.find(section);
    return it == outlines_.end() ? nullptr : &it->second;
}

// Leaves the cell untouched when the path has no item or its section no outline. The toggle holds
// core and cell weakly, since the cell stores it, and reads the path at the tap because a reused
// cell may show another item by then.
void DiffableCore::configureOutline(GridListCell& cell, const IndexPath& path) {
    const ItemKey* item = current_.itemAt(path);
    if (!item) return;
    auto it = outlines_.find(current_.sections()[path.section].id);
    if (it == outlines_.end()) return;
    const auto& outline = it->second;
    cell.setIndentationLevel(outline.level(*item));
    cell.setOutlineExpanded(outline.isExpanded(*item));
    std::weak_ptr<DiffableCore> weak = weak_from_this();
    std::weak_ptr<Object> weakCell = cell.weak_from_this();
    cell.setOutlineToggle([weak, weakCell] {
        auto core = weak.lock();
        auto view = std::static_pointer_cast<GridListCell>(weakCell.lock());
        if (core && view && view->representedIndexPath()) core->toggle(*view->representedIndexPath());
    });
}

bool DiffableCore::toggle(const IndexPath& path) {
    const ItemKey* found = current_.itemAt(path);
    if (!found) return false;
    // Item and section are copied because apply replaces the snapshot that found points into.
    ItemKey item = *found;
    ItemKey section = current_.sections()[path.section].id;
    auto it = outlines_.find(section);
    if (it == outlines_.end() || !it->second.hasChildren(item)) return false;
    SectionSnapshotCore outline = it->second;
    bool expanding = !outline.isExpanded(item);
    // The handlers may release the owner of this core, so self holds it until the rows have
    // changed.
    auto self = shared_from_this();
    if (expanding && willExpand) willExpand(item);
    if (!expanding && willCollapse) willCollapse(item);
    if (expanding) outline.expand({item});
    else outline.collapse({item});
    applySection(section, std::move(outline), true, {});
    // Its disclosure shows the new state.
    if (auto list = list_.lock())
        if (auto now = current_.indexPathOf(item)) list->reconfigureItems({*now});
    return true;
}

}  // namespace platform
