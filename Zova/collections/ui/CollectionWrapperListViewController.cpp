/*
 * Shows wrapper collections in a grid under category titles and opens a detail screen for the
 * selected one. Setting the collections just stores them; reloadWrappers has to follow, and it
 * groups them by category code, matches the groups with the session's learner categories, sorts
 * both levels and stores the result in sections_, from which the grid callbacks and the selection
 * read. The layout is independent of that data: it is rebuilt from traits and width on load, on a
 * trait change and on a size transition. When the session has no usable categories, the sections
 * built earlier stay and the grid reloads with them.
 */
#include "Zova/collections/ui/CollectionWrapperListViewController.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Zova/collections/ui/WrapperCollectionDetailViewController.hpp"
#include "Zova/collections/ui/WrapperCollectionListCell.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

// Absent first, then ascending.
template <class T>
int wrapperListCompareOptional(const std::optional<T>& a, const std::optional<T>& b) {
    // Reached with at least one side absent, so presence alone decides: none against 5 gives -1, 3
    // against none gives 1, and two absent values give 0.
    if (!a || !b) return a ? 1 : b ? -1 : 0;
    return *a < *b ? -1 : *b < *a ? 1 : 0;
}

// Order number first, then title without regard to case. A null wrapper or one without metadata
// has neither and so sorts to the front. Orders none, 1 and 1 with titles "b" and "A" on the last
// two come out as none, "A", "b". Equal entries give false both ways, as a sort comparison must,
// and the stable sort then keeps their incoming order.
bool wrapperListOrderedBefore(const CollectionWrapperListViewController::Wrapper& a,
                              const CollectionWrapperListViewController::Wrapper& b) {
    auto ma = a ? a->guidedLearningMetaData() : nullptr;
    auto mb = b ? b->guidedLearningMetaData() : nullptr;
    const int byOrder = wrapperListCompareOptional(ma ? ma->wrapperOrder() : std::nullopt, mb ? mb->wrapperOrder() : std::nullopt);
    if (byOrder != 0) return byOrder < 0;
    const auto ta = ma ? std::optional<std::string>(ma->title()) : std::nullopt;
    const auto tb = mb ? std::optional<std::string>(mb->title()) : std::nullopt;
    if (!ta || !tb) return !ta && tb;
    return platform::Text::localizedCaseInsensitiveCompare(*ta, *tb) < 0;
}

}  // namespace

CollectionWrapperListViewController::CollectionWrapperListViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

void CollectionWrapperListViewController::setWrapperCollections(std::vector<Wrapper> collections) {
    wrapperCollections_ = std::move(collections);
    // Tells an empty list that was set from no list at all. An empty one goes through the grouping
    // and, given usable categories, leaves zero sections; without any list, sections_ is not
    // touched. Nothing is redrawn until reloadWrappers is called.
    hasWrappers_ = true;
}

void CollectionWrapperListViewController::reloadWrappers() {
    // Each way out of this method ends in this call, so the grid reloads even when the sections
    // stay the same.
    auto reload = [this] { gridView()->reloadData(); };
    if (!hasWrappers_) return reload();

    // Grouped by category code; wrappers without one form a group of their own.
    std::map<std::optional<std::int64_t>, std::vector<Wrapper>> groups;
    // A null wrapper has no code either and joins the group without one. The map visits that group
    // first and the others by ascending code, which settles the order of sections that later tie;
    // inside a group the incoming order is kept.
    for (const auto& wrapper : wrapperCollections_) {
        auto metadata = wrapper ? wrapper->guidedLearningMetaData() : nullptr;
        groups[metadata ? metadata->wrapperCategoryID() : std::nullopt].push_back(wrapper);
    }

    // A single null entry is enough to give up the regrouping, since the loops below dereference
    // each category without a check.
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || details->categories.empty() ||
        std::any_of(details->categories.begin(), details->categories.end(), [](const auto& c) { return !c; }))
        return reload();
    std::vector<std::shared_ptr<const NUVCategory>> kept;
    // Codes are looked up among categories of this one type, so an equal code of another type
    // cannot lend its title. A category without a type is left out too.
    for (const auto& category : details->categories)
        if (category->categoryType == std::optional<std::string>(WrapperCategoryType)) kept.push_back(category);

    std::vector<std::optional<Section>> built;
    std::uniform_int_distribution<int> draw(0, 99);
    // Each group becomes one section, so no wrapper is dropped when its category is unknown. If
    // two kept categories share a code, the first one in the session's list gives title and order.
    for (auto& [key, wrappers] : groups) {
        Section section;
        // The init capture is needed because key is a structured binding, which a C++17 lambda
        // cannot capture by plain name.
        auto match = std::find_if(kept.begin(), kept.end(), [&key = key](const auto& c) { return c->categoryCode == key; });
        if (match != kept.end()) {
            section.sortOrder = (*match)->categoryOrder.value_or(0);
            section.title = (*match)->categoryTitle.value_or("");
        } else {
            // The draw is 0 to 99 inclusive, made anew for each unmatched group on each reload.
            // These groups share one title but stay separate sections, and their order among
            // themselves can change: draws of 42 and 7 put the second group first. Equal draws
            // keep the map's order.
            section.sortOrder = MiscellaneousBaseOrder + draw(random_);
            section.title = MiscellaneousTitle;
        }
        section.wrappers = wrappers;
        std::stable_sort(section.wrappers.begin(), section.wrappers.end(), wrapperListOrderedBefore);
        built.emplace_back(std::move(section));
    }
    // Dereferencing without a check holds because each entry was filled in the loop above. Stable,
    // so categories with the same order number stay in ascending code order.
    std::stable_sort(built.begin(), built.end(), [](const auto& a, const auto& b) { return a->sortOrder < b->sortOrder; });
    // Swapped in complete and right before the reload, so the grid does not see a half-built list.
    sections_ = std::move(built);
    reload();
}

// ---- Layout --------------------------------------------------------------------------------------

std::size_t CollectionWrapperListViewController::columnCount(const platform::TraitCollection& traits, double width) {
    // Text size is looked at before width, because large text needs wide cards: accessibility
    // sizes get 2 columns in a regular width and 1 in a compact one. Otherwise regular gives 3,
    // and the width matters just for compact: 374 gives 1 column, 375 gives 2.
    const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;
    if (platform::isAccessibilityCategory(traits.preferredContentSizeCategory)) return regular ? 2 : 1;
    if (regular) return 3;
    return width < 375 ? 1 : 2;
}

std::shared_ptr<platform::CompositionalLayout> CollectionWrapperListViewController::makeLayout() {
    // Asks for the view without forcing it to load. With no view the current traits apply and the
    // width counts as 0, which in a compact width means one column.
    const auto root = viewIfLoaded();
    const auto traits = root ? root->traitCollection() : platform::TraitCollection::current();
    const std::size_t columns = columnCount(traits, root ? root->bounds().width() : 0);
    using platform::LayoutDimension;
    // The height of 1 is a mere starting estimate; the real height comes from measuring the cells.
    const platform::LayoutSize estimated{LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(1)};
    auto group = platform::LayoutGroup::horizontal(estimated, platform::LayoutItem::withSize(estimated), columns);
    group.interItemSpacing = ItemSpacing;
    platform::LayoutSection section(std::move(group));
    section.interGroupSpacing = GroupSpacing;
    // The zero is the top edge, so cards start directly under their header. The other three edges
    // share one value, so the room before the next section matches the side margin.
    section.contentInsets = {0, SideInset, SideInset, SideInset};
    platform::BoundarySupplementaryItem header;
    header.size = {LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(HeaderEstimatedHeight)};
    // Has to be the kind that viewDidLoad registers and viewForSupplementaryElement tests for;
    // with another kind the sections would get bare views and no titles.
    header.elementKind = platform::GridView::ElementKindSectionHeader;
    header.alignment = platform::BoundarySupplementaryItem::Alignment::Top;
    section.boundarySupplementaryItems.push_back(header);
    return std::make_shared<platform::CompositionalLayout>(std::move(section));
}

void CollectionWrapperListViewController::installLayout() {
    // Traits can change before the view exists. Skipping then loses nothing, as viewDidLoad calls
    // this method itself.
    if (!isViewLoaded()) return;
    gridView()->setCollectionViewLayout(makeLayout());
}

// ---- View lifecycle ------------------------------------------------------------------------------

void CollectionWrapperListViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    auto item = navigationItem();
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    auto grid = gridView();
    // The grid refers to a layout by name, so the name has to be registered first; one that exists
    // already is left alone. The same holds for the header layout below.
    if (!platform::LayoutResource::exists(WrapperCollectionListCell::LayoutName)) WrapperCollectionListCell::registerLayout();
    grid->registerCellResource(CellIdentifier, WrapperCollectionListCell::LayoutName);
    grid->setBackgroundColor(platform::SystemColor::systemBackground());
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
    grid->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, HeaderIdentifier, TitleSupplementaryView::LayoutName);
    // Comes last, once cell and header are registered, because a layout that places them can make
    // the grid ask for both.
    installLayout();
}

void CollectionWrapperListViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
}

void CollectionWrapperListViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    // The column count is fixed inside a layout once it is built, so a new size class or text size
    // takes a new layout, not just a redraw.
    installLayout();
}

void CollectionWrapperListViewController::viewWillTransitionToSize(platform::Size size,
                                                                   const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::GridViewController::viewWillTransitionToSize(size, coordinator);
    // The transition may keep the closure for a while; a weak reference lets the screen go in the
    // meantime and turns the call into nothing.
    std::weak_ptr<CollectionWrapperListViewController> weak =
        std::static_pointer_cast<CollectionWrapperListViewController>(shared_from_this());
    auto relayout = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = weak.lock()) screen->installLayout();
    };
    // makeLayout reads the view's bounds, which can still be the old ones at this point, so the
    // work is handed to the transition. If there is no coordinator, or it returns false for the
    // closure, the layout is installed directly.
    if (!coordinator || !coordinator->animateAlongsideTransition(relayout, {})) {
        if (isViewLoaded()) installLayout();
    }
}

// ---- The grid ------------------------------------------------------------------------------------

CollectionWrapperListViewController::Wrapper CollectionWrapperListViewController::wrapperAt(const platform::IndexPath& path) const {
    // Null stands for every miss here: no sections yet, a section or item out of range, an empty
    // section slot. A stored wrapper can be null as well, so callers need one null check to cover
    // all of it.
    if (!sections_ || path.section >= sections_->size()) return nullptr;
    const auto& section = (*sections_)[path.section];
    if (!section || path.item() >= section->wrappers.size()) return nullptr;
    return section->wrappers[path.item()];
}

std::size_t CollectionWrapperListViewController::numberOfSections(platform::GridView&) { return sections_ ? sections_->size() : 0; }

std::size_t CollectionWrapperListViewController::numberOfItems(platform::GridView&, std::size_t section) {
    // The same guards as in wrapperAt, so the count and the lookup agree: an empty slot has 0
    // items and yields no wrapper.
    if (!sections_ || section >= sections_->size() || !(*sections_)[section]) return 0;
    return (*sections_)[section]->wrappers.size();
}

std::shared_ptr<platform::GridCell> CollectionWrapperListViewController::cellForItem(platform::GridView& grid,
                                                                                    const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(CellIdentifier, path);
    auto wrapper = wrapperAt(path);
    // configure takes the wrapper by dereference, so the null test has to come first. The cell is
    // returned either way, because the grid expects one for each path it asks about.
    if (auto card = std::dynamic_pointer_cast<WrapperCollectionListCell>(cell); card && wrapper) card->configure(*wrapper);
    return cell;
}

std::shared_ptr<platform::ReusableView> CollectionWrapperListViewController::viewForSupplementaryElement(
    platform::GridView& grid, const std::string& kind, const platform::IndexPath& path) {
    // Stands in for another element kind or a header of the wrong class, so the grid gets a view
    // instead of null.
    auto plain = [] { return std::make_shared<platform::ReusableView>(); };
    if (kind != platform::GridView::ElementKindSectionHeader) return plain();
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid.dequeueReusableSupplementaryView(kind, HeaderIdentifier, path));
    if (!header) return plain();
    const auto root = viewIfLoaded();
    const auto category = root ? root->traitCollection().preferredContentSizeCategory : platform::ContentSizeCategory::Large;
    if (auto label = header->titleLabel()) {
        label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Semibold, true, category));
        label->setAdjustsFontForContentSizeCategory(true);
        // Starts empty and is set on the label in any case, so a reused header without a matching
        // section does not keep its former title.
        std::optional<std::string> title;
        if (sections_ && path.section < sections_->size() && (*sections_)[path.section]) title = (*sections_)[path.section]->title;
        label->setText(title);
    }
    // The header view brings a button that this screen gives no action, so it is hidden on each
    // fill.
    if (auto button = header->seeAllButton()) button->setHidden(true);
    header->setBackgroundColor(platform::Color::clear());
    return header;
}

void CollectionWrapperListViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    auto wrapper = wrapperAt(path);
    if (!wrapper) return;
    auto metadata = wrapper->guidedLearningMetaData();
    const auto ID = wrapper->guidedLearningID();
    const auto principalID = metadata ? metadata->principalID() : std::nullopt;
    // Both identifiers are required for the two log calls, but not for opening the detail screen
    // below. A present principalID also proves that metadata is not null, which the partNumber
    // call inside relies on.
    if (ID && principalID) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::WrapperViewedEvent,
                                      platform::Dictionary{{"recommendationID", *ID},
                                                           {"principalRecommendationID", *principalID},
                                                           {"eventFrom", std::string(EventFrom)}});
        using trackline::EventType;
        using trackline::LogAttribute;
        trackline::Trackline::log(EventType::selection, {{LogAttribute::evtLabel, std::string(TracklineLabel)}},
                                  platform::Dictionary{{"id", std::to_string(*ID)},
                                                       {"partNumber", metadata->partNumber().value_or("")}});
    }
    auto detail = std::dynamic_pointer_cast<WrapperCollectionDetailViewController>(
        NUVStoryboardAdditions::instantiateWrapperCollectionDetailVC());
    if (!detail) return;
    // Set before the push, so the detail screen has its collection by the time its view appears.
    detail->setCollection(wrapper);
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

// Adds one bracket per section to the base class's text, in display order. A section "Sales"
// holding a wrapper with ID 12 and one without an ID adds " [Sales: 12 0]", as a null wrapper or a
// missing ID is written as 0. Before the first successful regrouping, the base text is returned
// unchanged.
std::string CollectionWrapperListViewController::describeLine() const {
    std::string line = platform::GridViewController::describeLine();
    if (!sections_) return line;
    for (const auto& section : *sections_) {
        if (!section) continue;
        line += " [" + section->title + ":";
        for (const auto& wrapper : section->wrappers)
            line += " " + std::to_string(wrapper ? wrapper->guidedLearningID().value_or(0) : 0);
        line += "]";
    }
    return line;
}

}  // namespace zova
