/*
 * Runs a two-column screen whose primary column is a navigation controller with the menu at its
 * root. The select methods find the menu anew on each call, ask the menu's own data source for a
 * navigation controller and give it back to the menu to show, so the split never places a detail
 * screen itself. Whether the primary column stands beside the detail is judged by
 * SplitViewHelpers::isFullScreenLandscape on load, after a size change and on the toggle action.
 * The instance must be owned by a shared pointer before its view loads.
 */
#include "Zova/shell/RootSplitViewControllerTavix.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/SplitViewHelpers.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/shell/PrimaryMenuTableViewController.hpp"
#include "Zova/shell/VestraNavigationDataSource.hpp"

namespace zova {

RootSplitViewControllerTavix::RootSplitViewControllerTavix() {
    auto& registry = platform::ClassRegistry::shared();
    // The registry is shared by all instances, so only the first construction registers the class
    // and later ones skip it.
    if (!registry.contains(ClassName)) registry.registerClass(ClassName, "SplitScreen");
}

std::shared_ptr<RootSplitViewControllerTavix> RootSplitViewControllerTavix::make() {
    auto split = std::make_shared<RootSplitViewControllerTavix>();
    // The menu has to be the root of this navigation controller, because
    // primaryMenuTableViewController looks only at the front of each stack.
    split->setViewControllers({VestraNavigationController::withRoot(std::make_shared<PrimaryMenuTableViewController>())});
    return split;
}

bool RootSplitViewControllerTavix::registerScreen() {
    // The layouts go in before the screen that uses them. The returned result is that of adding
    // the screen alone.
    PrimaryMenuTableViewController::registerLayouts();
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::MainStoryboardName, StoryboardIdentifier,
                                             [] { return make(); });
}

std::shared_ptr<PrimaryMenuTableViewController> RootSplitViewControllerTavix::primaryMenuTableViewController() const {
    // Children are matched by type, not by position. Screens pushed above the menu don't hide it,
    // since the front of the stack is tested and not its top.
    for (const auto& child : viewControllers()) {
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(child);
        // front() on an empty stack would be undefined behaviour, so a navigation controller
        // without screens is skipped here.
        if (!navigation || navigation->viewControllers().empty()) continue;
        if (auto menu = std::dynamic_pointer_cast<PrimaryMenuTableViewController>(navigation->viewControllers().front())) return menu;
    }
    return nullptr;
}

void RootSplitViewControllerTavix::setNavigationDataSource(const std::shared_ptr<VestraNavigationDataSource>& source) {
    // Only a weak reference is kept here. The select methods read the menu's source, not this one,
    // so with no menu present this call changes nothing that they see.
    navigationDataSource_ = source;
    if (auto menu = primaryMenuTableViewController()) menu->setNavigationDataSource(source);
}

void RootSplitViewControllerTavix::selectDiscoverTab() {
    auto menu = primaryMenuTableViewController();
    if (!menu) return;
    auto source = menu->navigationDataSource();
    // Without a data source the menu is handed a null controller, and its row is still marked
    // below. The next three select methods follow the same pattern.
    menu->showDetail(source ? source->discoverNavigationController() : nullptr);
    menu->selectRow(PrimaryMenuRowKind::discover);
}

void RootSplitViewControllerTavix::selectForYouTab() {
    auto menu = primaryMenuTableViewController();
    if (!menu) return;
    auto source = menu->navigationDataSource();
    menu->showDetail(source ? source->forYouNavigationController() : nullptr);
    menu->selectRow(PrimaryMenuRowKind::forYou);
}

void RootSplitViewControllerTavix::selectAchievementsTab() {
    auto menu = primaryMenuTableViewController();
    if (!menu) return;
    auto source = menu->navigationDataSource();
    menu->showDetail(source ? source->achievementsNavigationController() : nullptr);
    menu->selectRow(PrimaryMenuRowKind::achievements);
}

void RootSplitViewControllerTavix::selectSearchTab() {
    auto menu = primaryMenuTableViewController();
    if (!menu) return;
    auto source = menu->navigationDataSource();
    menu->showDetail(source ? source->searchNavigationController() : nullptr);
    menu->selectRow(PrimaryMenuRowKind::search);
}

void RootSplitViewControllerTavix::selectSavedContentTab() {
    // The menu does the presenting, so neither a data source nor a row is touched here.
    if (auto menu = primaryMenuTableViewController()) menu->presentSavedContent();
}

void RootSplitViewControllerTavix::selectProfileTab() {
    if (auto menu = primaryMenuTableViewController()) menu->presentProfile();
}

void RootSplitViewControllerTavix::viewDidLoad() {
    SplitViewController::viewDidLoad();
    // A view not placed yet takes the key window's size.
    auto size = SplitViewHelpers::geometrySize(*view());
    if (!view()->isInWindow()) {
        if (auto window = platform::Window::keyWindow()) size = window->bounds().size;
    }
    // The size comes from the view, or from the key window while the view is in no window.
    // Anything but full-screen landscape starts with the menu hidden.
    bool landscape = SplitViewHelpers::isFullScreenLandscape(size);
    setPreferredDisplayMode(landscape ? platform::SplitDisplayMode::PrimaryBeside : platform::SplitDisplayMode::PrimaryHidden);
    // Equal minimum and maximum widths pin the column at 320 points, leaving the split no range to
    // choose from.
    setMinimumPrimaryColumnWidth(PrimaryColumnWidth);
    setMaximumPrimaryColumnWidth(PrimaryColumnWidth);
    // shared_from_this needs a live shared owner, which a constructor doesn't have yet, so the
    // delegate is set here.
    setDelegate(std::static_pointer_cast<RootSplitViewControllerTavix>(shared_from_this()));
}

void RootSplitViewControllerTavix::viewWillTransitionToSize(platform::Size size,
                                                            const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    SplitViewController::viewWillTransitionToSize(size, coordinator);
    // Judged by the window once it has its new size (the split's own size leaves out the room of
    // the root's hidden tab bar).
    std::weak_ptr<RootSplitViewControllerTavix> weak = std::static_pointer_cast<RootSplitViewControllerTavix>(shared_from_this());
    // The closure can outlive the split, so it holds a weak pointer and does nothing once the
    // split is gone. The captured size serves only when the view is in no window at that time.
    auto check = [weak, size] {
        auto split = weak.lock();
        if (!split) return;
        auto judged = split->view()->isInWindow() ? SplitViewHelpers::geometrySize(*split->view()) : size;
        // Only the change to landscape is made here. On leaving landscape the preferred mode stays
        // as it is, and the toggle action below turns a column still beside the detail into a
        // hidden one.
        if (SplitViewHelpers::isFullScreenLandscape(judged)) split->setPreferredDisplayMode(platform::SplitDisplayMode::PrimaryBeside);
    };
    // The check runs directly when there is no coordinator or when it doesn't accept the
    // animation; otherwise it is left to the coordinator.
    if (!coordinator || !coordinator->animateAlongsideTransition([check](const platform::TransitionCoordinator&) { check(); }, nullptr)) check();
}

unsigned RootSplitViewControllerTavix::supportedInterfaceOrientations() const { return platform::InterfaceOrientationMask::All; }

std::optional<unsigned> RootSplitViewControllerTavix::supportedInterfaceOrientations(const platform::SplitViewController&) {
    return platform::InterfaceOrientationMask::All;
}

std::shared_ptr<platform::ViewController> RootSplitViewControllerTavix::childViewControllerForStatusBarStyle() const {
    auto children = viewControllers();
    if (children.empty()) return nullptr;
    // The last child is the detail when there is one, and the menu's own navigation controller
    // when the split has a single child. A last child of another type gives null.
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(children.back());
    return navigation ? navigation->topViewController() : nullptr;
}

platform::SplitDisplayMode RootSplitViewControllerTavix::targetDisplayModeForAction(platform::SplitViewController& split) {
    using Mode = platform::SplitDisplayMode;
    bool landscape = SplitViewHelpers::isFullScreenLandscape(SplitViewHelpers::geometrySize(*split.view()));
    Mode current = split.displayMode();
    // In landscape the action switches between beside and hidden: hidden gives beside, and beside
    // gives hidden. An overlay becomes beside, and here the preferred mode is changed too, not
    // just returned.
    if (landscape) {
        if (current == Mode::PrimaryHidden) return Mode::PrimaryBeside;
        if (current == Mode::PrimaryOverlay) {
            split.setPreferredDisplayMode(Mode::PrimaryBeside);
            return Mode::PrimaryBeside;
        }
        if (current == Mode::PrimaryBeside) return Mode::PrimaryHidden;
        return Mode::Automatic;
    }
    // Outside landscape the action switches between overlay and hidden, so the menu covers the
    // detail instead of narrowing it. A column still beside the detail is hidden, with the
    // preferred mode changed as well.
    if (current == Mode::PrimaryHidden) return Mode::PrimaryOverlay;
    if (current == Mode::PrimaryOverlay) return Mode::PrimaryHidden;
    if (current == Mode::PrimaryBeside) {
        split.setPreferredDisplayMode(Mode::PrimaryHidden);
        return Mode::PrimaryHidden;
    }
    return Mode::Automatic;
}

}  // namespace zova
