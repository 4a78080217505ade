// The Discover screen's cells, headers and footer: each dequeue fills the view from the current
// lists and counts, so a reload shows the current data. A row beyond its list is left unfilled.

#include <memory>
#include <string>
#include <utility>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"
#include "Zova/discover/ui/CollectionWrapperCell.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"

namespace zova {

// The path is resolved in two steps: sections_ turns the section index into a kind, and the row
// then indexes that kind's own list. Each case dequeues by its own reuse identifier and casts to
// the concrete cell type before filling it. If the cast gives null, the dequeued view itself is
// returned unfilled.
std::shared_ptr<platform::GridCell> DiscoverViewController::cellForItem(platform::GridView& gridView,
                                                                        const platform::IndexPath& path) {
    // The bound is tested first because sections_ is indexed unchecked below. This blank cell is
    // built directly and does not come from the reuse pool.
    if (path.section >= sections_.size()) return std::make_shared<platform::GridCell>();
    const std::size_t row = path.item();
    switch (sections_[path.section]) {
        case SectionKind::spotlight: {
            // An absent spotlight list gives a blank cell without dequeuing, whereas the other
            // kinds dequeue first and test their list afterwards.
            if (!spotlights_) return std::make_shared<platform::GridCell>();
            // A row past the end and a null entry both become a null spotlight, so the single test
            // after each dequeue covers them.
            std::shared_ptr<NUVSpotlight> spotlight = row < spotlights_->size() ? (*spotlights_)[row] : nullptr;
            // The cell type depends on the position alone, so the matching type is dequeued even
            // when there is no spotlight to show.
            if (usesLargeCell(path)) {
                auto dequeued = gridView.dequeueReusableCell(LargeFeaturedCollectionViewCell::ReuseIdentifier, path);
                auto cell = std::dynamic_pointer_cast<LargeFeaturedCollectionViewCell>(dequeued);
                if (!cell || !spotlight) return dequeued;
                cell->updateLayout();
                cell->configure(spotlight, true);
                // Copied after configure, so a colour that configure sets on the cell is the one
                // the content view takes. The compact cell has no such step.
                cell->contentView()->setBackgroundColor(cell->backgroundColor());
                return cell;
            }
            auto dequeued = gridView.dequeueReusableCell(CompactFeaturedCollectionViewCell::ReuseIdentifier, path);
            auto cell = std::dynamic_pointer_cast<CompactFeaturedCollectionViewCell>(dequeued);
            if (!cell || !spotlight) return dequeued;
            cell->updateLayout();
            cell->configure(spotlight, false);
            return cell;
        }
        case SectionKind::zovaPlus: {
            auto dequeued = gridView.dequeueReusableCell(ZOVAPlusCell::ReuseIdentifier, path);
            auto cell = std::dynamic_pointer_cast<ZOVAPlusCell>(dequeued);
            if (cell && zovaPlusAssetsAndRatings_ && row < zovaPlusAssetsAndRatings_->size()) {
                const auto& entry = (*zovaPlusAssetsAndRatings_)[row];
                cell->configure(entry.zovaPlusAsset, entry.zovaPlusRating, entry.zovaPlusUserRating);
            }
            return dequeued;
        }
        case SectionKind::collections: {
            auto dequeued = gridView.dequeueReusableCell(CollectionWrapperCell::ReuseIdentifier, path);
            auto cell = std::dynamic_pointer_cast<CollectionWrapperCell>(dequeued);
            // The entry itself is tested as well, since configure takes the dereferenced object.
            // The programs case passes its pointer on as it is, null included.
            if (cell && wrapperCollections_ && row < wrapperCollections_->size() && (*wrapperCollections_)[row])
                cell->configure(*(*wrapperCollections_)[row]);
            return dequeued;
        }
        case SectionKind::programs: {
            auto dequeued = gridView.dequeueReusableCell(OptInProgramCell::ReuseIdentifier, path);
            auto cell = std::dynamic_pointer_cast<OptInProgramCell>(dequeued);
            if (cell && programs_ && row < programs_->size()) cell->configureWithProgram((*programs_)[row]);
            return dequeued;
        }
    }
    // Reached only for a kind that no case handles, as each case returns on its own.
    return std::make_shared<platform::GridCell>();
}

// The spotlight section has only a footer and the other sections only a header; any other pairing
// gets a plain empty view. Unlike a cell, a dequeued view of the wrong type is fatal here.
std::shared_ptr<platform::ReusableView> DiscoverViewController::viewForSupplementaryElement(platform::GridView& gridView,
                                                                                          const std::string& kind,
                                                                                          const platform::IndexPath& path) {
    if (path.section >= sections_.size()) return std::make_shared<platform::ReusableView>();
    const SectionKind section = sections_[path.section];
    if (section == SectionKind::spotlight) {
        if (kind != SectionFooterElementKind) return std::make_shared<platform::ReusableView>();
        auto footer = std::dynamic_pointer_cast<SpotlightSupplementaryView>(
            gridView.dequeueReusableSupplementaryView(kind, SpotlightSupplementaryView::ReuseIdentifier, path));
        if (!footer) platform::detail::fatal("Cannot create new footer supplementary");
        footer->configure();
        // The footer keeps the block, so the block holds the screen weakly and does not prolong
        // its life. Once the screen is gone, lock gives null and the tap does nothing.
        // shared_from_this needs the screen to be owned by a shared_ptr already.
        std::weak_ptr<DiscoverViewController> weak = std::static_pointer_cast<DiscoverViewController>(shared_from_this());
        footer->setShowMoreSpotlightBlock([weak] {
            if (auto screen = weak.lock()) screen->openMoreSpotlights();
        });
        return footer;
    }
    if (kind != SectionHeaderElementKind) return std::make_shared<platform::ReusableView>();
    // The identifier also tells didPressSeeAll which header was pressed, so it must stay distinct
    // for each kind. Programs is the fallback of both this chain and the configuration chain
    // below, so a new section kind would get the programs header unless both are extended.
    const char* identifier = section == SectionKind::zovaPlus      ? ZovaPlusHeaderReuseIdentifier
                             : section == SectionKind::collections ? CollectionsHeaderReuseIdentifier
                                                                   : ProgramsHeaderReuseIdentifier;
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(
        gridView.dequeueReusableSupplementaryView(kind, identifier, path));
    if (!header) platform::detail::fatal("Cannot create new header supplementary");
    // Configured before the See All button is touched, so the hidden state set below has the last
    // word. That state is written both ways: a count of 1 hides the button and a count of 2 shows
    // it again on a reused header.
    header->configure(section == SectionKind::zovaPlus      ? zovaPlusHeaderConfiguration()
                      : section == SectionKind::collections ? collectionsHeaderConfiguration()
                                                            : programsHeaderConfiguration());
    header->setDelegate(std::static_pointer_cast<DiscoverViewController>(shared_from_this()));
    // The short-video shelf offers See All only from two videos on; its configuration does not.
    if (section == SectionKind::zovaPlus)
        if (auto seeAll = header->seeAllButton()) seeAll->setHidden(visibleZovaPlusCount_ < 2);
    return header;
}

}  // namespace zova
