// The four section builders of the Discover layout. No height is guessed: each pass loads fresh
// sizing instances from their layout files, fills them with the item's data, measures them at the
// width the layout gives them and throws them away. Nothing is kept between passes.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/SpotlightConfigurable.hpp"
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"
#include "Zova/discover/ui/CollectionWrapperCell.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"

namespace zova {

namespace {

using platform::LayoutDimension;
using platform::LayoutGroup;
using platform::LayoutItem;
using platform::LayoutSize;

// Turns the screen's lists and counts into layout sections with measured sizes. Spotlights become
// rows of fixed height stacked in one vertical group, with a footer once enough of them are
// stored. The other three kinds describe themselves in a ShelfMetrics and share makeShelfSection,
// which puts their items in one sideways scrolling group under a header. Both paths create a host
// with the screen's traits first and measure inside it. The builders read the screen's members
// directly, so lists and counts have to be set before a pass and the layout invalidated after they
// change.
constexpr const char* SectionsCellFailure = "Cannot create new cell for height estimates";
constexpr const char* SectionsHeaderFailure = "Cannot create new header supplementary";

// A detached sizing instance sees no window, so it gets the screen's traits from this host: its
// fonts, line counts and pictures follow the text size and appearance the layout measures for.
class LayoutSectionsSizingHost : public platform::View {
public:
    explicit LayoutSectionsSizingHost(const platform::TraitCollection& traits) : traits_(traits) {}
    std::string_view className() const override { return "View"; }
    // Takes the traits at once (an override of the style runs the trait update).
    void adoptTraits() { setOverrideUserInterfaceStyle(std::nullopt); }

private:
    // Stands in for the traits a view would get from its parent, which the host does not have;
    // sizing views added to the host inherit from here.
    platform::TraitCollection inheritedTraits() const override { return traits_; }
    platform::TraitCollection traits_;
};

// The last top-level object of the layout file, as T; the program stops when there is none.
template <class T>
std::shared_ptr<T> layoutSectionsLoad(const std::string& name, const std::shared_ptr<platform::Object>& owner,
                                      const char* failure) {
    auto objects = platform::LayoutResource::load(name, owner);
    // The cast gives null for an object of another type, so a wrong layout file ends in the same
    // failure as an empty one.
    std::shared_ptr<T> made = objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(objects.back());
    if (!made) platform::detail::fatal(failure);
    return made;
}

// Fills the view (inside the host, so with the screen's traits) and measures it at the width:
// required width, the height as small as it fits.
double layoutSectionsMeasure(LayoutSectionsSizingHost& host, const std::shared_ptr<platform::View>& view, double width,
                             const std::function<void()>& fill) {
    // The view joins the host before it is filled, since the fill may pick fonts or line counts
    // from the traits. It is still in the host on return: callers remove it, because one host
    // serves the whole pass.
    host.addSubview(view);
    // The width is set before the fill, so content that depends on it already sees the final
    // value; the height is what the measuring is to find.
    view->setFrame({0, 0, width, 0});
    if (fill) fill();
    return view->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
}

// The traits are adopted before a child is added, so the first fill already runs with them.
std::shared_ptr<LayoutSectionsSizingHost> layoutSectionsHost(const platform::TraitCollection& traits) {
    auto host = std::make_shared<LayoutSectionsSizingHost>(traits);
    host->adoptTraits();
    return host;
}

}  // namespace

// Holds what differs between the three shelves. The callbacks of the builders may capture the bare
// screen pointer because the struct lives only for the call to makeShelfSection, which does not
// store it.
struct DiscoverViewController::ShelfMetrics {
    // Counts items without data too, and the width of the group is worked out from it.
    std::size_t count = 0;
    double itemWidth = 0;
    double itemSpacing = 0;
    const char* layoutName = "";
    // Loading checks only for a GridCell; this test narrows it to the shelf's own class, which the
    // static_cast in fill relies on.
    std::function<bool(platform::GridCell&)> isSizingClass;
    // Whether item i has data to measure (an item without adds nothing).
    std::function<bool(std::size_t)> measures;
    // Called only after measures(i) was true, so it may index the list without checking again.
    std::function<void(platform::GridCell&, std::size_t)> fill;
    // Items as tall as the group (programs), else estimated at their measured height.
    bool fractionalHeight = false;
    bool background = false;
};

// Measures each visible spotlight at its column width, collects the heights into rows and fixes
// every row at its tallest item. Since the heights are absolute, the section needs a new pass when
// data, text size or width changes.
platform::LayoutSection DiscoverViewController::makeSpotlightSection() {
    const auto traits = layoutTraits();
    const bool regular = isRegularWidth(traits);
    // Two columns need regular width and ordinary text, the same conditions under which
    // usesLargeCell makes the first two items large.
    const std::size_t columns = regular && !platform::isAccessibilityCategory(traits.preferredContentSizeCategory) ? 2 : 1;
    const double spacing = regular ? RegularSectionSpacing : CompactSectionSpacing;
    const double width = itemWidth(columns, spacing);
    auto owner = shared_from_this();
    auto host = layoutSectionsHost(traits);

    std::vector<std::vector<double>> rows;
    std::vector<double> row;
    for (std::size_t i = 0; i < visibleSpotlightsCount_; ++i) {
        // usesLargeCell looks only at the item number, so the section number 0 does not matter.
        const bool large = usesLargeCell(platform::IndexPath::forItem(i, 0));
        auto cell = layoutSectionsLoad<platform::GridCell>(
            large ? LargeFeaturedCollectionViewCell::LayoutName : CompactFeaturedCollectionViewCell::LayoutName, owner,
            SectionsCellFailure);
        // Large and compact cells are filled through this one interface. The pointer is borrowed
        // from the cell and is not used after it.
        auto* configurable = dynamic_cast<SpotlightConfigurable*>(cell.get());
        if (!configurable) platform::detail::fatal(SectionsCellFailure);
        double height = layoutSectionsMeasure(*host, cell, width, [&] {
            // An index past the list skips the data, but the cell is still laid out and measured,
            // so the rows match the visible count.
            if (spotlights_ && i < spotlights_->size()) configurable->configure((*spotlights_)[i], large);
            configurable->updateLayout(traits);
        });
        // Media the fill started stops with the sizing cell.
        cell->prepareForReuse();
        cell->removeFromSuperview();
        // A row is closed when the next one starts. Five items in 2 columns close rows at i = 2
        // and i = 4, giving 0-1, 2-3 and 4; the empty test stops i = 0 from adding a blank row.
        // The clear puts the moved-from vector back into a known state.
        if (i % columns == 0 && !row.empty()) rows.push_back(std::move(row)), row.clear();
        row.push_back(height);
    }
    // The last row has no successor to close it, so it is added here, whether full or not.
    if (!row.empty()) rows.push_back(std::move(row));

    std::vector<platform::LayoutElement> rowGroups;
    double total = 0;
    for (const auto& heights : rows) {
        // No row in the list is empty, so there is always a maximum to read. Heights of 210 and
        // 180 make a row of 210.
        const double rowHeight = *std::max_element(heights.begin(), heights.end());
        LayoutItem slot = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(rowHeight)});
        // The slot count is the column count even for a short last row, so a single item there
        // keeps the width of one column.
        LayoutGroup group =
            LayoutGroup::horizontal({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(rowHeight)}, slot, columns);
        group.interItemSpacing = spacing;
        rowGroups.push_back(group.shared());
        total += rowHeight;
    }
    LayoutSize outer{LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(0)};
    if (rowGroups.empty()) {
        // No rows: one placeholder an estimated point high, in an outer group that fits it.
        LayoutItem placeholder =
            LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(EmptySectionPlaceholderHeight)});
        rowGroups.push_back(
            LayoutGroup::horizontal({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(EmptySectionPlaceholderHeight)},
                                    std::vector<platform::LayoutElement>{placeholder})
                .shared());
        outer.height = LayoutDimension::estimated(EmptySectionPlaceholderHeight);
    } else {
        // Rows have one gap fewer than their number: 210 and 180 with a spacing of 20 make 390 +
        // 20 = 410. This branch has at least one row, so the subtraction cannot wrap around.
        outer.height = LayoutDimension::absolute(total + spacing * double(rows.size() - 1));
    }
    LayoutGroup group = LayoutGroup::vertical(outer, std::move(rowGroups));
    // Has to be the spacing counted in the outer height, or the rows would not fill the group
    // exactly.
    group.interItemSpacing = spacing;

    platform::LayoutSection section(group);
    section.interGroupSpacing = spacing;
    const double inset = sideInset();
    section.contentInsets = {0, inset, 0, inset};

    // The bar's large title lines up with the section's content.
    if (auto navigation = navigationController()) {
        // Each pass writes to the bar, but only the left margin changes; the other margins go back
        // as they were read.
        auto bar = navigation->navigationBar();
        auto margins = bar->layoutMargins();
        margins.left = inset;
        bar->setLayoutMargins(margins);
    }

    // The whole list counts here, not the capped number on screen, so spotlights that are not
    // shown can bring up the footer.
    const std::size_t stored = spotlights_ ? spotlights_->size() : 0;
    if (stored >= (regular ? RegularSpotlightFooterThreshold : CompactSpotlightFooterThreshold)) {
        const double available = availableWidth();
        auto footer = std::make_shared<SpotlightSupplementaryView>(platform::Rect{0, 0, available, 0});
        double height = layoutSectionsMeasure(*host, footer, available, [&] { footer->configure(traits); });
        footer->removeFromSuperview();
        platform::BoundarySupplementaryItem item;
        item.size = {LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(height)};
        item.elementKind = SectionFooterElementKind;
        item.alignment = platform::BoundarySupplementaryItem::Alignment::BottomTrailing;
        section.boundarySupplementaryItems.push_back(item);
    }
    return section;
}

// Measures the items that have data, makes the group as high as the tallest and adds the header
// and, if asked for, the background. The items sit in a single group that scrolls sideways on its
// own.
platform::LayoutSection DiscoverViewController::makeShelfSection(const ShelfMetrics& metrics) {
    const auto traits = layoutTraits();
    auto owner = shared_from_this();
    auto host = layoutSectionsHost(traits);

    double maxHeight = 0;
    std::vector<platform::LayoutElement> items;
    for (std::size_t i = 0; i < metrics.count; ++i) {
        auto cell = layoutSectionsLoad<platform::GridCell>(metrics.layoutName, owner, SectionsCellFailure);
        if (!metrics.isSizingClass(*cell)) platform::detail::fatal(SectionsCellFailure);
        // The cell has not joined the host yet, so it can be dropped without cleaning up. The item
        // still counts in the group's width.
        if (!metrics.measures(i)) continue;
        double height = layoutSectionsMeasure(*host, cell, metrics.itemWidth, [&] { metrics.fill(*cell, i); });
        maxHeight = std::max(maxHeight, height);
        // A fractional height refers to the group, whose height is known only after the loop:
        // programs measured at 120 and 150 both become 150 high, while other shelves keep their
        // own estimates.
        items.push_back(LayoutItem::withSize({LayoutDimension::absolute(metrics.itemWidth),
                                              metrics.fractionalHeight ? LayoutDimension::fractionalHeight(1)
                                                                       : LayoutDimension::estimated(height)}));
        cell->prepareForReuse();
        cell->removeFromSuperview();
    }
    // Gives the group one item to lay out when nothing was measured.
    if (items.empty())
        items.push_back(LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(EmptySectionPlaceholderHeight)}));

    // Every item brings one spacing along: 3 items of 120 with a spacing of 10 get 3 * 130 = 390,
    // of which the items and the gaps between them use 380.
    LayoutGroup group = LayoutGroup::horizontal(
        {LayoutDimension::absolute(double(metrics.count) * (metrics.itemWidth + metrics.itemSpacing)), LayoutDimension::absolute(maxHeight)},
        std::move(items));
    group.interItemSpacing = metrics.itemSpacing;

    platform::LayoutSection section(group);
    const bool regular = isRegularWidth(traits);
    const double inset = sideInset();
    // The bottom inset belongs to the section itself and comes on top of the spacing the layout
    // puts between sections.
    section.contentInsets = {0, inset, regular ? RegularSectionSpacing : CompactSectionSpacing, inset};
    section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::Continuous;

    // Every shelf's header is measured with the collections title and a See All button.
    auto header = layoutSectionsLoad<TitleSupplementaryView>(TitleSupplementaryView::LayoutName, owner, SectionsHeaderFailure);
    const double available = availableWidth();
    double height = layoutSectionsMeasure(*host, header, available, [&] { header->configure(collectionsHeaderConfiguration()); });
    header->prepareForReuse();
    header->removeFromSuperview();
    platform::BoundarySupplementaryItem item;
    item.size = {LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(height)};
    item.elementKind = SectionHeaderElementKind;
    item.alignment = platform::BoundarySupplementaryItem::Alignment::Top;
    // In compact width the header reaches left over the section's inset to the edge of the grid;
    // titleHeaderConfiguration moves the title back by the same amount.
    item.contentInsets = {0, regular ? 0 : -CompactSideInset, 0, 0};
    section.boundarySupplementaryItems.push_back(item);

    // The kind has to be one that makeLayout registered a decoration view for.
    if (metrics.background) section.decorationItems.push_back(platform::DecorationItem::background(SectionBackgroundElementKind));
    return section;
}

platform::LayoutSection DiscoverViewController::makeZovaPlusSection() {
    ShelfMetrics metrics;
    metrics.count = visibleZovaPlusCount_;
    metrics.itemWidth = zovaPlusItemWidth();
    metrics.itemSpacing = ZovaPlusItemSpacing;
    metrics.layoutName = ZOVAPlusCell::LayoutName;
    metrics.isSizingClass = [](platform::GridCell& cell) { return dynamic_cast<ZOVAPlusCell*>(&cell) != nullptr; };
    // The count and the list are separate members, so both the list and the index are checked
    // before fill reads an entry.
    metrics.measures = [this](std::size_t i) { return zovaPlusAssetsAndRatings_ && i < zovaPlusAssetsAndRatings_->size(); };
    metrics.fill = [this](platform::GridCell& cell, std::size_t i) {
        const auto& entry = (*zovaPlusAssetsAndRatings_)[i];
        static_cast<ZOVAPlusCell&>(cell).configure(entry.zovaPlusAsset, entry.zovaPlusRating, entry.zovaPlusUserRating);
    };
    metrics.background = true;
    return makeShelfSection(metrics);
}

platform::LayoutSection DiscoverViewController::makeCollectionsSection() {
    ShelfMetrics metrics;
    // This count is capped by updateCollectionsSection, so the list may hold more collections than
    // the shelf measures.
    metrics.count = visibleWrapperCount_;
    metrics.itemWidth = wrapperItemWidth();
    metrics.itemSpacing = layoutSpacing();
    metrics.layoutName = CollectionWrapperCell::LayoutName;
    metrics.isSizingClass = [](platform::GridCell& cell) { return dynamic_cast<CollectionWrapperCell*>(&cell) != nullptr; };
    // The entry itself may be null as well, and fill dereferences it, so all three conditions are
    // needed.
    metrics.measures = [this](std::size_t i) { return wrapperCollections_ && i < wrapperCollections_->size() && (*wrapperCollections_)[i]; };
    metrics.fill = [this](platform::GridCell& cell, std::size_t i) {
        static_cast<CollectionWrapperCell&>(cell).configure(*(*wrapperCollections_)[i]);
    };
    metrics.background = true;
    return makeShelfSection(metrics);
}

// Differs from the other shelves in that its items share one height and no background is drawn.
platform::LayoutSection DiscoverViewController::makeProgramsSection() {
    ShelfMetrics metrics;
    // Taken straight from the list, so each index below it is valid and measures can always say
    // yes.
    metrics.count = programs_ ? programs_->size() : 0;
    metrics.itemWidth = isRegularWidth(layoutTraits()) ? RegularProgramItemWidth : CompactProgramItemWidth;
    metrics.itemSpacing = layoutSpacing();
    metrics.layoutName = OptInProgramCell::LayoutName;
    metrics.isSizingClass = [](platform::GridCell& cell) { return dynamic_cast<OptInProgramCell*>(&cell) != nullptr; };
    metrics.measures = [](std::size_t) { return true; };
    metrics.fill = [this](platform::GridCell& cell, std::size_t i) {
        auto& program = static_cast<OptInProgramCell&>(cell);
        program.configureWithProgram((*programs_)[i]);
        // Runs after the program is set and before the cell is measured, so the measured height
        // includes what it changes.
        program.configureLayout();
    };
    metrics.fractionalHeight = true;
    metrics.background = false;
    return makeShelfSection(metrics);
}

}  // namespace zova
