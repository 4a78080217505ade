/*
 * Keeps an outline as one flat list in which a parent comes right before its descendants, with a
 * level on each node instead of child lists. A subtree is therefore a contiguous run, and
 * endOfSubtree finds where it stops; adding, removing and copying branches all work on such runs.
 * index_ maps an identifier to its position, so whatever shifts positions has to end with reindex,
 * while expand and collapse only flip a flag.
 */
#include "Platform/ui/lists/diffable/SectionSnapshotCore.hpp"

#include <algorithm>
#include <unordered_set>

#include "Platform/ui/lists/core/ListMisuse.hpp"

namespace platform {

void SectionSnapshotCore::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < nodes_.size(); ++i) index_.emplace(nodes_[i].id, i);
}

// One past the last descendant of the node at `at`, which must be a valid position. With levels 0
// 1 2 1 0, position 0 gives 4 and position 1 gives 3.
std::size_t SectionSnapshotCore::endOfSubtree(std::size_t at) const {
    int level = nodes_[at].level;
    std::size_t end = at + 1;
    while (end < nodes_.size() && nodes_[end].level > level) ++end;
    return end;
}

void SectionSnapshotCore::append(const std::vector<ItemKey>& items, const std::optional<ItemKey>& parent) {
    std::size_t at = nodes_.size();
    int level = 0;
    if (parent) {
        auto it = index_.find(*parent);
        if (it == index_.end()) {
            ui_detail::listMisuse("section snapshot: append under a parent it does not hold");
            return;
        }
        // Past the whole subtree, not just the parent's own row, so the new children follow the
        // existing ones. With A, its child B, then C, an item appended under A lands at position
        // 2, between B and C.
        at = endOfSubtree(it->second);
        level = nodes_[it->second].level + 1;
    }
    std::vector<Node> added;
    std::unordered_set<ItemKey> seen;
    for (auto& item : items) {
        // index_ is not updated inside this loop, so `seen` is what catches an identifier repeated
        // within the same call.
        if (index_.count(item) || !seen.insert(item).second) {
            if (!loggedDuplicate_) {
                loggedDuplicate_ = true;
                ui_detail::listMisuse("section snapshot: an item identifier is added twice (the first is kept)");
            }
            continue;
        }
        added.push_back({item, parent, level, false});
    }
    nodes_.insert(nodes_.begin() + std::ptrdiff_t(at), added.begin(), added.end());
    reindex();
}

void SectionSnapshotCore::insert(const std::vector<ItemKey>& items, const ItemKey& other, bool before) {
    auto it = index_.find(other);
    if (it == index_.end()) {
        ui_detail::listMisuse("section snapshot: insert beside an item it does not hold");
        return;
    }
    // After means after the sibling's descendants as well; landing directly behind its row would
    // cut it off from its children.
    std::size_t at = before ? it->second : endOfSubtree(it->second);
    const Node& sibling = nodes_[it->second];
    std::vector<Node> added;
    for (auto& item : items)
        if (!index_.count(item)) added.push_back({item, sibling.parent, sibling.level, false});
    nodes_.insert(nodes_.begin() + std::ptrdiff_t(at), added.begin(), added.end());
    reindex();
}

void SectionSnapshotCore::remove(const std::vector<ItemKey>& items) {
    // Only marked here, so the positions in index_ stay true for the whole loop and naming both an
    // item and its descendant does no harm.
    std::vector<bool> gone(nodes_.size(), false);
    for (auto& item : items) {
        auto it = index_.find(item);
        if (it == index_.end()) continue;
        for (std::size_t i = it->second; i < endOfSubtree(it->second); ++i) gone[i] = true;
    }
    std::vector<Node> kept;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (!gone[i]) kept.push_back(std::move(nodes_[i]));
    nodes_ = std::move(kept);
    reindex();
}

// Sets the flag even on an item without children, so children appended later show at once. Items
// that are not held are skipped.
void SectionSnapshotCore::expand(const std::vector<ItemKey>& items) {
    for (auto& item : items)
        if (auto it = index_.find(item); it != index_.end()) nodes_[it->second].expanded = true;
}

// Descendants keep their own flags, so expanding the item again brings back the same open
// branches.
void SectionSnapshotCore::collapse(const std::vector<ItemKey>& items) {
    for (auto& item : items)
        if (auto it = index_.find(item); it != index_.end()) nodes_[it->second].expanded = false;
}

bool SectionSnapshotCore::isExpanded(const ItemKey& item) const {
    auto it = index_.find(item);
    return it != index_.end() && nodes_[it->second].expanded;
}

bool SectionSnapshotCore::isVisible(const ItemKey& item) const {
    auto it = index_.find(item);
    if (it == index_.end()) return false;
    // Walks up through the ancestors, all of which must be expanded. The item's own flag plays no
    // part.
    for (auto p = nodes_[it->second].parent; p;) {
        auto up = index_.find(*p);
        if (up == index_.end() || !nodes_[up->second].expanded) return false;
        p = nodes_[up->second].parent;
    }
    return true;
}

int SectionSnapshotCore::level(const ItemKey& item) const {
    auto it = index_.find(item);
    return it == index_.end() ? 0 : nodes_[it->second].level;
}

std::optional<ItemKey> SectionSnapshotCore::parent(const ItemKey& item) const {
    auto it = index_.find(item);
    return it == index_.end() ? std::nullopt : nodes_[it->second].parent;
}

std::vector<ItemKey> SectionSnapshotCore::children(const ItemKey& item) const {
    std::vector<ItemKey> out;
    auto it = index_.find(item);
    if (it == index_.end()) return out;
    int level = nodes_[it->second].level;
    // The run holds deeper descendants too; only those exactly one level down are children.
    for (std::size_t i = it->second + 1; i < endOfSubtree(it->second); ++i)
        if (nodes_[i].level == level + 1) out.push_back(nodes_[i].id);
    return out;
}

// Looking at the next node is enough, because a first child sits directly behind its parent.
bool SectionSnapshotCore::hasChildren(const ItemKey& item) const {
    auto it = index_.find(item);
    return it != index_.end() && it->second + 1 < nodes_.size() && nodes_[it->second + 1].level > nodes_[it->second].level;
}

std::vector<ItemKey> SectionSnapshotCore::rootItems() const {
    std::vector<ItemKey> out;
    for (auto& n : nodes_)
        if (n.level == 0) out.push_back(n.id);
    return out;
}

std::vector<ItemKey> SectionSnapshotCore::items() const {
    std::vector<ItemKey> out;
    out.reserve(nodes_.size());
    for (auto& n : nodes_) out.push_back(n.id);
    return out;
}

std::vector<ItemKey> SectionSnapshotCore::visibleItems() const {
    std::vector<ItemKey> out;
    // Below a collapsed item nothing shows until the outline comes back up to its level.
    int hiddenBelow = -1;
    for (auto& n : nodes_) {
        if (hiddenBelow >= 0 && n.level > hiddenBelow) continue;
        hiddenBelow = -1;
        out.push_back(n.id);
        // A leaf sets this as well, without effect, since the node after it is never deeper.
        if (!n.expanded) hiddenBelow = n.level;
    }
    return out;
}

SectionSnapshotCore SectionSnapshotCore::subtree(const ItemKey& item, bool includingParent) const {
    SectionSnapshotCore out;
    auto it = index_.find(item);
    if (it == index_.end()) return out;
    std::size_t from = it->second + (includingParent ? 0 : 1);
    // Shifts the topmost copied level to 0. For an item at level 1 without itself, base is 2: its
    // children become roots and lose their parent, and grandchildren go from 3 to 1 and keep
    // theirs. Expanded flags are copied as they are.
    int base = nodes_[it->second].level + (includingParent ? 0 : 1);
    for (std::size_t i = from; i < endOfSubtree(it->second); ++i) {
        Node n = nodes_[i];
        n.level -= base;
        if (n.level == 0) n.parent.reset();
        out.nodes_.push_back(n);
    }
    out.reindex();
    return out;
}

}  // namespace platform
