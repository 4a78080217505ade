#pragma once
// A grid's diffable data source: it answers the grid from its snapshot and a cell provider
// `(grid, path, item) -> cell` (and a supplementary provider for headers and footers), shows a
// new snapshot as one batch of its difference (see SnapshotCore), and keeps section outlines: a
// section snapshot applied to a section replaces that section's items with its visible ones; a
// tap on an outline disclosure (or anywhere on a header-style row) runs the will-expand or
// will-collapse handler, then shows or hides the children, animated. The grid holds it weakly:
// keep it. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/lists/diffable/DiffableAccess.hpp"
#include "Platform/ui/lists/diffable/SectionSnapshot.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"

namespace platform {

template <class Section, class Item>
class GridDiffableDataSource : public GridViewDataSource, public DiffableAccess<Section, Item> {
public:
    using CellProvider = std::function<std::shared_ptr<GridCell>(GridView&, const IndexPath&, const Item&)>;
    using SupplementaryProvider = std::function<std::shared_ptr<ReusableView>(GridView&, const std::string&, const IndexPath&)>;
    struct SectionSnapshotHandlers {
        std::function<void(const Item&)> willExpandItem, willCollapseItem;
    };

    // Becomes the grid's data source.
    static std::shared_ptr<GridDiffableDataSource> make(const std::shared_ptr<GridView>& grid, CellProvider provider) {
        auto source = std::make_shared<GridDiffableDataSource>(*grid, std::move(provider));
        grid->setDataSource(source);
        return source;
    }
    GridDiffableDataSource(GridView& grid, CellProvider provider)
        : DiffableAccess<Section, Item>(grid, RowAnimation::Fade), provider_(std::move(provider)) {
        std::weak_ptr<DiffableCore> weak = core_;
        std::weak_ptr<GridView> weakGrid = std::static_pointer_cast<GridView>(grid.shared_from_this());
        grid.setItemTapHandler([weak, weakGrid](const IndexPath& path) {
            auto core = weak.lock();
            auto g = weakGrid.lock();
            auto cell = g ? std::dynamic_pointer_cast<GridListCell>(g->cellForItem(path)) : nullptr;
            return core && cell && cell->hasHeaderOutline() && core->toggle(path);
        });
    }

    SupplementaryProvider supplementaryViewProvider;

    void setSectionSnapshotHandlers(SectionSnapshotHandlers handlers) {
        core_->willExpand = handlers.willExpandItem ? [h = handlers.willExpandItem](const ItemKey& k) { h(k.as<Item>()); }
                                                    : std::function<void(const ItemKey&)>();
        core_->willCollapse = handlers.willCollapseItem ? [h = handlers.willCollapseItem](const ItemKey& k) { h(k.as<Item>()); }
                                                        : std::function<void(const ItemKey&)>();
    }

    using DiffableAccess<Section, Item>::apply;
    void apply(const SectionSnapshot<Item>& snapshot, const Section& section, bool animatingDifferences = true,
               std::function<void()> completion = {}) {
        core_->applySection(ItemKey::of(section), snapshot.core(), animatingDifferences, std::move(completion));
    }
    using DiffableAccess<Section, Item>::snapshot;
    SectionSnapshot<Item> snapshot(const Section& section) const {
        if (auto* outline = core_->outline(ItemKey::of(section))) return SectionSnapshot<Item>::fromCore(*outline);
        SectionSnapshotCore flat;
        if (auto index = core_->current().indexOfSection(ItemKey::of(section)))
            flat.append(core_->current().sections()[*index].items, std::nullopt);
        return SectionSnapshot<Item>::fromCore(std::move(flat));
    }

    std::size_t numberOfSections(GridView&) override { return core_->current().numberOfSections(); }
    std::size_t numberOfItems(GridView&, std::size_t section) override { return core_->current().numberOfItems(section); }
    std::shared_ptr<GridCell> cellForItem(GridView& grid, const IndexPath& path) override {
        const ItemKey* key = core_->current().itemAt(path);
        if (!key || !provider_) return nullptr;
        auto cell = provider_(grid, path, key->as<Item>());
        if (auto* list = dynamic_cast<GridListCell*>(cell.get())) core_->configureOutline(*list, path);
        return cell;
    }
    std::shared_ptr<ReusableView> viewForSupplementaryElement(GridView& grid, const std::string& kind, const IndexPath& path) override {
        return supplementaryViewProvider ? supplementaryViewProvider(grid, kind, path) : nullptr;
    }

private:
    using DiffableAccess<Section, Item>::core_;
    CellProvider provider_;
};

}  // namespace platform
