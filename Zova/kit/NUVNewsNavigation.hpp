#pragma once
// What a detail screen inherits to get a previous/next control in its navigation bar. The screen
// (a view controller) supplies the current item's index, the item count and the two buttons;
// the presses and the hooks do nothing here, and a screen that navigates overrides them. Main
// thread only.

#include <cstdint>
#include <memory>

#include "Platform/ui/core/Color.hpp"

namespace platform {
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
    // The attached value of the controller's view that remembers the bar's own tint.
    static constexpr const char* RememberedTintKey = "nuvnewsnav.rememberedTint";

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

    // Tints the bar of the controller's navigation controller until restoreNavBarTintColor, which
    // puts the bar's own tint back and forgets it. Outside a navigation controller both do nothing.
    static void overrideNavBarTintWith(platform::ViewController& controller, const platform::Color& color);
    static void restoreNavBarTintColor(platform::ViewController& controller);
};

}  // namespace zova
