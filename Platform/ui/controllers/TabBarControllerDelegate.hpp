#pragma once
// What a tab bar controller asks and tells its delegate (held weakly) when the user picks a tab.

namespace platform {

class TabBarController;
class ViewController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    // Asked on every tap of a tab, the selected one's included.
    virtual bool tabBarControllerShouldSelect(TabBarController& /*tabs*/, ViewController& /*controller*/) { return true; }
    virtual void tabBarControllerDidSelect(TabBarController& /*tabs*/, ViewController& /*controller*/) {}
};

}  // namespace platform
