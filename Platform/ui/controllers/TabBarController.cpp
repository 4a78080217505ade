/*
 * Keeps a list of child controllers and an index into it, and derives from that pair which view
 * fills the screen, which item the bar marks and whether the bar is away. Selection by code and by
 * tap both end in select(), which swaps the views; setViewControllers does its own swap because
 * the list itself changes. The view is built lazily, so state set earlier is only stored and
 * loadView picks it up. Both layout and the push transition read one flag, barHiddenByPush_, to
 * place the bar and size the content.
 */
#include "Platform/ui/controllers/TabBarController.hpp"

#include <algorithm>

#include "Platform/ui/controls/ContainerView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarControllerDelegate.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

TabBarController::TabBarController() = default;
TabBarController::~TabBarController() = default;

// Made on first use, not in the constructor, because shared_from_this() needs a shared_ptr that
// already owns the controller. The bar holds its delegate weakly, so the two do not keep each
// other alive.
std::shared_ptr<TabBar> TabBarController::tabBar() {
    if (!tabBar_) {
        tabBar_ = std::make_shared<TabBar>();
        tabBar_->setDelegate(std::static_pointer_cast<TabBarController>(shared_from_this()));
    }
    return tabBar_;
}

void TabBarController::loadView() {
    auto container = std::make_shared<ContainerView>("Tabs");
    // The container's callbacks hold the controller weakly, since a strong capture would let the
    // controller's own view keep it alive.
    std::weak_ptr<TabBarController> weakSelf = std::static_pointer_cast<TabBarController>(shared_from_this());
    container->onLayout = [weakSelf] {
        if (auto self = weakSelf.lock()) self->layoutTabs();
    };
    container->onDescribe = [weakSelf](DescribeNode& node) {
        auto self = weakSelf.lock();
        if (!self) return;
        node.addWord("selected=" + (self->selected_ == NoSelection ? std::string("none") : std::to_string(self->selected_)));
        std::string titles = "[";
        for (auto& tab : self->tabs_) {
            auto item = tab->tabBarItem();
            if (titles.size() > 1) titles += ",";
            titles += DescribeNode::quoted(item->title());
            if (item->badgeValue()) titles += " badge=" + DescribeNode::quoted(*item->badgeValue());
        }
        node.addWord(titles + "]");
    };
    setView(container);
    container->addSubview(tabBar());
    // Index 0 puts the content beneath the tab bar, which was added just before. A selection made
    // before the view loaded gets its view in here.
    if (auto selected = selectedViewController()) container->insertSubview(selected->view(), 0);
}

void TabBarController::layoutTabs() {
    auto container = viewIfLoaded();
    if (!container) return;
    Rect bounds = container->bounds();
    // With bounds 800 high and a bottom inset of 34, the bar is 83 high. Shown, it sits at y 717
    // and the content is 717 high; away, it sits at y 800 and the content gets all 800.
    double barHeight = TabBar::Height + container->safeAreaInsets().bottom;
    // Away, the bar waits just below the bottom edge and the content takes its room.
    tabBar_->setFrame({0, bounds.height() - (barHiddenByPush_ ? 0 : barHeight), bounds.width(), barHeight});
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->view()->setFrame({0, 0, bounds.width(), bounds.height() - (barHiddenByPush_ ? 0 : barHeight)});
}

// One controller anywhere in the stack that hides the bar is enough, not just the top one, so
// pushing a further controller over it leaves the bar away. A selected controller that is not a
// navigation controller, or an empty stack, wants the bar.
bool TabBarController::barWanted() const {
    auto navigation = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!navigation) return true;
    auto stack = navigation->viewControllers();
    return std::none_of(stack.begin(), stack.end(), [](auto& c) { return c->hidesBottomBarWhenPushed(); });
}

void TabBarController::setBarHiddenByPush(bool hidden) {
    barHiddenByPush_ = hidden;
    tabBar()->setHidden(hidden);
    layoutTabs();
}

// A navigation controller in an unselected tab is ignored here, because select() works the flag
// out afresh when its tab is chosen.
void TabBarController::bottomBarMayChange(NavigationController& navigation, TransitionCoordinator& coordinator) {
    if (selectedViewController().get() != &navigation) return;
    bool hide = !barWanted();
    if (hide == barHiddenByPush_) return;
    if (!coordinator.isAnimated() || !isViewLoaded()) {
        setBarHiddenByPush(hide);
        return;
    }
    auto self = std::static_pointer_cast<TabBarController>(shared_from_this());
    // The bar must be visible while it slides, in either direction. When it is coming back it
    // still lies below the bottom edge, so unhiding it here shows nothing until the animated
    // layout moves it up.
    tabBar()->setHidden(false);
    coordinator.animateAlongsideTransition(
        [self, hide](const TransitionCoordinator&) {
            self->barHiddenByPush_ = hide;
            // The flag flips and layout runs inside the animation, so the bar and the content
            // height move together. Completion then sets the hidden state; after a cancel it uses
            // !hide, which is the starting value because equal values returned above.
            self->layoutTabs();
        },
        [self, hide](const TransitionCoordinator& done) { self->setBarHiddenByPush(done.isCancelled() ? !hide : hide); });
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool) {
    ui_detail::requireMainThread("TabBarController::setViewControllers");
    auto self = shared_from_this();
    auto previous = selectedViewController();
    bool visible = isOnScreen();
    // With B selected in [A, B, C], a new list [B, D] keeps B and its index becomes 0, while [D,
    // E] selects D. An empty list leaves no selection.
    bool keeps = previous && std::find(controllers.begin(), controllers.end(), previous) != controllers.end();
    std::shared_ptr<ViewController> next = keeps ? previous : controllers.empty() ? nullptr : controllers.front();
    bool changes = previous != next;
    // Begin and end calls surround the view swap, and both test the same stored `visible`, so they
    // stay paired even if the callbacks alter what is on screen.
    if (changes && visible) {
        if (previous) previous->beginAppearanceTransition(false, false);
        if (next) next->beginAppearanceTransition(true, false);
    }
    // The view is removed only while it still sits in this container. The isViewLoaded() test
    // comes first so that view() does not load a view just to remove it.
    if (changes && previous && previous->isViewLoaded() && previous->view()->superview() == viewIfLoaded())
        previous->view()->removeFromSuperview();
    // A tab another container has taken since stays with it.
    for (auto& old : tabs_)
        if (old->parent().get() == this && std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
            old->willMoveToParent(nullptr);
            old->removeFromParent();
        }
    // The old list is kept for comparison, so a tab present in both lists gets no parent calls and
    // only newcomers are added.
    auto oldTabs = tabs_;
    tabs_ = controllers;
    for (auto& tab : tabs_)
        if (std::find(oldTabs.begin(), oldTabs.end(), tab) == oldTabs.end()) {
            addChild(tab);
            tab->didMoveToParent(this);
        }
    // The index is looked up again even when the controller is kept, since its position may have
    // changed.
    selected_ = next ? std::size_t(std::find(tabs_.begin(), tabs_.end(), next) - tabs_.begin()) : NoSelection;
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& tab : tabs_) items.push_back(tab->tabBarItem());
    tabBar()->setItems(items);
    tabBar()->setSelectedItem(next ? next->tabBarItem() : nullptr);
    if (changes && next && isViewLoaded()) view()->insertSubview(next->view(), 0);
    if (changes && visible) {
        if (previous) previous->endAppearanceTransition();
        if (next) next->endAppearanceTransition();
    }
    if (auto container = viewIfLoaded()) container->setNeedsLayout();
    if (changes) setNeedsStatusBarAppearanceUpdate();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenOnScreen() const {
    if (auto selected = selectedViewController()) return {selected};
    return {};
}

// NoSelection is the largest size_t, so the bounds test covers it, and an empty list, without a
// case of its own.
std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void TabBarController::setSelectedIndex(std::size_t index) {
    ui_detail::requireMainThread("TabBarController::setSelectedIndex");
    // An index out of range is ignored, NoSelection included, so the selection cannot be cleared
    // this way.
    if (index >= tabs_.size()) return;
    select(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto at = std::find(tabs_.begin(), tabs_.end(), controller);
    if (at != tabs_.end()) setSelectedIndex(std::size_t(at - tabs_.begin()));
}

// The index must be below tabs_.size(); setSelectedIndex checks that. Choosing the current tab
// again only marks its item, with no appearance calls or view changes.
void TabBarController::select(std::size_t index) {
    auto self = shared_from_this();
    auto previous = selectedViewController();
    auto next = tabs_[index];
    // Set before barWanted() runs below, because that reads the selected controller; `previous`
    // had to be taken first.
    selected_ = index;
    tabBar()->setSelectedItem(next->tabBarItem());
    if (previous == next) return;
    // Another tab's stack decides the bar now.
    barHiddenByPush_ = !barWanted();
    tabBar()->setHidden(barHiddenByPush_);
    bool visible = isOnScreen();
    if (visible) {
        if (previous) previous->beginAppearanceTransition(false, false);
        next->beginAppearanceTransition(true, false);
    }
    // With no view loaded yet there is nothing to swap, and loadView inserts whichever controller
    // is selected by then.
    if (isViewLoaded()) {
        if (previous && previous->isViewLoaded()) previous->view()->removeFromSuperview();
        view()->insertSubview(next->view(), 0);
        layoutTabs();
    }
    if (visible) {
        if (previous) previous->endAppearanceTransition();
        next->endAppearanceTransition();
    }
    setNeedsStatusBarAppearanceUpdate();
}

// Matches by the item's address, not its title, so tabs with equal titles stay distinct.
std::shared_ptr<ViewController> TabBarController::controllerFor(const TabBarItem& item) const {
    for (auto& tab : tabs_)
        if (tab->tabBarItem().get() == &item) return tab;
    return nullptr;
}

// An item that belongs to no tab is refused; without a delegate, a known one is accepted.
bool TabBarController::tabBarShouldSelectItem(TabBar&, TabBarItem& item) {
    auto controller = controllerFor(item);
    if (!controller) return false;
    if (auto delegate = this->delegate()) return delegate->tabBarControllerShouldSelect(*this, *controller);
    return true;
}

void TabBarController::tabBarDidSelectItem(TabBar&, TabBarItem& item) {
    // Keeps the controller alive to the end of the call, even if the delegate drops its last other
    // owner.
    auto self = shared_from_this();
    auto controller = controllerFor(item);
    if (!controller) return;
    setSelectedViewController(controller);
    // Told after the selection is in place, and also when the tapped tab was already selected.
    if (auto delegate = this->delegate()) delegate->tabBarControllerDidSelect(*this, *controller);
}

}  // namespace platform
