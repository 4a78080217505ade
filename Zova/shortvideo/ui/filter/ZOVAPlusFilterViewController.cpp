/*
 * Shows the sort and filter options as a two-column grid and keeps the chosen ones as a list of
 * their shown texts, selectedFilterValuesArray. That list is the truth: cells are set from it as
 * they appear, and the grid's selection is made to follow it. Taps and restored choices both pass
 * through didSelectOption and didDeselectOption, which change the list, dim or light the rest of
 * the group and end in report, which tells the delegate and refreshes the Reset button and the
 * title. The lines of business must be set before the view loads, since viewDidLoad appends them
 * to the filter options.
 */
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewController.hpp"

#include <algorithm>
#include <atomic>
#include <set>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/LayoutEnvironment.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterCell.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewControllerDelegate.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"

namespace zova {

namespace {

using platform::IndexPath;
using platform::LayoutDimension;

constexpr const char* SortHeaderKey = "VST.ZOVAPLUS.SORTBY.HEADER";
constexpr const char* FilterHeaderKey = "VST.ZOVAPLUS.FILTERBY.HEADER";
// Filled with the number of choices; filterTitle cuts the text at its first "(" when the count is
// not to be shown.
constexpr const char* CountTitleKey = "VST.ZOVAPLUS.FILTER.COUNT.TITLE";
constexpr const char* DoneKey = "VST.DONE.TITLE";
constexpr const char* ResetKey = "VST.ZOVAPLUS.RESET.TITLE";
// What a section's rows take when their measuring cell cannot be made (release builds only).
constexpr double FallbackItemHeight = 44;
constexpr double MeasuringWidthReduction = 50;
constexpr double ItemSpacing = 12;
constexpr double RowSpacing = 10;
constexpr double SideInset = 20;
constexpr double TopContentInset = 10;

// A packaging fault of the app's layouts: the end in a dev build; in release one log line and the
// caller goes on with an empty view or an estimate.
void filterSheetProgrammingError(const char* message) {
#ifndef NDEBUG
    platform::detail::fatal(message);
#else
    // One flag for both faults: exchange returns the old value, so the first caller alone writes,
    // even if several arrive together.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true)) NUVConsole::write(NUVConsole::Level::Error, message);
#endif
}

// Returns a copy without white space at either end; text of nothing but white space gives an empty
// string. For " Filter " first is 1 and last is 6, so six characters are kept.
std::string trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(space);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

ZOVAPlusFilterViewController::ZOVAPlusFilterViewController() : ZOVAPlusFilterViewController(std::make_shared<platform::GridLayout>()) {}

// The option texts are looked up once, here, and serve as identity from then on. The statuses must
// come first in filterFields: groupSiblings treats the leading rows as the group in which one
// choice excludes the others.
ZOVAPlusFilterViewController::ZOVAPlusFilterViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)),
      sortFields{optionText(MostViewedKey), optionText(MostLikedKey)},
      filterFields{optionText(NewKey), optionText(ViewedKey), optionText(LikedKey)} {
    // Chosen options are selected items; appearing again must not drop them.
    setClearsSelectionOnViewWillAppear(false);
}

ZOVAPlusFilterViewController::~ZOVAPlusFilterViewController() = default;

// The text as shown, which is also what the list of choices holds. Whoever hands in earlier
// choices must make them with this function, or isChosen will not find them.
std::string ZOVAPlusFilterViewController::optionText(const std::string& key) {
    return platform::TextTemplate::fill(NUVLocalization::sharedLocalizer().localizedValueForKey(key), {});
}

// ---- Building ----------------------------------------------------------------------------------

void ZOVAPlusFilterViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    // The Reset button does not exist yet, so filterTitle goes by the list of choices here.
    navigationItem()->setTitle(filterTitle());
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
    // Before the grid is set up, because installing the layout already asks for rows and cells.
    // Topics without a title get no row.
    for (const auto& topic : sortedLinesOfBusiness)
        if (topic && topic->title()) filterFields.push_back(*topic->title());
    configureCollectionView();
}

void ZOVAPlusFilterViewController::configureCollectionView() {
    // This controller's view is its grid: it takes the sheet's layout instead of being replaced.
    auto grid = gridView();
    grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    grid->setContentInset({TopContentInset, 0, 0, 0});
    grid->setBackgroundColor(platform::SystemColor::systemGray6());
    grid->registerCellResource(ZOVAPlusFilterCell::ReuseIdentifier, ZOVAPlusFilterCell::LayoutName);
    grid->registerSupplementaryResource(HeaderKind, TitleHeaderIdentifier, TitleSupplementaryView::LayoutName);
    // Needs the controller to be held by a shared pointer, so this cannot run from the
    // constructor.
    auto self = std::static_pointer_cast<ZOVAPlusFilterViewController>(shared_from_this());
    grid->setDataSource(self);
    grid->setDelegate(self);
    // Installed after the registrations: its first pass dequeues at once.
    grid->setCollectionViewLayout(makeLayout());

    // The sheet holds the Reset button; an action that captured the sheet strongly would keep both
    // alive.
    std::weak_ptr<ZOVAPlusFilterViewController> weak = self;
    auto& localizer = NUVLocalization::sharedLocalizer();
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
        localizer.localizedValueForKey(DoneKey), platform::BarButtonItem::Style::Done, self,
        platform::Action("doneFiltering", [weak](platform::Object*, const platform::Event*) {
            if (auto sheet = weak.lock()) sheet->doneFiltering();
        })));
    resetBarButton = std::make_shared<platform::BarButtonItem>(
        localizer.localizedValueForKey(ResetKey), platform::BarButtonItem::Style::Plain, self,
        platform::Action("resetFilter", [weak](platform::Object*, const platform::Event*) {
            if (auto sheet = weak.lock()) sheet->resetFilter();
        }));
    // Earlier choices make Reset usable from the start. It is set here as well as in
    // refreshResetAndTitle, which may have run during the first layout pass, before there was a
    // button.
    resetBarButton->setEnabled(!selectedFilterValuesArray.empty());
    navigationItem()->setLeftBarButtonItem(resetBarButton);

    if (auto navigation = navigationController()) {
        platform::NavigationBarAppearance look;
        look.configureWithDefaultBackground();
        // The same look at the scroll edge as elsewhere, so the bar does not change as the options
        // scroll under it.
        navigation->navigationBar()->setStandardAppearance(look);
        navigation->navigationBar()->setScrollEdgeAppearance(look);
    }
}

std::shared_ptr<platform::CompositionalLayout> ZOVAPlusFilterViewController::makeLayout() {
    // The grid keeps the layout and the controller keeps the grid; a strong capture would close
    // the circle. Once the sheet is gone the provider answers with no section.
    std::weak_ptr<ZOVAPlusFilterViewController> weak = std::static_pointer_cast<ZOVAPlusFilterViewController>(shared_from_this());
    return std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t index, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
            auto sheet = weak.lock();
            if (!sheet) return std::nullopt;
            return sheet->sectionLayout(index, environment);
        });
}

// Measures the section's options and builds rows of two equal tiles under a header. It runs again
// after the layout is invalidated, which is how a new text size reaches the heights.
std::optional<platform::LayoutSection> ZOVAPlusFilterViewController::sectionLayout(std::size_t index,
                                                                                  const platform::LayoutEnvironment& environment) {
    if (index > FilterSection) return std::nullopt;
    const double gridWidth = isViewLoaded() ? gridView()->bounds().width() : environment.containerSize.width;
    // A 375-point grid gives 187.5 - 50 = 137.5. That is narrower than the tile will be after the
    // side insets and the gap, so a text wraps here at least as early as on screen and its tile is
    // high enough. Grids under 100 points wide are held at 0.
    const double measuringWidth = std::max(0.0, gridWidth / 2 - MeasuringWidthReduction);
    // Every tile of the section as high as its tallest text, each measured in a fresh cell so it
    // takes the text size of the moment.
    double itemHeight = 0;
    for (const auto& text : fieldsOfSection(index)) {
        auto cell = ZOVAPlusFilterCell::loadFromLayout(shared_from_this());
        if (!cell) {
            // Ends a dev build; in release the option counts as 44 points and the others are still
            // measured.
            filterSheetProgrammingError(MeasuringFailure);
            itemHeight = std::max(itemHeight, FallbackItemHeight);
            continue;
        }
        cell->zovaPlusFilterTitle()->setText(text);
        // The width is set and laid out first, so the title wraps at the measuring width before
        // its height is asked for.
        cell->setFrame({0, 0, measuringWidth, 0});
        cell->layoutIfNeeded();
        // Priority 1000 holds the width, 50 lets the height grow from the target of 0 to what the
        // text needs.
        itemHeight = std::max(itemHeight, cell->systemLayoutSizeFitting({measuringWidth, 0}, 1000, 50).height);
    }

    auto item = platform::LayoutItem::withSize({LayoutDimension::fractionalWidth(0.5), LayoutDimension::absolute(itemHeight)});
    // An odd number of options leaves the last row with one tile: seven options take four rows.
    auto group = platform::LayoutGroup::horizontal({LayoutDimension::fractionalWidth(1.0), LayoutDimension::absolute(itemHeight)}, item, 2);
    group.interItemSpacing = ItemSpacing;
    platform::LayoutSection section(group);
    section.interGroupSpacing = RowSpacing;
    section.contentInsets = {0, SideInset, 0, SideInset};
    // The height is an estimate that gives way to the header's own, so a title in a large text
    // size gets its room.
    section.boundarySupplementaryItems.push_back({{LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(1)},
                                                  HeaderKind,
                                                  platform::BoundarySupplementaryItem::Alignment::Top,
                                                  {},
                                                  1});
    return section;
}

// Sets up the section's title. The grid gets a view in every case: the wrong kind of view is
// passed on as it is, and null is replaced by an empty one.
std::shared_ptr<platform::ReusableView> ZOVAPlusFilterViewController::configureHeader(platform::GridView& grid, const std::string& kind,
                                                                                     const IndexPath& path) {
    auto dequeued = grid.dequeueReusableSupplementaryView(kind, TitleHeaderIdentifier, path);
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(dequeued);
    if (!header) {
        filterSheetProgrammingError(HeaderFailure);
        return dequeued ? dequeued : std::make_shared<platform::ReusableView>();
    }
    header->titleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Bold, true,
                                                                ViewHelpers::contentSizeCategory(grid)));
    // The title view is shared with Discover and brings a button that has no use on this sheet.
    header->seeAllButton()->setHidden(true);
    header->setBackgroundColor(platform::Color::clear());
    header->titleLabel()->setText(optionText(path.section == SortSection ? SortHeaderKey : FilterHeaderKey));
    return header;
}

// Brings a cell, new or reused, in line with the list of choices. A chosen option is also selected
// in the grid, so that the next tap on it counts as letting go.
std::shared_ptr<platform::GridCell> ZOVAPlusFilterViewController::configureOptionCell(platform::GridView& grid, const IndexPath& path) {
    auto dequeued = grid.dequeueReusableCell(ZOVAPlusFilterCell::ReuseIdentifier, path);
    auto cell = std::dynamic_pointer_cast<ZOVAPlusFilterCell>(dequeued);
    const auto text = optionAt(path);
    if (!cell || !text) return dequeued;
    cell->zovaPlusFilterTitle()->setText(*text);
    const bool chosen = isChosen(*text);
    if (chosen) {
        // No scrolling here: cells are configured as they appear, and each would pull the sheet
        // to itself.
        grid.selectItem(path, true, platform::ScrollPosition::None);
        // Does the work of a tap for a restored choice: it allows several selections, lets go of
        // excluded options and reports. The option is already in the list, so it is not added
        // twice.
        didSelectOption(grid, path);
    }
    // Set for unchosen options too, since a reused cell may still carry the border of its last
    // option.
    cell->setIsFilterSelected(chosen);

    const auto siblings = groupSiblings(path);
    bool anotherChosen = false;
    for (const auto& sibling : siblings)
        if (auto other = optionAt(sibling); other && isChosen(*other)) anotherChosen = true;
    // Written in both directions for the same reason. An option that appears after its sibling was
    // chosen dims itself here.
    cell->showDisabled(anotherChosen);
    // The other direction: siblings that were on screen before this chosen option appeared are
    // dimmed now.
    if (chosen)
        for (const auto& sibling : siblings)
            if (auto other = shownCell(grid, sibling)) other->showDisabled(true);
    return cell;
}

// ---- Choosing ----------------------------------------------------------------------------------

void ZOVAPlusFilterViewController::didSelectOption(platform::GridView& grid, const IndexPath& path) {
    // Chooses an option and shuts out the rest of its group. Lines of business have no siblings,
    // so several of them can be chosen together.
    const auto text = optionAt(path);
    if (!text) return;
    // Null while the option is off screen; the list still changes and the cell catches up when it
    // is configured.
    auto cell = shownCell(grid, path);
    if (cell && cell->isFilterDisabled()) {
        // Let go again, so that a tap once the option is enabled chooses it.
        grid.deselectItem(path, false);
        return;
    }
    if (cell) {
        cell->setIsFilterSelected(true);
        cell->showDisabled(false);
    }
    // A later tap on a chosen option withdraws it instead of choosing it again.
    grid.setAllowsMultipleSelection(true);
    // Guards against a second copy, as restored choices come through here while already in the
    // list.
    if (!isChosen(*text)) selectedFilterValuesArray.push_back(*text);
    for (const auto& sibling : groupSiblings(path)) {
        if (auto other = shownCell(grid, sibling)) other->showDisabled(true);
        const auto otherText = optionAt(sibling);
        // The other sort option is let go whether chosen or not; a status only when chosen.
        if (path.section == SortSection || (otherText && isChosen(*otherText))) {
            grid.deselectItem(sibling, true);
            // Erases the sibling from the list and reports, so one choice can reach the delegate
            // more than once. Choosing the first sort option dims the second, then letting the
            // second go lights the tiles of its siblings, that is the first; the result is one
            // bright and one dim.
            didDeselectOption(grid, sibling);
        }
    }
    report();
}

// Withdraws an option and opens its group again. With one status chosen, tapping it clears its
// border, lights the other statuses, empties the list and leaves Reset disabled and the title
// without a count.
void ZOVAPlusFilterViewController::didDeselectOption(platform::GridView& grid, const IndexPath& path) {
    const auto text = optionAt(path);
    if (!text) return;
    if (auto cell = shownCell(grid, path)) cell->setIsFilterSelected(false);
    const auto siblings = groupSiblings(path);
    // Sort options are lit without asking whether this one was chosen, because didSelectOption
    // lets the sibling go in either case and relies on this to keep the chosen tile bright.
    if (path.section == SortSection) {
        for (const auto& sibling : siblings)
            if (auto other = shownCell(grid, sibling)) other->showDisabled(false);
    } else if (!siblings.empty() && isChosen(*text)) {
        for (const auto& sibling : siblings)
            if (auto other = shownCell(grid, sibling); other && !other->isFilterSelected()) other->showDisabled(false);
    }
    // After the status branch, which must still find the option in the list to know that it was
    // the one holding the group shut.
    std::erase(selectedFilterValuesArray, *text);
    report();
}

// The title with the count while Reset is enabled, else without it. A filled text "X (0)" is cut
// to "X " and trimmed to "X"; a text without "(" is kept whole.
std::string ZOVAPlusFilterViewController::filterTitle() const {
    const auto counted = platform::TextTemplate::fill(NUVLocalization::sharedLocalizer().localizedValueForKey(CountTitleKey),
                                                      {std::to_string(selectedFilterValuesArray.size())});
    // The button, once made, decides over the list, so its state must be brought up to date before
    // the title is asked for.
    const bool showsCount = resetBarButton ? resetBarButton->isEnabled() : !selectedFilterValuesArray.empty();
    if (showsCount) return counted;
    return trimmed(std::string_view(counted).substr(0, counted.find('(')));
}

// Order matters: the button goes first, so that the title drops its count, and the list is emptied
// before the tiles are let go, so that the reports on the way carry no old choices.
void ZOVAPlusFilterViewController::resetFilter() {
    if (resetBarButton) resetBarButton->setEnabled(false);
    selectedFilterValuesArray.clear();
    if (delegateZOVAPlusFilter) delegateZOVAPlusFilter->applyFilterValues(selectedFilterValuesArray);
    deselectAllOptions();
    if (isViewLoaded()) {
        auto grid = gridView();
        // With the list already empty, didDeselectOption finds no status chosen and leaves its
        // siblings dim. This lights them; the sort options were lit on letting go.
        for (std::size_t row = 0; row < filterFields.size(); ++row)
            if (auto cell = shownCell(*grid, IndexPath::forItem(row, FilterSection)); cell && !cell->isFilterSelected()) cell->showDisabled(false);
    }
    navigationItem()->setTitle(filterTitle());
}

// Lets go of what the grid has selected, not of what the list holds. Each option passes through
// didDeselectOption, so the delegate hears a report for each.
void ZOVAPlusFilterViewController::deselectAllOptions() {
    if (!isViewLoaded()) return;
    auto grid = gridView();
    for (const auto& path : grid->indexPathsForSelectedItems()) {
        grid->deselectItem(path, true);
        didDeselectOption(*grid, path);
    }
}

// Nothing to hand over: the delegate has heard each change as it was made.
void ZOVAPlusFilterViewController::doneFiltering() { dismiss(true); }

// Passes on the choices twice over: as texts, and as lines of business by id. For a sort, a status
// and "Home & Garden" with id 302, the second call carries the single pair 302 and "Home &
// Garden".
void ZOVAPlusFilterViewController::report() {
    if (delegateZOVAPlusFilter) {
        delegateZOVAPlusFilter->applyFilterValues(selectedFilterValuesArray);
        std::set<std::string> chosen(selectedFilterValuesArray.begin(), selectedFilterValuesArray.end());
        // A line of business titled like a sort option is not taken as chosen because of the sort.
        for (const auto& sort : sortFields) chosen.erase(sort);
        std::map<std::int64_t, std::string> linesOfBusiness;
        for (const auto& topic : sortedLinesOfBusiness) {
            // Topics without a title or an id are left out, as is a null entry; status texts match
            // no topic unless a title equals them.
            if (!topic || !topic->title() || !topic->boostTopicID() || !chosen.contains(*topic->title())) continue;
            linesOfBusiness[*topic->boostTopicID()] = *topic->title();
        }
        // Called with an empty map too, so that withdrawing the last line of business reaches the
        // delegate.
        delegateZOVAPlusFilter->applyLinesOfBusiness(linesOfBusiness);
    }
    // Outside the check for a delegate: the bar follows the choices even when nobody listens.
    refreshResetAndTitle();
}

void ZOVAPlusFilterViewController::refreshResetAndTitle() {
    // Before the title, which reads the button's state. There is no button yet when the first
    // layout pass reports.
    if (resetBarButton) resetBarButton->setEnabled(!selectedFilterValuesArray.empty());
    navigationItem()->setTitle(filterTitle());
}

// ---- Controller and data source ----------------------------------------------------------------

void ZOVAPlusFilterViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    // The option heights are measured again at the new text size.
    if (isViewLoaded()) gridView()->collectionViewLayout()->invalidateLayout();
}

std::size_t ZOVAPlusFilterViewController::numberOfItems(platform::GridView&, std::size_t section) {
    // Sections past the last are empty; fieldsOfSection itself would answer with the filter
    // options.
    return section <= FilterSection ? fieldsOfSection(section).size() : 0;
}

std::shared_ptr<platform::GridCell> ZOVAPlusFilterViewController::cellForItem(platform::GridView& grid, const IndexPath& path) {
    return configureOptionCell(grid, path);
}

std::shared_ptr<platform::ReusableView> ZOVAPlusFilterViewController::viewForSupplementaryElement(platform::GridView& grid,
                                                                                                 const std::string& kind,
                                                                                                 const IndexPath& path) {
    return configureHeader(grid, kind, path);
}

// Taps take the same way as restored choices, so both follow the same group rules.
void ZOVAPlusFilterViewController::didSelectItem(platform::GridView& grid, const IndexPath& path) { didSelectOption(grid, path); }

void ZOVAPlusFilterViewController::didDeselectItem(platform::GridView& grid, const IndexPath& path) { didDeselectOption(grid, path); }

// The title followed by the choices in the order they were made, each in brackets, as in "[New]
// [Grocery]".
std::string ZOVAPlusFilterViewController::describeLine() const {
    std::string line = "filter sheet: " + filterTitle();
    for (const auto& text : selectedFilterValuesArray) line += " [" + text + "]";
    return line;
}

// ---- Helpers -----------------------------------------------------------------------------------

const std::vector<std::string>& ZOVAPlusFilterViewController::fieldsOfSection(std::size_t section) const {
    // Anything but the sort section gives the filter options, so callers check the section's range
    // first.
    return section == SortSection ? sortFields : filterFields;
}

// Null for a section or row out of range, which the callers take as nothing to do.
std::optional<std::string> ZOVAPlusFilterViewController::optionAt(const IndexPath& path) const {
    if (path.section > FilterSection) return std::nullopt;
    const auto& fields = fieldsOfSection(path.section);
    if (path.item() >= fields.size()) return std::nullopt;
    return fields[path.item()];
}

// Compares whole texts exactly, so two options with the same text count as chosen together.
bool ZOVAPlusFilterViewController::isChosen(const std::string& text) const {
    return std::find(selectedFilterValuesArray.begin(), selectedFilterValuesArray.end(), text) != selectedFilterValuesArray.end();
}

// The options that exclude the one at the path: the other sort option, or the other statuses. For
// sort row 0 that is row 1. Lines of business lie past StatusOptionCount and get an empty list, as
// do paths out of range.
std::vector<IndexPath> ZOVAPlusFilterViewController::groupSiblings(const IndexPath& path) const {
    const std::size_t rows = path.section == SortSection ? sortFields.size() : StatusOptionCount;
    if (path.section > FilterSection || path.item() >= rows) return {};
    std::vector<IndexPath> siblings;
    for (std::size_t row = 0; row < rows; ++row)
        if (row != path.item()) siblings.push_back(IndexPath::forItem(row, path.section));
    return siblings;
}

// The option's cell if the grid has it now, else null; callers must expect null for options
// scrolled away.
std::shared_ptr<ZOVAPlusFilterCell> ZOVAPlusFilterViewController::shownCell(platform::GridView& grid, const IndexPath& path) const {
    return std::dynamic_pointer_cast<ZOVAPlusFilterCell>(grid.cellForItem(path));
}

}  // namespace zova
