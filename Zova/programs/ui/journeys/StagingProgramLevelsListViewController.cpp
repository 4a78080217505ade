/*
 * Loads one program, flattens its levels into a single list of sublevels and lets the user search
 * and open them. The load runs in two steps: the network service fetches the program, then the
 * persistence service looks it up and the main context reads the record again. Both answers hop to
 * the main queue and hold the screen weakly, so a closed screen ignores them. Rows, counts and
 * taps all go through shownSubLevels, which picks the full or the filtered list, so an index means
 * the same sublevel in each of them.
 */
#include "Zova/programs/ui/journeys/StagingProgramLevelsListViewController.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/LoadingBackgroundView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/journeys/ProgramStagingLevelListCell.hpp"
#include "Zova/programs/ui/journeys/StagingListLoading.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// By position (unset as 0), then by the back end's id, so equal positions list the same way on every run.
template <class Record, class Id>
void sortByPosition(std::vector<std::shared_ptr<Record>>& records, Id id) {
    // The id breaks ties, as std::ranges::sort does not keep the order of equal elements. Position
    // and id pairs (unset, 9), (2, 4), (0, 3) come out with the ids 3, 9, 4.
    std::ranges::sort(records, [&](const auto& a, const auto& b) {
        auto pa = a->displayPosition().value_or(0), pb = b->displayPosition().value_or(0);
        if (pa != pb) return pa < pb;
        return id(*a) < id(*b);
    });
}

}  // namespace

StagingProgramLevelsListViewController::StagingProgramLevelsListViewController()
    : platform::ListViewController(platform::ListView::Style::Plain) {
    searchController = std::make_shared<platform::SearchController>();
    loadingView = LoadingBackgroundView::make();
}

void StagingProgramLevelsListViewController::setIsLoading(bool loading) {
    isLoading_ = loading;
    updateLoadingState();
}

void StagingProgramLevelsListViewController::updateLoadingState() {
    // Dereferences the list without a test, so the list view must exist by the time the loading
    // state is set.
    applyStagingLoadingState(isLoading_, *listView(), loadingView, searchController);
}

void StagingProgramLevelsListViewController::viewDidLoad() {
    ListViewController::viewDidLoad();
    auto table = listView();
    table->setTableFooterView(std::make_shared<platform::View>());
    navigationItem()->setSearchController(searchController);
    searchController->setObscuresBackgroundDuringPresentation(false);
    // shared_from_this works only once a shared_ptr owns the screen, which is why the updater is
    // connected here and not in the constructor.
    auto self = std::static_pointer_cast<StagingProgramLevelsListViewController>(shared_from_this());
    searchController->setSearchResultsUpdater(std::static_pointer_cast<platform::SearchResultsUpdating>(self));
    table->setIsAccessibilityElement(true);
    setDefinesPresentationContext(true);
    // cellForRow dequeues by this identifier, so both places must use the same constant.
    table->registerCell<ProgramStagingLevelListCell>(CellIdentifier);
}

void StagingProgramLevelsListViewController::loadProgram(std::int64_t programID) {
    setIsLoading(true);
    // A weak pointer lets the screen be released while the request is still running; a strong one
    // would keep it alive until the answer came.
    std::weak_ptr<StagingProgramLevelsListViewController> weak = std::static_pointer_cast<StagingProgramLevelsListViewController>(shared_from_this());
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(programID, -1, [weak, programID](const std::optional<platform::Error>& error) {
        // Reduced to a bool here, so the error object itself is not carried over to the main
        // queue.
        const bool failed = error.has_value();
        platform::DispatchQueue::main()->async([weak, failed, programID] {
            if (auto screen = weak.lock()) screen->programLoadFinished(failed, programID);
        });
    });
}

void StagingProgramLevelsListViewController::programLoadFinished(bool failed, std::int64_t programID) {
    if (failed) {
        // The loading look ends on this path too, or the search field would stay disabled after a
        // failed load.
        setIsLoading(false);
        return;
    }
    std::weak_ptr<StagingProgramLevelsListViewController> weak = std::static_pointer_cast<StagingProgramLevelsListViewController>(shared_from_this());
    // A successful fetch delivers no program here, just the absence of an error, so the record is
    // looked up by the same id.
    NUVProgramPersistenceService::fetchProgramByUlmarProgramID(programID, [weak](const std::shared_ptr<NUVProgram>& found) {
        // The record belongs to the background context: only its identity crosses to the main thread.
        std::optional<platform::ObjectID> id;
        if (found) id = found->objectID();
        platform::DispatchQueue::main()->async([weak, id] {
            auto screen = weak.lock();
            if (!screen) return;
            // Comes before the tests for a missing record, so that the loading state ends whether
            // or not the program was found.
            screen->setIsLoading(false);
            if (!id) return;
            auto main = NUVProgramPersistenceService::store().mainObjectContext();
            // existingObjectWithID is asked on the main context, and the cast yields null for a
            // record of another class; either way the previous program and rows stay as they are.
            auto record = main ? std::dynamic_pointer_cast<NUVProgram>(main->existingObjectWithID(*id)) : nullptr;
            if (!record) return;
            screen->program = std::move(record);
            // Rows read allSubLevels, so it has to be rebuilt from the new program before the
            // table reloads.
            screen->rebuildSubLevels();
            screen->listView()->reloadData();
        });
    });
}

void StagingProgramLevelsListViewController::rebuildSubLevels() {
    // Cleared before the test, so a missing program leaves an empty list and not the rows of an
    // earlier one.
    allSubLevels.clear();
    if (!program) return;
    auto levels = program->levels().objects();
    sortByPosition(levels, [](const NUVProgramLevel& level) { return level.ulmarLevelID().value_or(0); });
    // Sublevels are sorted within their own level and then appended, so positions are not compared
    // across levels. Level A with positions 1, 2 followed by level B with position 1 lists as A1,
    // A2, B1.
    for (const auto& level : levels) {
        auto sublevels = level->subLevels().objects();
        sortByPosition(sublevels, [](const NUVProgramSublevel& sublevel) { return sublevel.ulmarSublevelID().value_or(0); });
        allSubLevels.insert(allSubLevels.end(), sublevels.begin(), sublevels.end());
    }
}

bool StagingProgramLevelsListViewController::isFiltering() const {
    // An open search field without text does not count as filtering, so the full list stays
    // visible until something is typed.
    if (!searchController || !searchController->isActive()) return false;
    auto bar = searchController->searchBar();
    return bar && !bar->text().empty();
}

void StagingProgramLevelsListViewController::updateSearchResults(platform::SearchController& controller) {
    auto bar = controller.searchBar();
    const std::string wanted = platform::Text::lowercased(bar ? bar->text() : std::string());
    filteredSubLevels.clear();
    for (const auto& sublevel : allSubLevels) {
        auto title = sublevel->title();
        // Lowercasing both sides makes the match ignore case and find text anywhere in the title:
        // "flow" finds "Morning Flow". A sublevel without a title does not match, even for empty
        // text.
        if (title && platform::Text::lowercased(*title).find(wanted) != std::string::npos) filteredSubLevels.push_back(sublevel);
    }
    listView()->reloadData();
}

std::string StagingProgramLevelsListViewController::rowText(const NUVProgramSublevel& sublevel) {
    auto level = sublevel.level();
    auto levelTitle = level ? level->userLevelTitle() : std::nullopt;
    std::string format = NUVLocalization::sharedLocalizer().localizedValueForKey(RowFormat);
    // Missing titles become empty strings, so the format receives its two arguments in any case.
    return platform::TextTemplate::fill(format, {sublevel.title().value_or(""), levelTitle.value_or("")});
}

std::shared_ptr<platform::ListCell> StagingProgramLevelsListViewController::cellForRow(platform::ListView& list,
                                                                                     const platform::IndexPath& path) {
    auto cell = list.dequeueReusableCell(CellIdentifier, path);
    if (!cell) cell = std::make_shared<ProgramStagingLevelListCell>();
    const auto& shown = shownSubLevels();
    auto label = cell->textLabel();
    // A row past the end gets empty text, which also removes what a reused cell showed before.
    label->setText(path.row < shown.size() ? rowText(*shown[path.row]) : std::string());
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(0);
    cell->setAccessoryType(platform::ListCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void StagingProgramLevelsListViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    const auto& shown = shownSubLevels();
    if (path.row >= shown.size()) return;
    // The hook may return null, in which case the tap does nothing.
    auto preview = NUVProgramScreens::makeStagingPreview({program, shown[path.row]});
    if (!preview) return;
    if (auto stack = navigationController()) stack->pushViewController(preview, true);
}

std::string StagingProgramLevelsListViewController::describeLine() const {
    std::string line = ListViewController::describeLine();
    if (ulmarProgramID) line += " program=" + std::to_string(*ulmarProgramID);
    if (isLoading_) line += " loading";
    if (isFiltering()) line += " filtering";
    return line + " rows=" + std::to_string(shownSubLevels().size());
}

}  // namespace zova
