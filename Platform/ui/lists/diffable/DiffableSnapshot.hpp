#pragma once
// A snapshot of what a diffable data source shows: sections and their items by identifier, any
// types with == and std::hash (the type's own == decides). Made, changed and handed to the data
// source's apply, which shows the difference from what it shows now. A duplicate identifier is a
// programming error (the end in the dev build; release logs once and keeps the first). A plain
// value; main thread only while a data source applies it.

#include <optional>
#include <vector>

#include "Platform/ui/lists/diffable/SnapshotCore.hpp"

namespace platform {

template <class Section, class Item>
class DiffableSnapshot {
public:
    std::size_t numberOfSections() const { return core_.numberOfSections(); }
    std::size_t numberOfItems() const { return core_.numberOfItems(); }
    std::size_t numberOfItems(const Section& section) const {
        auto index = core_.indexOfSection(ItemKey::of(section));
        return index ? core_.numberOfItems(*index) : 0;
    }
    std::vector<Section> sectionIdentifiers() const {
        std::vector<Section> out;
        for (auto& s : core_.sections()) out.push_back(s.id.template as<Section>());
        return out;
    }
    std::vector<Item> itemIdentifiers() const {
        std::vector<Item> out;
        for (auto& s : core_.sections())
            for (auto& i : s.items) out.push_back(i.template as<Item>());
        return out;
    }
    std::vector<Item> itemIdentifiers(const Section& section) const {
        std::vector<Item> out;
        if (auto index = core_.indexOfSection(ItemKey::of(section)))
            for (auto& i : core_.sections()[*index].items) out.push_back(i.template as<Item>());
        return out;
    }
    std::optional<std::size_t> indexOfItem(const Item& item) const {
        auto path = core_.indexPathOf(ItemKey::of(item));
        if (!path) return std::nullopt;
        std::size_t index = path->row;
        for (std::size_t s = 0; s < path->section; ++s) index += core_.numberOfItems(s);
        return index;
    }
    std::optional<std::size_t> indexOfSection(const Section& section) const { return core_.indexOfSection(ItemKey::of(section)); }
    std::optional<Section> sectionIdentifierForSectionContainingItem(const Item& item) const {
        auto path = core_.indexPathOf(ItemKey::of(item));
        if (!path) return std::nullopt;
        return core_.sections()[path->section].id.template as<Section>();
    }
    bool contains(const Item& item) const { return core_.indexPathOf(ItemKey::of(item)).has_value(); }

    void appendSections(const std::vector<Section>& sections) { core_.appendSections(keys(sections)); }
    void insertSectionsBefore(const std::vector<Section>& sections, const Section& other) {
        core_.insertSections(keys(sections), ItemKey::of(other), true);
    }
    void insertSectionsAfter(const std::vector<Section>& sections, const Section& other) {
        core_.insertSections(keys(sections), ItemKey::of(other), false);
    }
    void deleteSections(const std::vector<Section>& sections) { core_.deleteSections(keys(sections)); }
    void moveSectionBefore(const Section& section, const Section& other) {
        core_.moveSection(ItemKey::of(section), ItemKey::of(other), true);
    }
    void moveSectionAfter(const Section& section, const Section& other) {
        core_.moveSection(ItemKey::of(section), ItemKey::of(other), false);
    }
    // To the last section when none is named.
    void appendItems(const std::vector<Item>& items) { core_.appendItems(keys(items), std::nullopt); }
    void appendItems(const std::vector<Item>& items, const Section& section) {
        core_.appendItems(keys(items), ItemKey::of(section));
    }
    void insertItemsBefore(const std::vector<Item>& items, const Item& other) {
        core_.insertItems(keys(items), ItemKey::of(other), true);
    }
    void insertItemsAfter(const std::vector<Item>& items, const Item& other) {
        core_.insertItems(keys(items), ItemKey::of(other), false);
    }
    void deleteItems(const std::vector<Item>& items) { core_.deleteItems(keys(items)); }
    void deleteAllItems() { core_.deleteAllItems(); }
    void moveItemBefore(const Item& item, const Item& other) { core_.moveItem(ItemKey::of(item), ItemKey::of(other), true); }
    void moveItemAfter(const Item& item, const Item& other) { core_.moveItem(ItemKey::of(item), ItemKey::of(other), false); }
    // Asked of the cell provider again (a new or pooled cell).
    void reloadItems(const std::vector<Item>& items) { core_.reloadItems(keys(items)); }
    // Their items, header and footer asked again.
    void reloadSections(const std::vector<Section>& sections) { core_.reloadSections(keys(sections)); }
    // The existing cell goes back to the cell provider.
    void reconfigureItems(const std::vector<Item>& items) { core_.reconfigureItems(keys(items)); }

    const SnapshotCore& core() const { return core_; }
    SnapshotCore& core() { return core_; }
    static DiffableSnapshot fromCore(SnapshotCore core) {
        DiffableSnapshot out;
        out.core_ = std::move(core);
        out.core_.clearMarks();
        return out;
    }

private:
    template <class T>
    static std::vector<ItemKey> keys(const std::vector<T>& values) {
        std::vector<ItemKey> out;
        out.reserve(values.size());
        for (auto& v : values) out.push_back(ItemKey::of(v));
        return out;
    }
    SnapshotCore core_;
};

}  // namespace platform
