#pragma once
// A list's diffable data source: it answers the list from its snapshot and a cell provider
// `(list, path, item) -> cell`, and shows a new snapshot as one batch of its difference with its
// default row animation. Subclass it for header and footer titles, index titles and editing (the
// data source's other operations). The list holds it weakly: keep it. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/ui/lists/diffable/DiffableAccess.hpp"
#include "Platform/ui/lists/table/ListView.hpp"

namespace platform {

template <class Section, class Item>
class ListDiffableDataSource : public ListViewDataSource, public DiffableAccess<Section, Item> {
public:
    using CellProvider = std::function<std::shared_ptr<ListCell>(ListView&, const IndexPath&, const Item&)>;

    // Becomes the list's data source (a subclass: make it, then set it as the list's).
    static std::shared_ptr<ListDiffableDataSource> make(const std::shared_ptr<ListView>& list, CellProvider provider) {
        auto source = std::make_shared<ListDiffableDataSource>(*list, std::move(provider));
        list->setDataSource(source);
        return source;
    }
    ListDiffableDataSource(ListView& list, CellProvider provider)
        : DiffableAccess<Section, Item>(list, RowAnimation::Automatic), provider_(std::move(provider)) {}

    RowAnimation defaultRowAnimation() const { return core_->animation(); }
    void setDefaultRowAnimation(RowAnimation animation) { core_->setAnimation(animation); }

    using DiffableAccess<Section, Item>::apply;
    using DiffableAccess<Section, Item>::snapshot;

    std::size_t numberOfSections(ListView&) override { return core_->current().numberOfSections(); }
    std::size_t numberOfRows(ListView&, std::size_t section) override { return core_->current().numberOfItems(section); }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        const ItemKey* key = core_->current().itemAt(path);
        if (!key || !provider_) return nullptr;
        return provider_(list, path, key->as<Item>());
    }

private:
    using DiffableAccess<Section, Item>::core_;
    CellProvider provider_;
};

}  // namespace platform
