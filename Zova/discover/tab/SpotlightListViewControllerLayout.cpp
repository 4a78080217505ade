// The spotlight list's layout: one section whose rows are measured from fresh sizing cells on
// every pass, never estimated.

#include <algorithm>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/SpotlightConfigurable.hpp"
#include "Zova/discover/tab/SpotlightListViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"

namespace zova {

namespace {

// A list without rows: one group of estimated height 1 inside an outer group that fits it, so
// no height goes negative.
platform::LayoutGroup spotlightListPlaceholderGroup() {
    const platform::LayoutSize size{platform::LayoutDimension::fractionalWidth(1.0), platform::LayoutDimension::estimated(1)};
    auto placeholder = platform::LayoutGroup::vertical(size, {platform::LayoutItem::withSize(size)});
    return platform::LayoutGroup::vertical(size, {placeholder.shared()});
}

}  // namespace

bool SpotlightListViewController::isRegular(const platform::TraitCollection& traits) {
    // Any size class other than Regular, an unspecified one included, gets the compact spacing,
    // insets and cell choice.
    return traits.horizontalSizeClass == platform::SizeClass::Regular;
}

double SpotlightListViewController::spacing(const platform::TraitCollection& traits) {
    return isRegular(traits) ? RegularSpacing : CompactSpacing;
}

double SpotlightListViewController::sideInset(const platform::TraitCollection& traits) {
    return isRegular(traits) ? RegularSideInset : CompactSideInset;
}

// While the grid is being built there is only the view to ask, and before the view loads the
// result is default traits. It uses viewIfLoaded so that asking for traits does not load the view.
platform::TraitCollection SpotlightListViewController::layoutTraits() const {
    if (collectionView_) return collectionView_->traitCollection();
    if (isViewLoaded()) return viewIfLoaded()->traitCollection();
    return {};
}

std::shared_ptr<platform::CompositionalLayout> SpotlightListViewController::makeLayout() {
    platform::CompositionalConfiguration configuration;
    configuration.interSectionSpacing = spacing(layoutTraits());
    // The screen owns the grid, the grid keeps this layout and the layout keeps the block, so a
    // strong pointer here would form a cycle and none of them would be freed. Once the screen is
    // gone the block yields no section.
    std::weak_ptr<SpotlightListViewController> weak = std::static_pointer_cast<SpotlightListViewController>(shared_from_this());
    return std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->makeSection(environment);
        },
        configuration);
}

// Needs the grid to exist with its bounds set, as the width is read from it on each call. A
// regular grid 1000 wide leaves 1000 - 80 = 920, and two columns with 24 between them get (920 -
// 24) / 2 = 448 each. A compact one 390 wide gives its single column 350.
double SpotlightListViewController::itemWidth(std::size_t columns, double spacing) const {
    const double width = (collectionView_ ? collectionView_->bounds().width() : 0) - 2 * sideInset(layoutTraits());
    if (columns < 2) return width;
    return (width - double(columns - 1) * spacing) / double(columns);
}

bool SpotlightListViewController::usesLargeCell(const platform::IndexPath& path) const {
    // The staging choice comes first and overrides both width and position. Without it, a regular
    // width has no large cell and other widths have one, at item 0.
    auto& session = NUVAppSession::sharedSession();
    if (session.isStagingOn()) {
        auto audiences = session.userSelectedAudiences();
        if (audiences && audiences->showSpotlightsAsPrimary) return true;
    }
    return !isRegular(layoutTraits()) && path.item() == 0;
}

std::optional<platform::LayoutSection> SpotlightListViewController::makeSection(const platform::LayoutEnvironment& environment) {
    if (!spotlights_) return std::nullopt;
    const auto& traits = environment.traits;
    // Kept for traitCollectionDidChange, which skips the reload while the traits still equal
    // these.
    measuredTraits_ = traits;
    const bool regular = isRegular(traits);
    const double s = spacing(traits);
    const double inset = sideInset(traits);
    // Accessibility text sizes fall back to one column even in a regular width, which gives the
    // larger text the full row.
    const std::size_t columns = regular && !platform::isAccessibilityCategory(traits.preferredContentSizeCategory) ? 2 : 1;
    const double width = itemWidth(columns, s);

    const auto host = viewIfLoaded();
    std::vector<std::vector<double>> rows;
    std::vector<double> row;
    for (std::size_t i = 0; i < spotlights_->size(); ++i) {
        const bool large = usesLargeCell(platform::IndexPath::forItem(i, 0));
        const char* layoutName = large ? LargeFeaturedCollectionViewCell::LayoutName : CompactFeaturedCollectionViewCell::LayoutName;
        auto objects = platform::LayoutResource::load(layoutName, shared_from_this());
        // The cell is taken from the end of the loaded objects. An empty resource, a last object
        // that is no grid cell and a cell that is not SpotlightConfigurable all end as a null
        // configurable, which stops the program below.
        auto cell = objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::GridCell>(objects.back());
        auto configurable = std::dynamic_pointer_cast<SpotlightConfigurable>(cell);
        if (!configurable) platform::detail::fatal(SizingCellFailure);
        // Measured inside the screen's view, hidden: a cell in no window has no traits, and its
        // fonts and eyebrow follow its own text size, so a detached one would measure another size.
        if (host) {
            cell->setHidden(true);
            host->addSubview(cell);
        }
        cell->setFrame({0, 0, width, 0});
        // Filled with the real spotlight and the same large flag that cellForItem passes, so that
        // the height belongs to the content that will be shown.
        configurable->configure(spotlights_->at(i), large);
        configurable->updateLayout(traits);
        const double height = cell->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        if (host) cell->removeFromSuperview();
        // A full row is stored when the next one begins. With 5 spotlights in 2 columns, rows are
        // stored at i = 2 and i = 4, and the fifth height is left in row for the push after the
        // loop.
        if (i % columns == 0 && !row.empty()) {
            rows.push_back(std::move(row));
            // A moved-from vector has no guaranteed content, so it is emptied before it is used
            // again.
            row.clear();
        }
        row.push_back(height);
    }
    if (!row.empty()) rows.push_back(std::move(row));

    platform::LayoutGroup group;
    if (rows.empty()) {
        group = spotlightListPlaceholderGroup();
    } else {
        std::vector<platform::LayoutElement> rowGroups;
        double total = 0;
        for (const auto& heights : rows) {
            // Cells side by side share the height of the tallest, so heights of 100 and 120 make a
            // row of 120.
            const double tallest = *std::max_element(heights.begin(), heights.end());
            total += tallest;
            auto item = platform::LayoutItem::withSize({platform::LayoutDimension::fractionalWidth(1.0), platform::LayoutDimension::absolute(tallest)});
            // The group is given the full column count even when the last row holds fewer items.
            auto rowGroup = platform::LayoutGroup::horizontal(
                {platform::LayoutDimension::fractionalWidth(1.0), platform::LayoutDimension::absolute(tallest)}, item, columns);
            rowGroup.interItemSpacing = s;
            rowGroups.push_back(rowGroup.shared());
        }
        // Subtracting 1 cannot wrap around, because this branch has at least one row. Rows of 120,
        // 90 and 110 with a spacing of 24 add up to 320 + 48 = 368.
        total += s * double(rows.size() - 1);
        group = platform::LayoutGroup::vertical({platform::LayoutDimension::fractionalWidth(1.0), platform::LayoutDimension::absolute(total)},
                                                std::move(rowGroups));
        group.interItemSpacing = s;
    }

    platform::LayoutSection section(std::move(group));
    section.interGroupSpacing = s;
    // The side insets equal what itemWidth took off for the same traits, so the rows are laid out
    // at the width they were measured for.
    section.contentInsets = {s, inset, 0, inset};

    // Each pass also moves the bar's left margin to the list's side inset and keeps its other
    // margins.
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        auto margins = bar->layoutMargins();
        margins.left = inset;
        bar->setLayoutMargins(margins);
    }
    return section;
}

}  // namespace zova
