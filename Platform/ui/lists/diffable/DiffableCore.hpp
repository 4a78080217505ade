#pragma once
// What the diffable data sources of lists and grids share, behind their typed faces: the
// snapshot shown, the outlines of sections applied as section snapshots, and applying a new
// snapshot as one batch of its difference (animated or not) with the measurements of reloaded
// and reconfigured items forgotten and the list's identity provider answering item identifiers.
// Holds its list weakly. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "Platform/ui/lists/diffable/SectionSnapshotCore.hpp"
#include "Platform/ui/lists/diffable/SnapshotCore.hpp"

namespace platform {

class ListBase;
class GridListCell;

class DiffableCore : public std::enable_shared_from_this<DiffableCore> {
public:
    DiffableCore(ListBase& list, RowAnimation animation);

    const SnapshotCore& current() const { return current_; }
    RowAnimation animation() const { return animation_; }
    void setAnimation(RowAnimation animation) { animation_ = animation; }

    // The completion runs once the change shows, also when nothing differs.
    void apply(SnapshotCore next, bool animating, std::function<void()> completion);
    // Replaces the section's items with the outline's visible ones (the section appended at the
    // end when absent; other sections stay).
    void applySection(const ItemKey& section, SectionSnapshotCore outline, bool animating, std::function<void()> completion);
    const SectionSnapshotCore* outline(const ItemKey& section) const;

    // The outline state a cell shows: whether its item has children, is expanded, and its level.
    void configureOutline(GridListCell& cell, const IndexPath& path);
    // A disclosure tap: the handler first, then the rows change (animated). False: not a parent.
    bool toggle(const IndexPath& path);
    std::function<void(const ItemKey&)> willExpand, willCollapse;

private:
    std::weak_ptr<ListBase> list_;
    RowAnimation animation_;
    SnapshotCore current_;
    std::unordered_map<ItemKey, SectionSnapshotCore> outlines_;
};

}  // namespace platform
