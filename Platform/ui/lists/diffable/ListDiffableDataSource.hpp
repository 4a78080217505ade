#pragma once
// A list's diffable data source: it answers the list from its snapshot and a cell provider
// `(list, path, item) -> cell`, and shows a new snapshot as one batch of its difference with its
// default row animation. Subclass it for header and footer titles, index titles and editing (the
// data source's other operations). The list holds it weakly: keep it. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/ui/lists/diffable/DiffableCore.hpp"
#include "Platform/ui/lists/diffable/DiffableSnapshot.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace platform {

template <class Section, class Item>
class ListDiffableDataSource : public ListViewDataSource {
public:
    using CellProvider = std::function<std::shared_ptr<ListCell>(ListView&, const IndexPath&, const Item&)>;

    // Becomes the list's data source (a subclass: make it, then set it as the list's).
    static std::shared_ptr<ListDiffableDataSource> make(const std::shared_ptr<ListView>& list, CellProvider provider) {
        auto source = std::make_shared<ListDiffableDataSource>(*list, std::move(provider));
        list->setDataSource(source);
        return source;
    }
    ListDiffableDataSource(ListView& list, CellProvider provider)
        : core_(std::make_shared<DiffableCore>(list, RowAnimation::Automatic)), provider_(std::move(provider)) {
        std::weak_ptr<DiffableCore> weak = core_;
        list.setIdentityProvider([weak](const IndexPath& path) -> std::optional<ItemKey> {
            auto core = weak.lock();
            const ItemKey* key = core ? core->current().itemAt(path) : nullptr;
            if (!key) return std::nullopt;
            return *key;
        });
    }

    RowAnimation defaultRowAnimation() const { return core_->animation(); }
    void setDefaultRowAnimation(RowAnimation animation) { core_->setAnimation(animation); }

    void apply(const DiffableSnapshot<Section, Item>& snapshot, bool animatingDifferences = true,
               std::function<void()> completion = {}) {
        core_->apply(snapshot.core(), animatingDifferences, std::move(completion));
    }
    DiffableSnapshot<Section, Item> snapshot() const { return DiffableSnapshot<Section, Item>::fromCore(core_->current()); }
    std::optional<Item> itemIdentifier(const IndexPath& path) const {
        const ItemKey* key = core_->current().itemAt(path);
        if (!key) return std::nullopt;
        return key->as<Item>();
    }
    std::optional<IndexPath> indexPath(const Item& item) const { return core_->current().indexPathOf(ItemKey::of(item)); }
    std::optional<Section> sectionIdentifier(std::size_t section) const {
        if (section >= core_->current().numberOfSections()) return std::nullopt;
        return core_->current().sections()[section].id.template as<Section>();
    }

    std::size_t numberOfSections(ListView&) override { return core_->current().numberOfSections(); }
    std::size_t numberOfRows(ListView&, std::size_t section) override { return core_->current().numberOfItems(section); }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        const ItemKey* key = core_->current().itemAt(path);
        if (!key || !provider_) return nullptr;
        return provider_(list, path, key->as<Item>());
    }

private:
    std::shared_ptr<DiffableCore> core_;
    CellProvider provider_;
};

}  // namespace platform
