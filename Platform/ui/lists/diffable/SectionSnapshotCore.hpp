#pragma once
// What a section snapshot holds, behind its typed face (SectionSnapshot): an outline of items,
// each a root or the child of another, with its level and whether it is expanded. The visible
// items are the roots and the children of expanded items whose own parents show, in outline
// order. Identifiers are unique as in a snapshot.

#include <optional>
#include <unordered_map>
#include <vector>

#include "Platform/ui/lists/core/ItemKey.hpp"

namespace platform {

class SectionSnapshotCore {
public:
    struct Node {
        ItemKey id;
        std::optional<ItemKey> parent;
        int level = 0;
        bool expanded = false;
    };

    // After the last child of the parent (or as roots).
    void append(const std::vector<ItemKey>& items, const std::optional<ItemKey>& parent);
    void insert(const std::vector<ItemKey>& items, const ItemKey& other, bool before);
    // With their descendants.
    void remove(const std::vector<ItemKey>& items);
    void removeAll() { nodes_.clear(), index_.clear(); }
    void expand(const std::vector<ItemKey>& items);
    void collapse(const std::vector<ItemKey>& items);

    bool contains(const ItemKey& item) const { return index_.count(item) > 0; }
    bool isExpanded(const ItemKey& item) const;
    bool isVisible(const ItemKey& item) const;
    int level(const ItemKey& item) const;
    std::optional<ItemKey> parent(const ItemKey& item) const;
    std::vector<ItemKey> children(const ItemKey& item) const;
    bool hasChildren(const ItemKey& item) const;
    std::vector<ItemKey> rootItems() const;
    std::vector<ItemKey> items() const;
    std::vector<ItemKey> visibleItems() const;
    // The item and what is below it, as a section snapshot of its own (levels from 0).
    SectionSnapshotCore subtree(const ItemKey& item, bool includingParent) const;

private:
    void reindex();
    std::size_t endOfSubtree(std::size_t at) const;
    std::vector<Node> nodes_;
    std::unordered_map<ItemKey, std::size_t> index_;
    bool loggedDuplicate_ = false;
};

}  // namespace platform
