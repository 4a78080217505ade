/*
 * Gives the outline core a typed face: identifiers of type Item become ItemKey on the way in and
 * Item again on the way out. The order, levels, parents and expanded flags all live in core_, so
 * the rules for unknown or repeated items are the core's. A data source reads the outline through
 * core() and wraps one it holds with fromCore.
 */
#pragma once
// A section's outline for a diffable data source: items as roots or children of a parent, with
// levels, expanded or collapsed; the visible items (roots and the children of expanded items)
// are what the section shows once applied. A plain value.

#include <optional>
#include <vector>

#include "Platform/ui/lists/diffable/SectionSnapshotCore.hpp"

namespace platform {

template <class Item>
class SectionSnapshot {
public:
    void append(const std::vector<Item>& items) { core_.append(keys(items), std::nullopt); }
    // The new items go after the parent's existing descendants and show only while the parent is
    // expanded and itself visible.
    void append(const std::vector<Item>& items, const Item& parent) { core_.append(keys(items), ItemKey::of(parent)); }
    void insertBefore(const std::vector<Item>& items, const Item& other) { core_.insert(keys(items), ItemKey::of(other), true); }
    void insertAfter(const std::vector<Item>& items, const Item& other) { core_.insert(keys(items), ItemKey::of(other), false); }
    void remove(const std::vector<Item>& items) { core_.remove(keys(items)); }
    void removeAll() { core_.removeAll(); }
    void expand(const std::vector<Item>& items) { core_.expand(keys(items)); }
    void collapse(const std::vector<Item>& items) { core_.collapse(keys(items)); }

    bool contains(const Item& item) const { return core_.contains(ItemKey::of(item)); }
    bool isExpanded(const Item& item) const { return core_.isExpanded(ItemKey::of(item)); }
    bool isVisible(const Item& item) const { return core_.isVisible(ItemKey::of(item)); }
    // 0 for a root and also for an item that is not held; contains tells the two apart.
    int level(const Item& item) const { return core_.level(ItemKey::of(item)); }
    // Empty for a root and for an item that is not held.
    std::optional<Item> parent(const Item& item) const {
        auto p = core_.parent(ItemKey::of(item));
        if (!p) return std::nullopt;
        return p->template as<Item>();
    }
    std::vector<Item> children(const Item& item) const { return values(core_.children(ItemKey::of(item))); }
    std::vector<Item> rootItems() const { return values(core_.rootItems()); }
    std::vector<Item> items() const { return values(core_.items()); }
    std::vector<Item> visibleItems() const { return values(core_.visibleItems()); }
    // The result is a copy, so changing it leaves this outline as it is. A parent that is not held
    // gives an empty snapshot.
    SectionSnapshot snapshot(const Item& parent, bool includingParent = false) const {
        SectionSnapshot out;
        out.core_ = core_.subtree(ItemKey::of(parent), includingParent);
        return out;
    }

    const SectionSnapshotCore& core() const { return core_; }
    // The core must hold keys made from this same Item type, since the getters read them back with
    // as<Item>.
    static SectionSnapshot fromCore(SectionSnapshotCore core) {
        SectionSnapshot out;
        out.core_ = std::move(core);
        return out;
    }

private:
    static std::vector<ItemKey> keys(const std::vector<Item>& values) {
        std::vector<ItemKey> out;
        for (auto& v : values) out.push_back(ItemKey::of(v));
        return out;
    }
    static std::vector<Item> values(const std::vector<ItemKey>& keys) {
        std::vector<Item> out;
        for (auto& k : keys) out.push_back(k.template as<Item>());
        return out;
    }
    SectionSnapshotCore core_;
};

}  // namespace platform
