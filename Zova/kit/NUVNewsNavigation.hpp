#pragma once
// What a detail screen inherits to get a previous/next control in its navigation bar; below it, the
// bar helpers of every screen. The screen
// (a view controller) supplies the current item's index, the item count and the two buttons;
// the presses and the hooks do nothing here, and a screen that navigates overrides them. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/core/Color.hpp"

namespace platform {
class ActivityIndicatorView;
class Button;
class ViewController;
}  // namespace platform

namespace zova {

class NUVUpDownNavigationView;

class NUVNewsNavigation {
public:
    enum class Direction { Previous, Next };
    static constexpr const char* PreviousButtonPressedAction = "nuvnewsnav_previousButtonPressed";
    static constexpr const char* NextButtonPressedAction = "nuvnewsnav_nextButtonPressed";
    // Attached to the controller's root view: the bar's tint from before the last override.
    static constexpr const char* SavedNavBarTintColorKey = "ViewHelpers.savedNavBarTintColor";
    // Attached to the controller: the loading indicator while it shows.
    static constexpr const char* ActivityIndicatorViewKey = "NUVNewsNavigation.activityIndicatorView";
    static constexpr const char* SidebarSymbolName = "sidebar.left";
    static constexpr const char* SidebarTitleKey = "VST.ACCESSIBILITY.SIDEBAR.TITLE";
    static constexpr const char* ProfileTitleKey = "VST.PROFILE.PROFILE.HEADING.TITLE";
    static constexpr const char* StagingHintKey = "VST.STAGING.MODE.ACCESSIBILITY_HINT_FORMAT";
    static constexpr const char* ViewAsHintFormatKey = "VST.VIEWINGAS.ACCESSIBILITY_HINT_FORMAT";
    static constexpr double ProfileButtonSide = 36;
    static constexpr double ProfileTitleFontSize = 17;
    static constexpr double ProfileLargeContentSide = 100;

    virtual ~NUVNewsNavigation() = default;

    virtual std::int64_t currentNewsItemIndex() const = 0;
    virtual std::int64_t newsItemCount() const = 0;
    virtual std::shared_ptr<platform::Button> nuvnewsnav_previousButton() const = 0;
    virtual std::shared_ptr<platform::Button> nuvnewsnav_nextButton() const = 0;

    virtual void nuvnewsnav_previousButtonPressed() {}
    virtual void nuvnewsnav_nextButtonPressed() {}
    virtual bool nuvnewsnav_navigateToItem(std::int64_t /*item*/, Direction /*direction*/) { return false; }
    virtual void nuvnewsnav_updateBarItems() {}

    // A new control whose buttons send the two presses to this screen (not retained). The screen
    // must be a view controller (any toolkit object) when this is called.
    std::shared_ptr<NUVUpDownNavigationView> upDownnavigationView();
    // Previous enabled above the first item; next unless on the last one (so with no items next
    // stays enabled).
    void configureNavigationBarForNewsNavigation();
};

// The bar controls and the loading cover every screen shares, on any controller. Main thread only.

// At regular width inside a split view: a "sidebar.left" left item doing what the split's
// display-mode button does; otherwise no left item. The back button stays beside it.
void configureSplitViewControllerDisplayModeButtonItem(platform::ViewController& controller);
// At compact width: a new 36-point profile button as the right item, sending `action` to the
// controller on a tap (the initials, or a red person symbol in an admin mode); otherwise no
// right item.
void configureProfileInitialsBarButtonItemWithSelector(platform::ViewController& controller, const std::string& action);
// Saves the bar's tint on the controller's root view (replacing what was saved) and tints the
// bar; restoreNavBarTintColor puts the saved tint back and forgets it. Outside a navigation
// controller both do nothing. A navigation controller tints its own bar.
void overrideNavBarTintWith(platform::ViewController& controller, const platform::Color& color);
void restoreNavBarTintColor(platform::ViewController& controller);
// A large indicator over the whole root view while the screen loads; setting the current
// state again changes nothing.
bool isActivityIndicatorVisible(const platform::ViewController& controller);
void setActivityIndicatorVisible(platform::ViewController& controller, bool visible);
// The indicator while it shows (nothing when the attached value is missing or of another type).
std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView(const platform::ViewController& controller);
void setActivityIndicatorView(platform::ViewController& controller, std::shared_ptr<platform::ActivityIndicatorView> indicator);

}  // namespace zova
