#pragma once
// What a tab bar asks and tells its delegate (held weakly) when the user taps an item.

namespace platform {

class TabBar;
class TabBarItem;

class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    // Asked on every tap, the selected item's included.
    virtual bool tabBarShouldSelectItem(TabBar& /*tabBar*/, TabBarItem& /*item*/) { return true; }
    virtual void tabBarDidSelectItem(TabBar& /*tabBar*/, TabBarItem& /*item*/) {}
};

}  // namespace platform
