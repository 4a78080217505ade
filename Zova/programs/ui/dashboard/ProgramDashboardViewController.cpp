/*
 * Runs a program's dashboard as a sectioned grid. Loading the view registers the cells and then
 * installs the layout; each appearance asks for a server refresh or loads the program by its
 * identifiers. reloadSections turns the program into a section list, a task list and compliance
 * periods, and the data source, supplementary views and selection all index into those lists. A
 * section number therefore means nothing without the current section list. Taps and footer buttons
 * lead to task, sublevel and history screens on the navigation stack, or to an overview sheet.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardViewController.hpp"

#include <utility>

#include "Platform/store/ManagedObject.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewController.hpp"
#include "Zova/programs/ui/dashboard/ProgramProgressJourneyCell.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"

namespace zova {

namespace {

std::string olderDashboardText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Short names for describeLine; the question mark covers a value outside the enumerators.
const char* olderDashboardSectionName(ProgramDashboardViewController::SectionKind kind) {
    switch (kind) {
        case ProgramDashboardViewController::SectionKind::programOverview: return "overview";
        case ProgramDashboardViewController::SectionKind::programProgressJourney: return "journey";
        case ProgramDashboardViewController::SectionKind::complianceActivities: return "compliance";
        case ProgramDashboardViewController::SectionKind::programTasks: return "tasks";
    }
    return "?";
}

}  // namespace

// The bound is written out here and the cast itself checks nothing, so a kind added with raw value
// 4 would give none until the bound is raised.
std::optional<ProgramDashboardViewController::SectionKind> ProgramDashboardViewController::sectionKindFromRawValue(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<SectionKind>(raw);
}

// Starts on a plain grid layout, which configureCollectionView replaces once the cells are
// registered.
ProgramDashboardViewController::ProgramDashboardViewController()
    : ProgramDashboardViewController(std::make_shared<platform::GridLayout>()) {}

// The names declared here must match the action names that viewForSupplementaryElement gives its
// footer buttons. The handlers capture this without owning it.
ProgramDashboardViewController::ProgramDashboardViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {
    // The footer buttons send these by name to the screen.
    declareAction("openActiveComplianceTask", [this](platform::Object*, const platform::Event*) { openActiveComplianceTask(); });
    declareAction("showHistory", [this](platform::Object*, const platform::Event*) { showHistory(); });
}

ProgramDashboardViewController::~ProgramDashboardViewController() = default;

// Needs a screen already owned by a shared_ptr: shared_from_this throws otherwise, so this can't
// be called from the constructor. Handlers handed to cells and bar buttons use the weak pointer,
// so they don't keep the screen alive themselves.
std::weak_ptr<ProgramDashboardViewController> ProgramDashboardViewController::weakSelf() {
    return std::static_pointer_cast<ProgramDashboardViewController>(shared_from_this());
}

// The factory makes a new screen on each call, owned by a shared_ptr as weakSelf requires.
void ProgramDashboardViewController::registerScene() {
    NUVStoryboardAdditions::addScreen(SceneName, SceneIdentifier,
                                      [] { return std::make_shared<ProgramDashboardViewController>(); });
}

// ---- Lifecycle ------------------------------------------------------------------------------------

void ProgramDashboardViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    // Registers the cells and installs the layout before the rest of the setup.
    configureCollectionView();
    // Task taps and the compliance button test this pointer, so neither opens a task before the
    // view has loaded.
    activityPresentationController = std::make_shared<ActivityDetailPresentationController>();
    navigationItem()->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);
}

void ProgramDashboardViewController::configureCollectionView() {
    // Each identifier registered here is the one dequeued in cellForItem or
    // viewForSupplementaryElement, so a change must be made on both sides. Supplementary views are
    // registered by kind and identifier together, which lets HeaderKind serve two different
    // headers.
    auto grid = gridView();
    grid->registerCellResource(CircleCellIdentifier, ComplianceActivityCircleItemCell::LayoutName);
    grid->registerCellResource(OlderOverviewCellIdentifier, OlderOverviewCellIdentifier);
    grid->registerCellResource(TaskCellIdentifier, ProgramTaskCell::LayoutName);
    grid->registerCellResource(NoItemCellIdentifier, NoItemCollectionViewCell::LayoutName);
    grid->registerCell<ProgramDashboardOverviewCellV2>(OverviewCellIdentifier);
    grid->registerCell<ProgramProgressJourneyCell>(ProgressCellIdentifier);
    grid->registerCell<ProgramDashboardActionCell>(ActionCellIdentifier);
    grid->registerSupplementaryResource(HeaderKind, ComplianceHeaderIdentifier, ProgramDashboardSupplementaryHeaderView::LayoutName);
    grid->registerSupplementaryResource(HeaderKind, TitleHeaderIdentifier, TitleSupplementaryView::LayoutName);
    grid->registerSupplementaryResource(FooterKind, ComplianceFooterIdentifier, ProgramDashboardSupplementaryFooterView::LayoutName);
    grid->registerSupplementaryResource(RoundedFooterKind, RoundedFooterIdentifier, RoundedSupplementaryFooterView::LayoutName);
    // A plain view is registered under all three kinds because viewForSupplementaryElement falls
    // back to it for sections that have no header or footer of their own.
    for (const char* kind : {HeaderKind, FooterKind, RoundedFooterKind})
        grid->registerSupplementaryView<platform::ReusableView>(kind, EmptyReusableIdentifier);
    // Set last: a program that arrived before the view finds every cell registered at the first pass.
    grid->setCollectionViewLayout(createLayout());
    const auto background = NUVColorAdditions::namedColor(BackgroundColorName);
    grid->setBackgroundColor(background);
    view()->setBackgroundColor(background);
    grid->setContentInset({0, 0, BottomContentInset, 0});
}

void ProgramDashboardViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    // Only a modally presented screen gets the Done button. Its handler locks a weak pointer and
    // does nothing once the screen is gone.
    if (ViewControllerHelpers::isPresentedModally(*this)) {
        auto weak = weakSelf();
        navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
            olderDashboardText(DoneTitleKey), platform::BarButtonItem::Style::Done, shared_from_this(),
            platform::Action("close", [weak](platform::Object*, const platform::Event*) {
                if (auto screen = weak.lock()) screen->close();
            })));
    }
    configureSplitViewControllerDisplayModeButtonItem(*this);
    handleSublevelChange();
    // A pending refresh wins over loading by identifiers. With neither a flag nor identifiers, no
    // load is started here.
    if (isRefreshRequired) {
        refreshFromServer();
    } else if (auto ids = programIdentifiers()) {
        setProgramWithUlmarProgramID(ids->first, ids->second);
    }
    // The bar belongs to the navigation controller and is shared with the other screens on its
    // stack, so viewWillDisappear has to undo this styling. Without a navigation controller there
    // is nothing to style.
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setTintColor(platform::SystemColor::systemGroupedBackground());
        // This is a copy, so the cleared shadow takes effect only when the appearance is set back
        // on the bar.
        auto appearance = bar->standardAppearance();
        appearance.shadowColor = platform::Color::clear();
        bar->setStandardAppearance(appearance);
    }
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
}

void ProgramDashboardViewController::viewWillDisappear(bool animated) {
    platform::GridViewController::viewWillDisappear(animated);
    // Counterpart of the styling in viewWillAppear. The values are fixed, not remembered: the tint
    // becomes the system background and the shadow colour is unset, whatever the bar had before
    // this screen appeared.
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        bar->setTintColor(platform::SystemColor::systemBackground());
        auto appearance = bar->standardAppearance();
        appearance.shadowColor.reset();
        bar->setStandardAppearance(appearance);
    }
}

void ProgramDashboardViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    // The caches go before the invalidation, so that the layout pass it causes can't pick up a
    // layout made for the old traits.
    cachedComplianceActivitiesLayout.reset();
    cachedProgramTasksLayout.reset();
    // Before the view is loaded, createLayout's result isn't installed yet, so there is nothing to
    // invalidate.
    if (isViewLoaded()) gridView()->collectionViewLayout()->invalidateLayout();
}

// ---- Sections -------------------------------------------------------------------------------------

void ProgramDashboardViewController::reloadSections() {
    // The lists and the section list must change together and be followed by reloadData. Otherwise
    // the grid would go on asking for items by counts that no longer hold. With no program, the
    // task list stays empty.
    programTasks.clear();
    sections.clear();
    if (program) {
        // A missing task list counts as empty. The sort works in place on this local vector before
        // the tasks are copied to the member.
        auto tasks = program->visibleTasks().value_or(std::vector<std::shared_ptr<NUVProgramTask>>{});
        NUVProgram::tasksSortedByDisplayPosition(tasks);
        for (auto& task : tasks) programTasks.push_back(task);
        // The current sublevel follows the sorted tasks as the last entry: after two tasks it is
        // item 2. Unset visibility counts as visible and unset completion as not completed.
        // didSelectItem later tells the sublevel from a task by its type.
        if (auto sublevel = program->currentSublevel())
            if (sublevel->isVisible().value_or(true) && !sublevel->ulmarCompletion().value_or(false))
                programTasks.push_back(sublevel);
    }
    // Quarterly needs an explicit false; a missing program or an unset answer gives monthly. The
    // compliance header takes its title from this value.
    activityType = program && program->isMonthlyCompliance() == std::optional<bool>(false) ? ActivityType::quarterly
                                                                                          : ActivityType::monthly;
    complianceActivities = program ? program->complianceActivities() : std::vector<ComplianceActivity>{};
    // Overview and journey are always sections 0 and 1, and tasks come last: section 3 when the
    // program has compliance tasks, section 2 when it has none. This is why other code looks the
    // kind up in the list and doesn't use fixed numbers.
    sections = {SectionKind::programOverview, SectionKind::programProgressJourney};
    if (program && program->hasComplianceTasks()) sections.push_back(SectionKind::complianceActivities);
    sections.push_back(SectionKind::programTasks);
    cachedComplianceActivitiesLayout.reset();
    cachedProgramTasksLayout.reset();
    // Without a view only the data is prepared; the grid reads it at its first pass after loading.
    if (!isViewLoaded()) return;
    auto grid = gridView();
    grid->collectionViewLayout()->invalidateLayout();
    grid->reloadData();
}

// ---- Data source ----------------------------------------------------------------------------------

std::size_t ProgramDashboardViewController::numberOfItems(platform::GridView&, std::size_t section) {
    if (section >= sections.size()) return 0;
    // These counts must agree with cellForItem. The journey's two items are the progress card and
    // the link under it, and an empty task list still counts one item, for the message shown in
    // its place.
    switch (sections[section]) {
        case SectionKind::programOverview: return 1;
        case SectionKind::programProgressJourney: return 2;
        case SectionKind::complianceActivities: return complianceActivities.size();
        case SectionKind::programTasks: return programTasks.empty() ? 1 : programTasks.size();
    }
    return 0;
}

std::shared_ptr<platform::GridCell> ProgramDashboardViewController::cellForItem(platform::GridView& grid,
                                                                                const platform::IndexPath& path) {
    // at throws std::out_of_range for a section past the end, whereas numberOfItems and
    // didSelectItem test the bound and return.
    switch (sections.at(path.section)) {
        case SectionKind::programOverview: return grid.dequeueReusableCell(OverviewCellIdentifier, path);
        case SectionKind::programProgressJourney: {
            // Item 0 is the progress card; the other item is the link that calls
            // showProgramJourney.
            if (path.item() == 0) return grid.dequeueReusableCell(ProgressCellIdentifier, path);
            auto cell = std::dynamic_pointer_cast<ProgramDashboardActionCell>(grid.dequeueReusableCell(ActionCellIdentifier, path));
            // The cell keeps this handler, so it holds the screen weakly and a tap after the
            // screen is gone does nothing.
            auto weak = weakSelf();
            cell->configure(std::string(ViewJourneyTitle), [weak] {
                if (auto screen = weak.lock()) screen->showProgramJourney();
            });
            return cell;
        }
        case SectionKind::complianceActivities: {
            auto cell = std::dynamic_pointer_cast<ComplianceActivityCircleItemCell>(grid.dequeueReusableCell(CircleCellIdentifier, path));
            // The item number is the position in complianceActivities, whose size numberOfItems
            // reports.
            cell->configure(complianceActivities.at(path.item()));
            return cell;
        }
        case SectionKind::programTasks: {
            // Tests the same condition as numberOfItems: with entries, each item is a task cell;
            // with none, the single item reported is the message cell below.
            if (!programTasks.empty()) {
                auto cell = std::dynamic_pointer_cast<ProgramTaskCell>(grid.dequeueReusableCell(TaskCellIdentifier, path));
                cell->setBackgroundColor(platform::Color::clear());
                configureTaskCell(*cell, path);
                return cell;
            }
            auto cell = std::dynamic_pointer_cast<NoItemCollectionViewCell>(grid.dequeueReusableCell(NoItemCellIdentifier, path));
            if (auto label = cell->noItemDescriptionLabel()) {
                label->setText(olderDashboardText(NoActiveTasksKey));
                label->setNumberOfLines(0);
            }
            if (auto top = cell->labelTopConstraint()) top->setConstant(NoItemMargin);
            if (auto bottom = cell->labelBottomConstraint()) bottom->setConstant(NoItemMargin);
            return cell;
        }
    }
    // Reached only by a value that is none of the four kinds.
    return nullptr;
}

std::shared_ptr<platform::ReusableView> ProgramDashboardViewController::viewForSupplementaryElement(
    platform::GridView& grid, const std::string& kind, const platform::IndexPath& path) {
    // A section past the end gives none, which matches no branch below and so ends at the empty
    // view.
    const auto section = path.section < sections.size() ? std::optional<SectionKind>(sections[path.section]) : std::nullopt;
    // Must be tested before the general compliance branch, which treats whatever kind it is given
    // as the header.
    if (section == SectionKind::complianceActivities && kind == FooterKind) {
        auto footer = std::dynamic_pointer_cast<ProgramDashboardSupplementaryFooterView>(
            grid.dequeueReusableSupplementaryView(kind, ComplianceFooterIdentifier, path));
        auto disclaimer = footer->disclaimerLabel();
        auto button = footer->button();
        if (disclaimer) disclaimer->setHidden(!(program && program->shouldShowComplianceWarning()));
        // The button is shown only while there is a current compliance task that isn't completed;
        // an unset flag counts as not completed.
        auto current = program ? program->currentComplianceTask() : nullptr;
        const bool buttonHidden = !current || current->completed().value_or(false);
        if (button) {
            button->setHidden(buttonHidden);
            // Sent by name to this screen, which declared the action in its constructor.
            button->addTarget(shared_from_this(), platform::Action("openActiveComplianceTask"), platform::ControlEvent::TouchUpInside);
            button->setTitle(olderDashboardText(OpenActiveTaskKey));
        }
        auto level = program ? program->currentLevel() : nullptr;
        // With no current level the text is cleared, so a reused footer doesn't keep an earlier
        // message.
        if (disclaimer) disclaimer->setText(level ? std::optional<std::string>(level->warningMessage()) : std::nullopt);
        if ((!button || buttonHidden))
            if (auto line = footer->separatorLine()) line->setHidden(true);
        return footer;
    }
    if (section == SectionKind::complianceActivities) {
        auto header = std::dynamic_pointer_cast<ProgramDashboardSupplementaryHeaderView>(
            grid.dequeueReusableSupplementaryView(kind, ComplianceHeaderIdentifier, path));
        // Follows the monthly or quarterly choice that reloadSections made.
        if (auto title = header->title()) title->setText(headerTitle(activityType));
        return header;
    }
    // Only the rounded footer kind gets the history button; a request for another kind in the
    // tasks section falls to the title header below, so this test must stay first.
    if (section == SectionKind::programTasks && kind == RoundedFooterKind) {
        auto footer = std::dynamic_pointer_cast<RoundedSupplementaryFooterView>(
            grid.dequeueReusableSupplementaryView(kind, RoundedFooterIdentifier, path));
        if (auto button = footer->button()) {
            button->setTitle(olderDashboardText(ViewHistoryKey));
            button->addTarget(shared_from_this(), platform::Action("showHistory"), platform::ControlEvent::TouchUpInside);
        }
        return footer;
    }
    if (section == SectionKind::programTasks) {
        auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(
            grid.dequeueReusableSupplementaryView(kind, TitleHeaderIdentifier, path));
        TitleSupplementaryView::Configuration configuration;
        configuration.title = olderDashboardText(TasksHeaderKey);
        configuration.isSeeAllHidden = true;
        header->configure(configuration);
        if (auto title = header->titleLabel()) {
            // The text size comes from the view's own traits. While those leave it unspecified,
            // the current trait collection is asked, so that the title is scaled for the user's
            // setting.
            auto category = view()->traitCollection().preferredContentSizeCategory;
            if (category == platform::ContentSizeCategory::Unspecified)
                category = platform::TraitCollection::current().preferredContentSizeCategory;
            title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Semibold, true, category));
            title->setLineBreakMode(platform::LineBreakMode::WordWrap);
        }
        header->setBackgroundColor(NUVColorAdditions::namedColor(BackgroundColorName));
        return header;
    }
    // Serves the overview and journey sections and a section past the end. It relies on the plain
    // views that configureCollectionView registers for each of the three kinds.
    return grid.dequeueReusableSupplementaryView(kind, EmptyReusableIdentifier, path);
}

// ---- Selection and actions ------------------------------------------------------------------------

void ProgramDashboardViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    if (path.section >= sections.size()) return;
    // Only the overview and the tasks react to a tap here. The journey's link works through the
    // handler given to its cell, and compliance tasks are opened by the footer button.
    switch (sections[path.section]) {
        case SectionKind::programOverview: infoButttonPressed(nullptr); return;
        case SectionKind::programProgressJourney:
        case SectionKind::complianceActivities: return;
        case SectionKind::programTasks: break;
    }
    // The message for an empty list is an item that can be tapped but has no entry behind it.
    // Without the empty test and the bound, item 0 would index past the end of programTasks.
    if (programTasks.empty() || !activityPresentationController || path.item() >= programTasks.size()) return;
    const auto& entry = programTasks[path.item()];
    // programTasks holds both tasks and a sublevel, so the entry's actual type picks the route. An
    // entry that is neither opens nothing.
    if (auto task = std::dynamic_pointer_cast<NUVProgramTask>(entry)) return openTask(task);
    if (auto sublevel = std::dynamic_pointer_cast<NUVProgramSublevel>(entry)) {
        sublevel->captureRecommendationEvent();
        auto detail = std::make_shared<CollectionDetailViewController>();
        // Set before the load call, which takes no argument and so can only work from what the
        // screen already holds.
        detail->sublevel = sublevel;
        detail->loadSublevelSections();
        if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
    }
}

// Shared by task taps and the compliance footer button. The task is set before its sections are
// loaded, and without a navigation controller nothing is shown.
void ProgramDashboardViewController::openTask(const std::shared_ptr<NUVProgramTask>& task) {
    auto detail = std::make_shared<CollectionDetailViewController>();
    detail->task = task;
    detail->loadTaskSections();
    if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void ProgramDashboardViewController::openActiveComplianceTask() {
    if (!program || !activityPresentationController) return;
    // The task is looked up again at the tap, so the button opens the one that is current now, not
    // the one the footer was configured with. With none, nothing opens.
    if (auto task = program->currentComplianceTask()) openTask(task);
}

void ProgramDashboardViewController::showHistory() {
    auto screen = std::make_shared<ProgramHistoryTableViewController>();
    // Must run before the next line, which hands the history member to the new screen.
    buildHistory();
    screen->history = history;
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// The sender isn't used, which is why didSelectItem can pass null.
void ProgramDashboardViewController::infoButttonPressed(platform::Object*) {
    auto overview = std::make_shared<ProgramOverviewController>(platform::ListView::Style::InsetGrouped);
    overview->program = program;
    // The overview gets a navigation controller of its own, so the sheet has its own bar and stays
    // off this screen's stack.
    auto sheet = platform::NavigationController::withRoot(overview);
    sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    auto category = view()->traitCollection().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    // Width and height are scaled with the same metrics and text size, so the sheet grows with the
    // user's text setting on both sides.
    const platform::FontMetrics metrics(platform::TextStyle::Title1);
    sheet->setPreferredContentSize({metrics.scaledValue(OverviewSheetWidth, category), metrics.scaledValue(OverviewSheetHeight, category)});
    present(sheet, true);
}

void ProgramDashboardViewController::showProgramJourney() { NUVConsole::write(NUVConsole::Level::Debug, ViewJourneyLogLine); }

// Only ever sets the flag, despite its name. The refresh itself starts at the next viewWillAppear.
void ProgramDashboardViewController::toggleRefreshRequired() { isRefreshRequired = true; }

void ProgramDashboardViewController::close() { dismiss(true); }

// Adds to the base line. With program 12 and no compliance section it adds " program=12
// sections=[overview,journey,tasks]", and " refreshing" while a refresh runs. A program without an
// identifier prints 0.
std::string ProgramDashboardViewController::describeLine() const {
    std::string line = platform::GridViewController::describeLine();
    if (program) line += " program=" + std::to_string(program->ulmarProgramID().value_or(0));
    line += " sections=[";
    for (std::size_t i = 0; i < sections.size(); ++i) line += std::string(i ? "," : "") + olderDashboardSectionName(sections[i]);
    line += "]";
    if (isRefreshAlreadyInProgress) line += " refreshing";
    return line;
}

}  // namespace zova
