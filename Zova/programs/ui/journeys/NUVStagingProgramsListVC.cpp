/*
 * Shows the staging programs of one scope, staged or published, narrowed by a search text, and
 * opens the levels of a tapped one. A single fetch at load fills allPrograms, the full set;
 * filterPrograms derives programs, the visible rows, from it. The fetch, a scope change and a
 * search change all go through that method, so the rows follow from the same three inputs each
 * time. Row filling and selection index into programs, never into allPrograms.
 */
#include "Zova/programs/ui/journeys/NUVStagingProgramsListVC.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/LoadingBackgroundView.hpp"
#include "Zova/kit/SegmentedControlHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/ProgramsListCell.hpp"
#include "Zova/programs/ui/journeys/StagingListLoading.hpp"
#include "Zova/programs/ui/journeys/StagingProgramLevelsListViewController.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"

namespace zova {

namespace {

std::string titleOf(const NUVLearnerProgram& program) {
    // A program without a title, or with no text in it, yields an empty string, so a search drops
    // it from the list.
    auto title = program.programTitle();
    return title ? title->textValue().value_or("") : "";
}

}  // namespace

NUVStagingProgramsListVC::NUVStagingProgramsListVC() : platform::ListViewController(platform::ListView::Style::Plain) {
    auto& texts = NUVLocalization::sharedLocalizer();
    // The order of the titles matters: filterPrograms turns the selected segment's index straight
    // into a scope, and viewDidLoad pairs index 0 with the staged one.
    segmentedControl = std::make_shared<platform::SegmentPicker>(
        std::vector<std::string>{texts.localizedValueForKey(StagedTitleKey), texts.localizedValueForKey(PublishedTitleKey)});
    // Made with its titles, the control starts at the size they need.
    const auto fitted = segmentedControl->intrinsicContentSize();
    segmentedControl->setFrame({0, 0, fitted.width, fitted.height});
    searchController = std::make_shared<platform::SearchController>();
    loadingView = LoadingBackgroundView::make();
}

void NUVStagingProgramsListVC::setIsLoading(bool loading) {
    isLoading_ = loading;
    updateLoadingState();
}

void NUVStagingProgramsListVC::updateLoadingState() {
    applyStagingLoadingState(isLoading_, *listView(), loadingView, searchController);
}

void NUVStagingProgramsListVC::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto table = listView();
    table->setTableFooterView(std::make_shared<platform::View>());
    table->setRowHeight(platform::ListView::AutomaticDimension);
    table->setEstimatedRowHeight(EstimatedRowHeight);
    navigationItem()->setTitleView(segmentedControl);
    table->setIsAccessibilityElement(true);
    table->registerCell<ProgramsListCell>(CellIdentifier);

    SegmentedControlHelpers::adjustWidthForSegmentTitlesWithMinWidth(*segmentedControl, segmentedControl->frame().width(),
                                                                      view()->bounds().width());
    // Selected before the target is attached, so this first choice does not run scopeChanged; the
    // fetch's completion does the first filtering.
    segmentedControl->setSelectedSegmentIndex(0);
    // The screen owns the control, so a strong capture in the control's action would keep both
    // alive. shared_from_this needs an owning shared_ptr to exist already, which is why this
    // wiring cannot sit in the constructor.
    std::weak_ptr<NUVStagingProgramsListVC> weak = std::static_pointer_cast<NUVStagingProgramsListVC>(shared_from_this());
    segmentedControl->addTarget(shared_from_this(), platform::Action("scopeChanged", [weak](platform::Object*, const platform::Event*) {
                                    if (auto screen = weak.lock()) screen->scopeChanged();
                                }),
                                platform::ControlEvent::ValueChanged);

    navigationItem()->setSearchController(searchController);
    searchController->setObscuresBackgroundDuringPresentation(false);
    searchController->setHidesNavigationBarDuringPresentation(false);
    auto self = std::static_pointer_cast<NUVStagingProgramsListVC>(shared_from_this());
    searchController->setSearchResultsUpdater(std::static_pointer_cast<platform::SearchResultsUpdating>(self));
    if (auto bar = searchController->searchBar()) bar->setDelegate(std::static_pointer_cast<platform::SearchFieldDelegate>(self));
    setDefinesPresentationContext(true);
    navigationItem()->setHidesSearchBarWhenScrolling(false);

    selectedScope = ProgramScope::Staged;
    // Loading goes on before the request, and the completion turns it off from a later main-queue
    // turn, so the two cannot swap.
    setIsLoading(true);
    NUVProgramsNetworkService::fetchListOfProgramsForStagingWithCompletion(
        [weak](const std::optional<Programs>& fetched, const std::optional<platform::Error>&) {
            // The completion hops to the main queue because it changes the list, and looks the
            // screen up only there, since it may have closed in the meantime.
            platform::DispatchQueue::main()->async([weak, fetched] {
                auto screen = weak.lock();
                if (!screen) return;
                // When no list arrives, an empty one takes its place, so the loading state still
                // ends.
                screen->allPrograms = fetched.value_or(Programs{});
                screen->filterPrograms();
                screen->setIsLoading(false);
            });
        });
}

std::string NUVStagingProgramsListVC::searchText() const {
    auto bar = searchController ? searchController->searchBar() : nullptr;
    return bar ? bar->text() : std::string();
}

void NUVStagingProgramsListVC::scopeChanged() { filterPrograms(); }

void NUVStagingProgramsListVC::filterPrograms() {
    // An index that maps to no scope leaves the last scope in force.
    if (auto scope = programScopeFromRawValue(segmentedControl->selectedSegmentIndex())) selectedScope = *scope;
    const bool published = selectedScope == ProgramScope::Published;
    // Rows are rebuilt from allPrograms rather than narrowed further, so deleting a letter from
    // the search brings programs back. Null entries are dropped here, which lets the title search,
    // cellForRow and didSelectRow dereference without a check.
    programs.clear();
    for (const auto& program : allPrograms)
        if (program && program->isPublished() == published) programs.push_back(program);
    // This reload serves the case without a search, which returns just below; a search shortens
    // the rows again and needs its own reload.
    listView()->reloadData();
    const std::string search = searchText();
    if (search.empty()) return;
    const std::string wanted = platform::Text::lowercased(search);
    // Both sides are lowercased and the text may sit anywhere in the title, so "yoga" keeps
    // "Morning Yoga".
    std::erase_if(programs, [&](const auto& program) {
        return platform::Text::lowercased(titleOf(*program)).find(wanted) == std::string::npos;
    });
    listView()->reloadData();
}

void NUVStagingProgramsListVC::updateSearchResults(platform::SearchController&) { filterPrograms(); }

void NUVStagingProgramsListVC::searchBarSearchButtonClicked(platform::SearchField&) {
    // The rows were already filtered as the text changed, so the search button only announces the
    // change to assistive tools, pointing them at the list.
    platform::Accessibility::shared().post(platform::Accessibility::PostKind::ScreenChanged, listView());
}

std::shared_ptr<platform::ListCell> NUVStagingProgramsListVC::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellIdentifier, path);
    if (!cell) cell = std::make_shared<ProgramsListCell>();
    if (path.row < programs.size()) {
        auto label = cell->textLabel();
        label->setText(titleOf(*programs[path.row]));
        label->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    }
    cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void NUVStagingProgramsListVC::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (path.row >= programs.size()) return;
    selectedProgram = programs[path.row];
    auto levels = std::make_shared<StagingProgramLevelsListViewController>();
    auto id = selectedProgram->programID();
    // With a missing or non-integer ID the levels screen is still pushed with its title, but
    // nothing is loaded into it from here.
    if (auto programID = id ? id->integerValue() : std::nullopt) {
        levels->ulmarProgramID = *programID;
        levels->loadProgram(*programID);
    }
    levels->setTitle(titleOf(*selectedProgram));
    if (auto stack = navigationController()) stack->pushViewController(levels, true);
}

std::string NUVStagingProgramsListVC::describeLine() const {
    std::string line = ListViewController::describeLine();
    line += selectedScope == ProgramScope::Published ? " scope=published" : " scope=staged";
    if (isLoading_) line += " loading";
    // Visible rows come before the total, so three matches among twelve programs read "rows=3/12".
    line += " rows=" + std::to_string(programs.size()) + "/" + std::to_string(allPrograms.size());
    return line;
}

}  // namespace zova
