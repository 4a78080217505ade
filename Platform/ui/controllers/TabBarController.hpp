#pragma once
// Tabs: one child controller per tab, the selected one's view above the tab bar. Each child's tab
// shows its tabBarItem(). Setting the selection in code asks nobody; a tap on a tab asks the
// delegate's should-select (also for the selected tab), then selects and tells its did-select.
// Appearance goes to the selected child only. Its describe() line: Tabs selected=1 ["Discover",
// "For You" badge="3","Search"]. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/ui/controllers/TabBarDelegate.hpp"
#include "Platform/ui/controllers/ContainerController.hpp"

namespace platform {

class NavigationController;
class TabBar;
class TabBarControllerDelegate;
class TransitionCoordinator;

class TabBarController : public ContainerController, public TabBarDelegate {
public:
    static constexpr std::size_t NoSelection = static_cast<std::size_t>(-1);

    TabBarController();
    ~TabBarController() override;
    std::string_view className() const override { return "TabScreen"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
    // Keeps the selected controller when it stays, else selects the first. `animated` is kept
    // for callers; the bar changes at once.
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated = false);
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    // Hidden and alpha are the view's own (and animate as such).
    std::shared_ptr<TabBar> tabBar();

    void loadView() override;
    // As a screen: a tab container showing its selected controller.
    Container screenContainer() const override { return Container::tab; }
    std::shared_ptr<ScreenNode> selectedScreen() const override { return selectedViewController(); }
    // The selected controller decides the status bar.
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return selectedViewController(); }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override { return selectedViewController(); }

    // Whether the tab bar is away for a pushed controller that hides it.
    bool isTabBarHiddenByPush() const { return barHiddenByPush_; }
    // The selected navigation controller's stack changed: the bar goes or comes back with the
    // transition (at once when it does not animate; put back when it is cancelled).
    void bottomBarMayChange(NavigationController& navigation, TransitionCoordinator& coordinator);

    bool tabBarShouldSelectItem(TabBar& tabBar, TabBarItem& item) override;
    void tabBarDidSelectItem(TabBar& tabBar, TabBarItem& item) override;

private:
    std::vector<std::shared_ptr<ViewController>> childrenOnScreen() const override;
    void select(std::size_t index);
    void layoutTabs();
    bool barWanted() const;
    void setBarHiddenByPush(bool hidden);
    std::shared_ptr<ViewController> controllerFor(const TabBarItem& item) const;

    std::vector<std::shared_ptr<ViewController>> tabs_;
    std::size_t selected_ = NoSelection;
    std::shared_ptr<TabBar> tabBar_;
    bool barHiddenByPush_ = false;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace platform
