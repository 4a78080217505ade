#pragma once
// What the typed diffable data sources of lists and grids answer alike: applying a snapshot, the
// snapshot shown, and items, paths and sections by identifier. Installs the list's identity
// provider (measured sizes are kept per item identifier). Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/diffable/DiffableCore.hpp"
#include "Platform/ui/lists/diffable/DiffableSnapshot.hpp"

namespace platform {

template <class Section, class Item>
class DiffableAccess {
public:
    // The completion runs once the change shows, also when nothing differs.
    void apply(const DiffableSnapshot<Section, Item>& snapshot, bool animatingDifferences = true,
               std::function<void()> completion = {}) {
        core_->apply(snapshot.core(), animatingDifferences, std::move(completion));
    }
    DiffableSnapshot<Section, Item> snapshot() const { return DiffableSnapshot<Section, Item>::fromCore(core_->current()); }
    std::optional<Item> itemIdentifier(const IndexPath& path) const {
        const ItemKey* key = core_->current().itemAt(path);
        if (!key) return std::nullopt;
        return key->template as<Item>();
    }
    std::optional<IndexPath> indexPath(const Item& item) const { return core_->current().indexPathOf(ItemKey::of(item)); }
    std::optional<Section> sectionIdentifier(std::size_t section) const {
        if (section >= core_->current().numberOfSections()) return std::nullopt;
        return core_->current().sections()[section].id.template as<Section>();
    }

protected:
    DiffableAccess(ListBase& list, RowAnimation animation) : core_(std::make_shared<DiffableCore>(list, animation)) {
        std::weak_ptr<DiffableCore> weak = core_;
        list.setIdentityProvider([weak](const IndexPath& path) -> std::optional<ItemKey> {
            auto core = weak.lock();
            const ItemKey* key = core ? core->current().itemAt(path) : nullptr;
            if (!key) return std::nullopt;
            return *key;
        });
    }
    ~DiffableAccess() = default;

    std::shared_ptr<DiffableCore> core_;
};

}  // namespace platform
