#pragma once
// What a diffable snapshot holds, behind its typed face (DiffableSnapshot): sections of item
// identifiers in order, each identifier at most once, with the items and sections marked for a
// reload or a reconfigure. A duplicate identifier is a programming error: the end in the dev
// build; in release it logs once and keeps the first. Finding an item is a hash look-up.
//
// difference() turns the change from one snapshot to another into one batch: deletes and inserts
// by identity, and moves for the items (and sections) that left the longest run that kept its
// order, so the fewest move; reloads as marked. Valid by construction for the batch check.

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/lists/core/BatchUpdate.hpp"
#include "Platform/ui/lists/core/ItemKey.hpp"

namespace platform {

class SnapshotCore {
public:
    struct Section {
        ItemKey id;
        std::vector<ItemKey> items;
    };

    std::size_t numberOfSections() const { return sections_.size(); }
    std::size_t numberOfItems() const;
    std::size_t numberOfItems(std::size_t section) const { return section < sections_.size() ? sections_[section].items.size() : 0; }
    const std::vector<Section>& sections() const { return sections_; }
    std::optional<std::size_t> indexOfSection(const ItemKey& section) const;
    std::optional<IndexPath> indexPathOf(const ItemKey& item) const;
    const ItemKey* itemAt(const IndexPath& path) const;
    std::vector<ItemKey> allItems() const;

    void appendSections(const std::vector<ItemKey>& sections);
    void insertSections(const std::vector<ItemKey>& sections, const ItemKey& other, bool before);
    void deleteSections(const std::vector<ItemKey>& sections);
    void moveSection(const ItemKey& section, const ItemKey& other, bool before);
    // To the section named, else the last one (none there: a programming error).
    void appendItems(const std::vector<ItemKey>& items, const std::optional<ItemKey>& section);
    void insertItems(const std::vector<ItemKey>& items, const ItemKey& other, bool before);
    void deleteItems(const std::vector<ItemKey>& items);
    void deleteAllItems();
    void moveItem(const ItemKey& item, const ItemKey& other, bool before);
    // Replaces a section's items (a section snapshot's visible ones).
    void replaceItems(std::size_t section, const std::vector<ItemKey>& items);
    void reloadItems(const std::vector<ItemKey>& items);
    void reloadSections(const std::vector<ItemKey>& sections);
    void reconfigureItems(const std::vector<ItemKey>& items);

    const std::unordered_set<ItemKey>& reloadedItems() const { return reloadedItems_; }
    const std::unordered_set<ItemKey>& reloadedSections() const { return reloadedSections_; }
    const std::unordered_set<ItemKey>& reconfiguredItems() const { return reconfiguredItems_; }
    void clearMarks();

    // The batch that turns `from` into `to`, with the animation for rows.
    static BatchUpdate difference(const SnapshotCore& from, const SnapshotCore& to, RowAnimation animation);

private:
    void reindex() const;
    bool admitSection(const ItemKey& id);
    std::vector<ItemKey> admitItems(const std::vector<ItemKey>& items);
    void duplicate(const std::string& what);

    std::vector<Section> sections_;
    mutable std::unordered_map<ItemKey, IndexPath> items_;
    mutable std::unordered_map<ItemKey, std::size_t> sectionIndex_;
    mutable bool indexed_ = true;
    std::unordered_set<ItemKey> reloadedItems_, reloadedSections_, reconfiguredItems_;
    bool loggedDuplicate_ = false;
};

}  // namespace platform
