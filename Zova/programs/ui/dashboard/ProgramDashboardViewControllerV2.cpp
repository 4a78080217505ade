/*
 * Carries the dashboard through loading, appearing and leaving, and supplies its analytics data
 * and debug line. Loading binds the refresh flags, sets up the grid and shows what is already
 * held; each appearance reads the expand state and streak again, checks the sublevel and dresses
 * the navigation bar, and leaving puts plain bar looks back. Completion notifications lead to
 * toggleRefreshRequired, which drops the held details and raises the refresh flag. The flags
 * belong to the main thread, so notifications from elsewhere are moved there first.
 */
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NavigationHelpers.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"

namespace zova {

namespace {

constexpr const char* DashboardCloseAction = "close";

// Short names for describeLine. The switch has no default, so a compiler can warn when a new kind
// is left out; a value outside the enum gives "?".
const char* dashboardSectionName(ProgramDashboardSectionKind kind) {
    switch (kind) {
        case ProgramDashboardSectionKind::programOverview: return "overview";
        case ProgramDashboardSectionKind::programJourney: return "journey";
        case ProgramDashboardSectionKind::programCalendarTasks: return "calendar";
        case ProgramDashboardSectionKind::programListTasks: return "list";
        case ProgramDashboardSectionKind::programResources: return "resources";
        case ProgramDashboardSectionKind::programOtherTasks: return "other";
        case ProgramDashboardSectionKind::programWorkshops: return "workshops";
        case ProgramDashboardSectionKind::programHistory: return "history";
        case ProgramDashboardSectionKind::moreResources: return "moreResources";
    }
    return "?";
}

}  // namespace

ProgramDashboardViewControllerV2::ProgramDashboardViewControllerV2()
    : ProgramDashboardViewControllerV2(std::make_shared<platform::GridLayout>()) {}

ProgramDashboardViewControllerV2::ProgramDashboardViewControllerV2(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {}

ProgramDashboardViewControllerV2::~ProgramDashboardViewControllerV2() = default;

// Works only once a shared_ptr owns the screen, so it must not be called from a constructor.
// Callbacks take this weak form so that a pending answer does not keep a closed screen alive.
std::weak_ptr<ProgramDashboardViewControllerV2> ProgramDashboardViewControllerV2::weakSelf() {
    return std::static_pointer_cast<ProgramDashboardViewControllerV2>(shared_from_this());
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void ProgramDashboardViewControllerV2::viewDidLoad() {
    // The order matters: the expand status is read before applySnapshot, which passes it on to
    // open the stored groups, and the data source must exist by then, because applySnapshot does
    // nothing without one. The observers come last, when the grid is ready for the refreshes they
    // ask for.
    platform::GridViewController::viewDidLoad();
    bindRefresh();
    loadSectionExpandStatus();
    configureCollectionView();
    configureDataSource();
    applySnapshot();
    addObservers();
}

void ProgramDashboardViewControllerV2::configureCollectionView() {
    auto grid = gridView();
    // Replaces the layout given to the constructor. It is made here because its section provider
    // needs weakSelf.
    grid->setCollectionViewLayout(makeLayout());
    const auto background = platform::SystemColor::systemGroupedBackground();
    grid->setBackgroundColor(background);
    view()->setBackgroundColor(background);
    grid->setContentInset({0, 0, BottomContentInset, 0});
}

void ProgramDashboardViewControllerV2::addObservers() {
    auto& centre = platform::NotificationCenter::defaultCenter();
    auto weak = weakSelf();
    // Completions may be posted off the main thread; the flags are only touched on it.
    auto stale = [weak](const platform::Notification&) {
        // Holds the screen weakly, so a notification that arrives or is still queued after the
        // screen has gone does nothing.
        auto mark = [weak] {
            if (auto screen = weak.lock()) screen->toggleRefreshRequired();
        };
        // On the main thread the mark runs at once, so the details are already dropped when the
        // post returns; from another thread it waits its turn on the main queue.
        if (platform::isMainThread()) mark();
        else platform::DispatchQueue::main()->async(mark);
    };
    // The three notifications share one handler, as each makes the held details stale. The
    // observations are kept in a member, so they last as long as the screen.
    for (const char* name : {NUVProgramPersistenceService::TaskCompletedNotification,
                             NUVLearnPersistentService::RecommedationCompletedNotification,
                             NUVLearnPersistentService::LearnAssetCompletedNotification})
        observations_.push_back(centre.observe(name, nullptr, nullptr, stale));
}

void ProgramDashboardViewControllerV2::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    auto navigation = navigationController();
    if (navigation) NavigationHelpers::setHomeNavigationBarAppearance(navigation, true);
    // Read again although viewDidLoad has done so, because a screen that was covered and comes
    // back does not load a second time.
    loadSectionExpandStatus();
    // Only a modally presented screen gets the done button. Its action holds the screen weakly,
    // since the screen's own navigation item keeps the button and a strong reference would close a
    // cycle.
    if (ViewControllerHelpers::isPresentedModally(*this)) {
        auto weak = weakSelf();
        navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
            NUVLocalization::sharedLocalizer().localizedValueForKey(DoneTitleKey), platform::BarButtonItem::Style::Done,
            shared_from_this(), platform::Action(DashboardCloseAction, [weak](platform::Object*, const platform::Event*) {
                if (auto screen = weak.lock()) screen->close();
            })));
    }
    configureSplitViewControllerDisplayModeButtonItem(*this);
    checkSublevelChange();
    loadStreakLevel();
    if (navigation) {
        auto bar = navigation->navigationBar();
        // The bar belongs to the navigation controller and is shared with its other screens, so
        // viewWillDisappear restores the tint.
        bar->setTintColor(platform::SystemColor::systemGroupedBackground());
        // No line under the bar.
        auto appearance = bar->standardAppearance();
        appearance.shadowColor = platform::Color::clear();
        // The appearance is a local copy, so the cleared shadow takes effect only once it is set
        // back on the bar.
        bar->setStandardAppearance(appearance);
    }
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
}

void ProgramDashboardViewControllerV2::viewDidAppear(bool animated) {
    platform::GridViewController::viewDidAppear(animated);
    // Section insets come from the view's readable margin, so the sections are laid out again now
    // that the view is on screen at its real width.
    gridView()->collectionViewLayout()->invalidateLayout();
}

void ProgramDashboardViewControllerV2::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    // Text size decides how many compliance circles fit in a row, and the width class decides the
    // side inset, so both need a new layout. Traits can change before the view is loaded, when
    // there is no grid to lay out yet.
    if (isViewLoaded()) gridView()->collectionViewLayout()->invalidateLayout();
}

// Undoes the bar changes of viewWillAppear, then stores the open groups under the program's id if
// the learner has opened or closed any. A screen where nothing was toggled writes nothing.
void ProgramDashboardViewControllerV2::viewWillDisappear(bool animated) {
    platform::GridViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        restoreNavBarTintColor(*navigation);
        platform::NavigationBarAppearance plain;
        plain.configureWithDefaultBackground();
        // Both appearances are set, so the next screen starts with the default background whether
        // its content is scrolled or at the top.
        navigation->navigationBar()->setStandardAppearance(plain);
        navigation->navigationBar()->setScrollEdgeAppearance(plain);
    }
    // Not reset: every later disappearance saves again.
    if (didSectionExpandedOrCollapsed)
        NUVProgramPersistenceService::saveProgramSectionExpandStatus(programSectionStatus.expandedActivities,
                                                                     programSectionStatus.programId);
}

// ---- Actions -----------------------------------------------------------------------------------

void ProgramDashboardViewControllerV2::toggleRefreshRequired() {
    // The details and the controller built from them go before the flag is raised, because setting
    // the flag evaluates the refresh at once and a run that starts there must find no old details.
    // If a refresh is already running, this call does not start a second one beside it.
    programWithDetails.reset();
    programDataController.reset();
    setRefreshScreen(true);
}

void ProgramDashboardViewControllerV2::close() { dismiss(true); }

// ---- Analytics and description -----------------------------------------------------------------

std::string ProgramDashboardViewControllerV2::productAnalyticsStateName() const { return AnalyticsStateName; }

platform::Dictionary ProgramDashboardViewControllerV2::productAnalyticsMetaData() const {
    // The common data is always a dictionary here, so the "none from the base" case cannot arise.
    auto metaData = ProductAnalyticsScreen::productAnalyticsMetaData();
    // Without a program or a title the key is left out, not sent as an empty string.
    if (program)
        if (auto title = program->title()) metaData.set(PageTitleKey, platform::Value(*title));
    return metaData;
}

// Adds to the base line, for example, " program=42 sections=[overview,journey] refreshing" while a
// refresh runs. Sections appear in snapshot order, and the part is missing until the data source
// exists.
std::string ProgramDashboardViewControllerV2::describeLine() const {
    std::string line = platform::GridViewController::describeLine();
    // A program without a back-end id is written as 0.
    if (program) line += " program=" + std::to_string(program->ulmarProgramID().value_or(0));
    if (dataSource) {
        line += " sections=[";
        bool first = true;
        for (auto kind : dataSource->snapshot().sectionIdentifiers()) {
            line += std::string(first ? "" : ",") + dashboardSectionName(kind);
            first = false;
        }
        line += "]";
    }
    if (refreshInProgress_) line += " refreshing";
    return line;
}

}  // namespace zova
