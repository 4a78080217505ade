/*
 * Turns the history vector into timeline rows and sends taps on badge rows on to a detail screen.
 * viewDidLoad registers one layout under two reuse identifiers, and cellForRow later dequeues by
 * whichever of them matches the item's assetType, so the registration has to come before the first
 * row request. Row count, row filling and selection read history by index at the moment they are
 * called, so a change to the vector after loading needs a reload before the list shows it. Trait
 * and size changes trigger such a reload themselves.
 */
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryBadgeDetail.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewCell.hpp"

namespace zova {

// Ties the name CloseAction to close(). The bar button made in viewWillAppear carries only that
// name and this object as its target, so without the declaration its tap would find no handler
// here.
ProgramHistoryTableViewController::ProgramHistoryTableViewController()
    : platform::ListViewController(platform::ListView::Style::Plain) {
    declareAction(CloseAction, [this](platform::Object*, const platform::Event*) { close(); });
}

ProgramHistoryTableViewController::~ProgramHistoryTableViewController() = default;

void ProgramHistoryTableViewController::close() { dismiss(true); }

void ProgramHistoryTableViewController::showBadgeDetail(const std::shared_ptr<NUVAchievementBadgeUserData>& badge) {
    showHistoryBadgeDetail(*this, badge);
}

void ProgramHistoryTableViewController::viewDidLoad() {
    platform::ListViewController::viewDidLoad();
    auto list = listView();
    list->setBackgroundColor(NUVColorAdditions::namedColor("Program Dashboard Background"));
    navigationItem()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    list->registerCellResource(ProgramHistoryTableViewCell::TaskReuseIdentifier, ProgramHistoryTableViewCell::LayoutName);
    list->registerCellResource(ProgramHistoryTableViewCell::BadgeReuseIdentifier, ProgramHistoryTableViewCell::LayoutName);
    // The estimate stands in for rows not yet measured; with AutomaticDimension the real height
    // comes from the cell's own constraints, so a wrapped title or large text makes a row taller
    // than 90.
    list->setEstimatedRowHeight(EstimatedRowHeight);
    list->setRowHeight(platform::ListView::AutomaticDimension);
    // A view loading before it is in a window has no size class yet: the key window's then.
    auto sizeClass = list->traitCollection().horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    // Only a regular width gets readable margins; a compact width, or one still unspecified after
    // the fallback, keeps the list's default.
    if (sizeClass == platform::SizeClass::Regular) list->setCellLayoutMarginsFollowReadableWidth(true);
    // The cell has a separatorLine view of its own, so the list draws none between rows.
    list->setSeparatorStyle(platform::ListView::SeparatorStyle::None);
}

void ProgramHistoryTableViewController::viewWillAppear(bool animated) {
    platform::ListViewController::viewWillAppear(animated);
    // Runs at each appearance, not once at load, because how the screen is shown is known only by
    // then. Setting the button replaces the earlier one, so repeated appearances do not add up.
    // shared_from_this() requires the controller to be owned by a shared_ptr.
    if (ViewControllerHelpers::isPresentedModally(*this))
        navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
            NUVLocalization::sharedLocalizer().localizedValueForKey(CloseTitleKey), platform::BarButtonItem::Style::Done,
            shared_from_this(), platform::Action(CloseAction)));
    configureSplitViewControllerDisplayModeButtonItem(*this);
}

void ProgramHistoryTableViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::ListViewController::traitCollectionDidChange(previous);
    // Traits can change before the view exists; there are no rows to refresh then, and viewDidLoad
    // reads the current size class itself.
    if (isViewLoaded()) listView()->reloadData();
}

void ProgramHistoryTableViewController::viewWillTransitionToSize(platform::Size size,
                                                                 const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::ListViewController::viewWillTransitionToSize(size, coordinator);
    // The reload may run after the transition ends, when the screen may already be gone. A weak
    // reference keeps the pending callback from prolonging its life, and the lock turns a late
    // call into no work.
    std::weak_ptr<platform::Object> weak = shared_from_this();
    auto reload = [weak] {
        auto screen = std::dynamic_pointer_cast<ProgramHistoryTableViewController>(weak.lock());
        if (screen && screen->isViewLoaded()) screen->listView()->reloadData();
    };
    // The reload goes in as the completion, with an empty animation, so rows are rebuilt once the
    // new size is in place. With no coordinator, or when it returns false for the request, the
    // reload runs at once instead.
    if (!coordinator || !coordinator->animateAlongsideTransition({}, [reload](const platform::TransitionCoordinator&) { reload(); }))
        reload();
}

std::size_t ProgramHistoryTableViewController::numberOfRows(platform::ListView&, std::size_t section) {
    return section == 0 ? history.size() : 0;
}

std::shared_ptr<platform::ListCell> ProgramHistoryTableViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    // With three items, rows 0 to 2 pass and row 3 returns null before the vector is indexed.
    if (path.row >= history.size()) return nullptr;
    const auto& item = history[path.row];
    const bool badgeRow = item.assetType == HistoryType::Badge;
    auto dequeued = list.dequeueReusableCell(
        badgeRow ? ProgramHistoryTableViewCell::BadgeReuseIdentifier : ProgramHistoryTableViewCell::TaskReuseIdentifier, path);
    auto cell = std::dynamic_pointer_cast<ProgramHistoryTableViewCell>(dequeued);
    if (!cell) return dequeued;
    cell->setSelectionStyle(platform::ListCell::SelectionStyle::None);
    // The cell keeps this pointer weakly, so the list and its cells do not own each other.
    cell->setTableView(std::static_pointer_cast<platform::ListView>(list.shared_from_this()));
    if (badgeRow) {
        if (auto badge = std::dynamic_pointer_cast<NUVAchievementBadgeUserData>(item.history)) cell->configureWithBadge(*badge, item, path);
    } else if (auto record = std::dynamic_pointer_cast<NUVProgramHistory>(item.history)) {
        cell->configureWithHistory(*record, path);
    }
    return cell;
}

// Checks section and row before indexing. The record is cast as in cellForRow, so a badge item
// holding another kind of record, or none, does nothing when tapped.
void ProgramHistoryTableViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) {
    if (path.section != 0 || path.row >= history.size()) return;
    const auto& item = history[path.row];
    if (item.assetType != HistoryType::Badge) return;
    if (auto badge = std::dynamic_pointer_cast<NUVAchievementBadgeUserData>(item.history)) showBadgeDetail(badge);
}

}  // namespace zova
