/*
 * Runs the screen's life from construction to disappearance. Loading registers the cells and
 * header that the row code dequeues and starts watching for completed tasks, which only raise a
 * flag. Each appearance then starts the sublevel check and either refreshes from the back end or
 * re-reads the stored program, depending on that flag. Callbacks that can outlive the screen hold
 * it weakly and do nothing once it is gone.
 */
#include "Zova/programs/ui/journeys/ProgramDetailViewController.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/kit/ShowMoreCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryRows.hpp"

namespace zova {

std::optional<ProgramDetailViewController::SectionKind> ProgramDetailViewController::sectionKindFromRawValue(int raw) {
    // The upper bound is the last enumerator, so the cast is valid only while the kinds run
    // without gaps from 0 and showMore stays last: 3 gives showMore, while 4 and -1 give none.
    if (raw < 0 || raw > static_cast<int>(SectionKind::showMore)) return std::nullopt;
    return static_cast<SectionKind>(raw);
}

std::vector<ProgramDetailViewController::SectionKind> ProgramDetailViewController::allSectionKinds() {
    // Written out by hand, so a new kind has to be added here as well as to the enum.
    return {SectionKind::summary, SectionKind::programTasks, SectionKind::history, SectionKind::showMore};
}

ProgramDetailViewController::ProgramDetailViewController(platform::ListView::Style style)
    : platform::ListViewController(style) {
    // Captures a bare this because weakSelf() needs a shared_ptr that already owns the object, and
    // none does during construction.
    declareAction(CloseAction, [this](platform::Object*, const platform::Event*) { close(); });
}

ProgramDetailViewController::~ProgramDetailViewController() = default;

std::weak_ptr<ProgramDetailViewController> ProgramDetailViewController::weakSelf() {
    return std::static_pointer_cast<ProgramDetailViewController>(shared_from_this());
}

void ProgramDetailViewController::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    auto item = navigationItem();
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    item->setBackButtonDisplayMode(platform::NavigationItem::BackButtonDisplayMode::Minimal);

    auto list = listView();
    list->registerCellResource(SummaryCellIdentifier, SummaryCellIdentifier);
    // The task rows' "ProgramDetailCell" and the badge rows' "ProgramDetailHistoryBadgeCell".
    registerProgramHistoryRows(*list);
    list->registerCell<ShowMoreCell>(ShowMoreCellIdentifier);
    list->registerHeaderFooterResource(HeaderIdentifier, SectionHeaderView::LayoutName);
    list->setSectionFooterHeight(0);
    list->setSeparatorStyle(platform::ListView::SeparatorStyle::None);
    list->setCellLayoutMarginsFollowReadableWidth(true);

    activityPresentationController = std::make_shared<ActivityDetailPresentationController>();

    // The observation is stored in the screen itself, so a strong capture here would form a cycle
    // and keep the screen alive.
    auto weak = weakSelf();
    // Completions are posted on main; a post from elsewhere still only touches the flag on main.
    observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
        NUVProgramPersistenceService::TaskCompletedNotification, nullptr, nullptr, [weak](const platform::Notification&) {
            // The screen is locked when the mark runs, not when it is queued, so one released in
            // between is skipped.
            auto mark = [weak] {
                if (auto screen = weak.lock()) screen->toggleRefreshRequired();
            };
            if (platform::isMainThread()) mark();
            else platform::DispatchQueue::main()->async(mark);
        }));
}

void ProgramDetailViewController::viewWillAppear(bool animated) {
    platform::ListViewController::viewWillAppear(animated);
    // Set before refreshIfRequired: if the program has not arrived yet, that call returns with the
    // flag still raised, and applyFetchedProgram uses onScreen_ to start the refresh later.
    onScreen_ = true;
    configureSplitViewControllerDisplayModeButtonItem(*this);
    handleSublevelChange();
    refreshIfRequired();
    if (ViewControllerHelpers::isPresentedModally(*this))
        navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
            NUVLocalization::sharedLocalizer().localizedValueForKey(DoneTitleKey), platform::BarButtonItem::Style::Done,
            shared_from_this(), platform::Action(CloseAction)));
}

void ProgramDetailViewController::viewWillDisappear(bool animated) {
    platform::ListViewController::viewWillDisappear(animated);
    // From here a first program that arrives starts no refresh; the raised flag waits for the next
    // appearance.
    onScreen_ = false;
}

bool ProgramDetailViewController::isOnScreen() const { return onScreen_; }

// Despite the name it only raises the flag, so several completions in a row still leave it true;
// finishRefresh lowers it.
void ProgramDetailViewController::toggleRefreshRequired() { isRefreshRequired = true; }

void ProgramDetailViewController::close() { dismiss(true); }

void ProgramDetailViewController::viewWillTransitionToSize(platform::Size size,
                                                           const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ListViewController::viewWillTransitionToSize(size, coordinator);
    auto weak = weakSelf();
    auto reload = [weak] {
        auto screen = weak.lock();
        // A size change can come before the view is loaded, when there are no rows to lay out
        // again.
        if (screen && screen->isViewLoaded()) screen->listView()->reloadData();
    };
    // Reloads alongside the animation, or at once when there is no coordinator or it returns
    // false.
    if (!coordinator || !coordinator->animateAlongsideTransition([reload](const platform::TransitionCoordinator&) { reload(); }, {}))
        reload();
}

void ProgramDetailViewController::pushScreen(const std::shared_ptr<platform::ViewController>& screen) {
    // Outside a navigation controller nothing is opened.
    if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

std::string ProgramDetailViewController::describeLine() const {
    std::string line = platform::ListViewController::describeLine();
    // A program without an id prints 0, while no program leaves the field out, for example "
    // program=12 tasks=2 history=5 expanded".
    if (program) line += " program=" + std::to_string(program->ulmarProgramID().value_or(0));
    line += " tasks=" + std::to_string(programTasks.size());
    line += " history=" + std::to_string(history.size());
    if (!shouldShowMoreProgramRow) line += " expanded";
    if (isRefreshAlreadyInProgress) line += " refreshing";
    return line;
}

}  // namespace zova
