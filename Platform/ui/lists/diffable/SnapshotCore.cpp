/*
 * Holds ordered sections with their ordered items, edits them by identifier, and works out the
 * batch that turns one snapshot into another. Lookups go through two hash indexes that are rebuilt
 * lazily: an edit that shifts positions clears indexed_, and the next lookup calls reindex.
 * Additions pass through admitSection or admitItems, which keep identifiers unique, and difference
 * relies on that to match old and new positions. Reload marks are gathered beside the content and
 * are read only from the newer snapshot when the difference is made.
 */
#include "Platform/ui/lists/diffable/SnapshotCore.hpp"

#include <algorithm>

#include "Platform/ui/lists/core/ListMisuse.hpp"

namespace platform {

namespace {

// Which of `sequence` (old positions in new order) form a longest increasing run: those stay,
// the others move. O(n log n).
std::vector<bool> longestIncreasing(const std::vector<std::size_t>& sequence) {
    // For 2 0 1 the run is 0 1, so only the first entry is not kept. The values must be distinct,
    // which positions of unique identifiers are.
    std::size_t n = sequence.size();
    std::vector<std::size_t> tails;       // index into sequence of the smallest tail of each length
    std::vector<std::ptrdiff_t> previous(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        // The values that `tails` points at rise strictly, which the binary search needs. An entry
        // replaces the first tail not smaller than itself, or extends the longest run when there
        // is none.
        auto it = std::lower_bound(tails.begin(), tails.end(), sequence[i],
                                   [&](std::size_t t, std::size_t value) { return sequence[t] < value; });
        if (it != tails.begin()) previous[i] = std::ptrdiff_t(*(it - 1));
        if (it == tails.end()) tails.push_back(i);
        else *it = i;
    }
    std::vector<bool> keep(n, false);
    // Follows the links back from the end of the longest run. An empty sequence starts at -1 and
    // skips the loop.
    for (std::ptrdiff_t i = tails.empty() ? -1 : std::ptrdiff_t(tails.back()); i >= 0; i = previous[std::size_t(i)])
        keep[std::size_t(i)] = true;
    return keep;
}

}  // namespace

std::size_t SnapshotCore::numberOfItems() const {
    std::size_t n = 0;
    for (auto& s : sections_) n += s.items.size();
    return n;
}

// Const because lookups on a const snapshot need it. Several edits in a row cost one rebuild, at
// the next lookup.
void SnapshotCore::reindex() const {
    if (indexed_) return;
    items_.clear();
    sectionIndex_.clear();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        sectionIndex_.emplace(sections_[s].id, s);
        for (std::size_t i = 0; i < sections_[s].items.size(); ++i) items_.emplace(sections_[s].items[i], IndexPath{s, i});
    }
    indexed_ = true;
}

std::optional<std::size_t> SnapshotCore::indexOfSection(const ItemKey& section) const {
    reindex();
    auto it = sectionIndex_.find(section);
    if (it == sectionIndex_.end()) return std::nullopt;
    return it->second;
}

std::optional<IndexPath> SnapshotCore::indexPathOf(const ItemKey& item) const {
    reindex();
    auto it = items_.find(item);
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

// Reads the sections directly and needs no index. The pointer goes into this snapshot's own
// storage, so it must not be held across a change to it; a path out of range gives null.
const ItemKey* SnapshotCore::itemAt(const IndexPath& path) const {
    if (path.section >= sections_.size() || path.row >= sections_[path.section].items.size()) return nullptr;
    return &sections_[path.section].items[path.row];
}

std::vector<ItemKey> SnapshotCore::allItems() const {
    std::vector<ItemKey> all;
    all.reserve(numberOfItems());
    for (auto& s : sections_) all.insert(all.end(), s.items.begin(), s.items.end());
    return all;
}

// One flag serves sections and items alike, so a snapshot reports only its first duplicate; later
// ones are dropped quietly.
void SnapshotCore::duplicate(const std::string& what) {
    if (loggedDuplicate_) return;
    loggedDuplicate_ = true;
    ui_detail::listMisuse("diffable snapshot: " + what + " (the first is kept)");
}

bool SnapshotCore::admitSection(const ItemKey& id) {
    reindex();
    if (sectionIndex_.count(id)) {
        duplicate("a section identifier is added twice");
        return false;
    }
    return true;
}

// Returns the items that may be added, in their given order, without those already held in any
// section or repeated in the list. The content itself is not changed, so paths looked up before
// the call still hold after it.
std::vector<ItemKey> SnapshotCore::admitItems(const std::vector<ItemKey>& items) {
    reindex();
    std::vector<ItemKey> admitted;
    admitted.reserve(items.size());
    std::unordered_set<ItemKey> seen;
    for (auto& item : items) {
        if (items_.count(item) || !seen.insert(item).second) {
            duplicate("an item identifier is added twice");
            continue;
        }
        admitted.push_back(item);
    }
    return admitted;
}

void SnapshotCore::appendSections(const std::vector<ItemKey>& sections) {
    for (auto& id : sections) {
        if (!admitSection(id)) continue;
        // admitSection has just brought the index up to date and appending shifts nothing, so one
        // entry keeps it true. It also lets the next round catch an identifier repeated in this
        // call.
        sectionIndex_.emplace(id, sections_.size());
        sections_.push_back({id, {}});
    }
}

void SnapshotCore::insertSections(const std::vector<ItemKey>& sections, const ItemKey& other, bool before) {
    auto at = indexOfSection(other);
    if (!at) {
        ui_detail::listMisuse("diffable snapshot: insert beside a section it does not hold");
        return;
    }
    // The new sections are not in the index until they are inserted, so repeats within this call
    // are looked for in `added`.
    std::vector<Section> added;
    for (auto& id : sections)
        if (admitSection(id) && std::none_of(added.begin(), added.end(), [&](auto& s) { return s.id == id; })) added.push_back({id, {}});
    sections_.insert(sections_.begin() + std::ptrdiff_t(*at + (before ? 0 : 1)), added.begin(), added.end());
    indexed_ = false;
}

// The items go with their section. Identifiers that are not held are ignored.
void SnapshotCore::deleteSections(const std::vector<ItemKey>& sections) {
    std::unordered_set<ItemKey> gone(sections.begin(), sections.end());
    std::erase_if(sections_, [&](auto& s) { return gone.count(s.id) > 0; });
    indexed_ = false;
}

void SnapshotCore::moveSection(const ItemKey& section, const ItemKey& other, bool before) {
    auto from = indexOfSection(section);
    // Moving a held section beside itself is quietly nothing.
    if (!from || !indexOfSection(other) || section == other) {
        if (!from || !indexOfSection(other)) ui_detail::listMisuse("diffable snapshot: move of a section it does not hold");
        return;
    }
    Section moving = std::move(sections_[*from]);
    sections_.erase(sections_.begin() + std::ptrdiff_t(*from));
    indexed_ = false;
    // Looked up again after the erase, because the target may have shifted. In A B C, moving A
    // after C leaves B C; C is now at 1, so A goes in at 2.
    std::size_t to = *indexOfSection(other) + (before ? 0 : 1);
    sections_.insert(sections_.begin() + std::ptrdiff_t(to), std::move(moving));
    indexed_ = false;
}

void SnapshotCore::appendItems(const std::vector<ItemKey>& items, const std::optional<ItemKey>& section) {
    std::optional<std::size_t> s = section ? indexOfSection(*section)
                                           : (sections_.empty() ? std::nullopt : std::optional<std::size_t>(sections_.size() - 1));
    if (!s) {
        ui_detail::listMisuse("diffable snapshot: items appended with no section to take them");
        return;
    }
    // Done before anything is added, and it also leaves the index current, so the loop below can
    // extend the index entry by entry instead of having it rebuilt.
    auto admitted = admitItems(items);
    auto& list = sections_[*s].items;
    for (auto& item : admitted) {
        items_.emplace(item, IndexPath{*s, list.size()});
        list.push_back(item);
    }
}

void SnapshotCore::insertItems(const std::vector<ItemKey>& items, const ItemKey& other, bool before) {
    auto at = indexPathOf(other);
    if (!at) {
        ui_detail::listMisuse("diffable snapshot: insert beside an item it does not hold");
        return;
    }
    auto admitted = admitItems(items);
    auto& list = sections_[at->section].items;
    list.insert(list.begin() + std::ptrdiff_t(at->row + (before ? 0 : 1)), admitted.begin(), admitted.end());
    indexed_ = false;
}

void SnapshotCore::deleteItems(const std::vector<ItemKey>& items) {
    std::unordered_set<ItemKey> gone(items.begin(), items.end());
    for (auto& s : sections_) std::erase_if(s.items, [&](auto& i) { return gone.count(i) > 0; });
    indexed_ = false;
}

// Takes the sections away too, not only their items. The empty indexes already match, so no
// rebuild is needed.
void SnapshotCore::deleteAllItems() {
    sections_.clear();
    items_.clear();
    sectionIndex_.clear();
    indexed_ = true;
}

void SnapshotCore::moveItem(const ItemKey& item, const ItemKey& other, bool before) {
    auto from = indexPathOf(item);
    if (!from || !indexPathOf(other)) {
        ui_detail::listMisuse("diffable snapshot: move of an item it does not hold");
        return;
    }
    if (item == other) return;
    auto& list = sections_[from->section].items;
    // Copied out before the erase, which would otherwise destroy it.
    ItemKey moving = list[from->row];
    list.erase(list.begin() + std::ptrdiff_t(from->row));
    indexed_ = false;
    // The erase may have moved the target up a row in the same section, so its path is looked up
    // afresh. The target may also be in another section, which makes this a move across sections.
    auto to = *indexPathOf(other);
    auto& target = sections_[to.section].items;
    target.insert(target.begin() + std::ptrdiff_t(to.row + (before ? 0 : 1)), moving);
    indexed_ = false;
}

void SnapshotCore::replaceItems(std::size_t section, const std::vector<ItemKey>& items) {
    if (section >= sections_.size()) return;
    // Emptied and reindexed first, so that items the section already had are not refused as
    // duplicates. Items held by other sections still are.
    sections_[section].items.clear();
    indexed_ = false;
    auto admitted = admitItems(items);
    sections_[section].items = std::move(admitted);
    indexed_ = false;
}

// Only a mark: the order stays the same, and difference turns it into a reload, or into a delete
// and insert if the item also moves. A mark on an item deleted later has no effect there.
void SnapshotCore::reloadItems(const std::vector<ItemKey>& items) {
    for (auto& item : items) {
        if (!indexPathOf(item)) ui_detail::listMisuse("diffable snapshot: reload of an item it does not hold");
        else reloadedItems_.insert(item);
    }
}

void SnapshotCore::reloadSections(const std::vector<ItemKey>& sections) {
    for (auto& section : sections) {
        if (!indexOfSection(section)) ui_detail::listMisuse("diffable snapshot: reload of a section it does not hold");
        else reloadedSections_.insert(section);
    }
}

void SnapshotCore::reconfigureItems(const std::vector<ItemKey>& items) {
    for (auto& item : items) {
        if (!indexPathOf(item)) ui_detail::listMisuse("diffable snapshot: reconfigure of an item it does not hold");
        else reconfiguredItems_.insert(item);
    }
}

// The content stays; only the requests to reload or reconfigure are dropped.
void SnapshotCore::clearMarks() {
    reloadedItems_.clear();
    reloadedSections_.clear();
    reconfiguredItems_.clear();
}

// Deletes, reloads and the source of a move use positions in `from`; inserts and the target of a
// move use positions in `to`. Reconfigure marks are not looked at here.
BatchUpdate SnapshotCore::difference(const SnapshotCore& from, const SnapshotCore& to, RowAnimation animation) {
    BatchUpdate update;
    from.reindex();
    to.reindex();
    const auto& oldSections = from.sections_;
    const auto& newSections = to.sections_;
    BatchUpdate::Sections deletedSections{{}, animation}, insertedSections{{}, animation}, reloadedSections{{}, animation};
    BatchUpdate::Items deletedItems{{}, animation}, insertedItems{{}, animation}, reloadedItems{{}, animation};

    // Sections: gone, new, and of the rest the longest run in order stays; reloaded ones are
    // asked again in place (a reloaded one that must move leaves and comes back).
    std::vector<std::optional<std::size_t>> oldToNew(oldSections.size());
    std::vector<std::size_t> order;  // old indexes of surviving sections in new order
    std::vector<std::size_t> orderNew;
    // Going from A B C to C A D, `order` becomes 2 0 and `orderNew` 0 1, D is inserted at 2, and
    // B, left without a new index, is deleted at 1.
    for (std::size_t n = 0; n < newSections.size(); ++n) {
        auto it = from.sectionIndex_.find(newSections[n].id);
        if (it == from.sectionIndex_.end()) {
            insertedSections.indexes.push_back(n);
            continue;
        }
        oldToNew[it->second] = n;
        order.push_back(it->second);
        orderNew.push_back(n);
    }
    for (std::size_t o = 0; o < oldSections.size(); ++o)
        if (!oldToNew[o]) deletedSections.indexes.push_back(o);
    // With `order` 2 0 the run kept is the single 0, so A stays and C moves from 2 to 0. Keeping
    // the longest run leaves the fewest sections to move.
    auto keepSections = longestIncreasing(order);
    // Old sections whose items carry on in place (not deleted, not reloaded away).
    std::vector<bool> carried(oldSections.size(), false);
    for (std::size_t k = 0; k < order.size(); ++k) {
        std::size_t o = order[k], n = orderNew[k];
        bool reloaded = to.reloadedSections_.count(newSections[n].id) > 0;
        if (keepSections[k]) {
            if (reloaded) reloadedSections.indexes.push_back(o);
            else carried[o] = true;
        } else if (reloaded) {
            // Named as a delete and an insert, so the section is not carried and its items come in
            // whole with it.
            deletedSections.indexes.push_back(o);
            insertedSections.indexes.push_back(n);
        } else {
            update.movedSections.emplace_back(o, n);
            carried[o] = true;
        }
    }
    // New sections whose items are named one by one (the others come in whole).
    std::vector<std::optional<std::size_t>> newFromOld(newSections.size());
    // Dereferencing oldToNew is sound here, since only surviving sections are ever carried.
    for (std::size_t o = 0; o < oldSections.size(); ++o)
        if (carried[o]) newFromOld[*oldToNew[o]] = o;

    // Items.
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> staying(newSections.size());  // (old row, new row)
    for (std::size_t n = 0; n < newSections.size(); ++n) {
        const auto& items = newSections[n].items;
        for (std::size_t r = 0; r < items.size(); ++r) {
            auto it = from.items_.find(items[r]);
            bool fresh = !newFromOld[n];
            // The item is new, or its old section goes away or is reloaded, so there is no old row
            // to move from. It is named as an insert unless its new section comes in whole.
            if (it == from.items_.end() || !carried[it->second.section]) {
                if (!fresh) insertedItems.paths.push_back({n, r});
                continue;
            }
            if (fresh) continue;  // its old row is deleted below
            const IndexPath& old = it->second;
            // Compared by the old index of the section, so items of a section that itself moved
            // still count as staying in it. New rows are visited in ascending order, which the
            // longest run below depends on.
            if (old.section == *newFromOld[n]) staying[n].emplace_back(old.row, r);
            else update.movedItems.emplace_back(old, IndexPath{n, r});
        }
    }
    for (std::size_t o = 0; o < oldSections.size(); ++o) {
        if (!carried[o]) continue;
        const auto& items = oldSections[o].items;
        for (std::size_t r = 0; r < items.size(); ++r) {
            auto it = to.items_.find(items[r]);
            // Also covers an item whose new section is inserted or reloaded whole: it arrives with
            // that section, so its old row has to go. Rows of sections that are not carried need
            // no entry of their own.
            if (it == to.items_.end() || !newFromOld[it->second.section]) deletedItems.paths.push_back({o, r});
        }
    }
    for (std::size_t n = 0; n < newSections.size(); ++n) {
        if (!newFromOld[n]) continue;
        std::size_t o = *newFromOld[n];
        std::vector<std::size_t> rows;
        rows.reserve(staying[n].size());
        for (auto& [oldRow, newRow] : staying[n]) rows.push_back(oldRow);
        // Old rows in new order. If rows a b c become c a b, this is 2 0 1: a and b stay and only
        // c is moved.
        auto keep = longestIncreasing(rows);
        for (std::size_t k = 0; k < staying[n].size(); ++k) {
            auto [oldRow, newRow] = staying[n][k];
            bool reloaded = to.reloadedItems_.count(newSections[n].items[newRow]) > 0;
            if (keep[k]) {
                // Named by its old path, as the deletes are.
                if (reloaded) reloadedItems.paths.push_back({o, oldRow});
            } else if (reloaded) {
                // A row is not both moved and reloaded in one batch, so it is split into a delete
                // at the old path and an insert at the new one.
                deletedItems.paths.push_back({o, oldRow});
                insertedItems.paths.push_back({n, newRow});
            } else {
                update.movedItems.emplace_back(IndexPath{o, oldRow}, IndexPath{n, newRow});
            }
        }
    }
    // A reloaded item that moved to another section leaves and comes back.
    std::erase_if(update.movedItems, [&](auto& move) {
        const auto& id = newSections[move.second.section].items[move.second.row];
        // Moves within one section had their reload mark handled above, so only moves between
        // sections are converted here. Every move was recorded for a carried section, so
        // newFromOld has a value.
        if (move.first.section == *newFromOld[move.second.section] || !to.reloadedItems_.count(id)) return false;
        deletedItems.paths.push_back(move.first);
        insertedItems.paths.push_back(move.second);
        return true;
    });
    // Empty groups are left out, so two equal snapshots without reload marks give an update with
    // nothing in it.
    auto add = [](auto& list, auto& group) {
        if (!(group.paths.empty())) list.push_back(std::move(group));
    };
    auto addSections = [](auto& list, auto& group) {
        if (!group.indexes.empty()) list.push_back(std::move(group));
    };
    add(update.deletedItems, deletedItems);
    add(update.insertedItems, insertedItems);
    add(update.reloadedItems, reloadedItems);
    addSections(update.deletedSections, deletedSections);
    addSections(update.insertedSections, insertedSections);
    addSections(update.reloadedSections, reloadedSections);
    return update;
}

}  // namespace platform
