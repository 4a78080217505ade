/*
 * Sets up navigation bars and loading indicators for screens, mostly as free functions that work
 * on a controller passed in. What must outlast a call, the saved bar tint and the indicator, is
 * kept as an attached value on the controller or its view, so screens need no members for it.
 * Overriding and restoring the tint form a pair, as do showing and hiding the indicator. The bar
 * items are built from the size class and session state at the time of the call, so a change in
 * either shows only after another call.
 */
#include "Zova/kit/NUVNewsNavigation.hpp"

#include <any>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/ButtonHelpers.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

// The bar of the controller's navigation controller; a navigation controller's own bar when the
// controller is one (the home tabs send it to their navigation controller).
std::shared_ptr<platform::NavigationBar> barOf(platform::ViewController& controller) {
    // Tested first because navigationController() names the controller that encloses this one,
    // which for a navigation controller is not itself.
    if (auto* navigation = dynamic_cast<platform::NavigationController*>(&controller)) return navigation->navigationBar();
    auto navigation = controller.navigationController();
    return navigation ? navigation->navigationBar() : nullptr;
}

}  // namespace

std::shared_ptr<NUVUpDownNavigationView> NUVNewsNavigation::upDownnavigationView() {
    // The class is mixed into screens and is no platform object itself, so the cast looks across
    // to the screen's other base. A host that is not such an object gets a view without target or
    // actions.
    auto* screen = dynamic_cast<platform::Object*>(this);
    if (!screen) return NUVUpDownNavigationView::make(nullptr, {}, {});
    // Declared on the screen itself, so the handlers live exactly as long as it does.
    screen->declareAction(PreviousButtonPressedAction, [this](platform::Object*, const platform::Event*) {
        nuvnewsnav_previousButtonPressed();
    });
    screen->declareAction(NextButtonPressedAction, [this](platform::Object*, const platform::Event*) {
        nuvnewsnav_nextButtonPressed();
    });
    // shared_from_this needs a screen that already has a shared owner, so this can't be called
    // from its constructor.
    return NUVUpDownNavigationView::make(screen->shared_from_this(), PreviousButtonPressedAction, NextButtonPressedAction);
}

// Switches off the button that would step past an end of the list. With 5 items, index 0 disables
// previous and index 4 disables next; with a single item both are off. Call it again after the
// index or the count changes.
void NUVNewsNavigation::configureNavigationBarForNewsNavigation() {
    std::int64_t index = currentNewsItemIndex();
    if (auto previous = nuvnewsnav_previousButton()) previous->setEnabled(index > 0);
    if (auto next = nuvnewsnav_nextButton()) next->setEnabled(index != newsItemCount() - 1);
}

namespace {

platform::SizeClass barHelperSizeClass(platform::ViewController& controller) {
    return controller.view()->traitCollection().horizontalSizeClass;
}

std::string barHelperText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// The toggle stays null without a split view or outside regular width, and setting null clears one
// placed by an earlier call. This makes it fit to call again after a size change.
void configureSplitViewControllerDisplayModeButtonItem(platform::ViewController& controller) {
    auto item = controller.navigationItem();
    std::shared_ptr<platform::BarButtonItem> toggle;
    auto split = controller.splitViewController();
    auto displayMode = split ? split->displayModeButtonItem() : nullptr;
    if (displayMode && barHelperSizeClass(controller) == platform::SizeClass::Regular) {
        // A new item borrows the target and action of the split view's own button, so a tap does
        // the same while the picture and the spoken label are chosen here.
        toggle = platform::BarButtonItem::withImage(platform::systemImageNamed(NUVNewsNavigation::SidebarSymbolName),
                                                    platform::BarButtonItem::Style::Plain, displayMode->target(),
                                                    displayMode->action());
        toggle->setAccessibilityLabel(barHelperText(NUVNewsNavigation::SidebarTitleKey));
    }
    item->setLeftBarButtonItem(std::move(toggle));
    // A left item would otherwise take the place of the back button.
    item->setLeftItemsSupplementBackButton(true);
}

void configureProfileInitialsBarButtonItemWithSelector(platform::ViewController& controller, const std::string& action) {
    auto item = controller.navigationItem();
    // Only compact width carries the profile button; at other widths the right item is cleared,
    // including a button left from before.
    if (barHelperSizeClass(controller) != platform::SizeClass::Compact) {
        item->setRightBarButtonItem(nullptr);
        return;
    }
    auto& session = NUVAppSession::sharedSession();
    const double side = NUVNewsNavigation::ProfileButtonSide;
    auto button = std::make_shared<platform::Button>(platform::Button::Type::System, platform::Rect{0, 0, side, side});
    button->setShowsLargeContentViewer(true);
    button->setAccessibilityLabel(barHelperText(NUVNewsNavigation::ProfileTitleKey));
    if (session.isInAdminMode()) {
        auto configuration = platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Title1,
                                                                          platform::SymbolConfiguration::Scale::Large);
        button->setImage(platform::systemImageNamed(ButtonHelpers::PersonSymbolName, configuration));
        button->setTintColor(platform::Color::red());
        // Staging takes precedence: while it is on, the learner's name is not announced.
        if (session.isStagingOn()) {
            button->setAccessibilityValue(barHelperText(NUVNewsNavigation::StagingHintKey));
        } else {
            auto details = session.learnerDetails();
            // Missing details or a missing preferred name give an empty string, so the hint is
            // still filled in, only without a name.
            std::string name = details && details->preferredName ? *details->preferredName : std::string();
            button->setAccessibilityValue(platform::TextTemplate::fill(barHelperText(NUVNewsNavigation::ViewAsHintFormatKey), {name}));
        }
        // Read after setImage, so the enlarged view shows the same symbol as the button.
        button->setLargeContentImage(button->currentImage());
    } else {
        // Where the rounded face is not installed the button's own font stays.
        if (auto font = platform::Font::named(ButtonHelpers::InitialsFontName, NUVNewsNavigation::ProfileTitleFontSize))
            button->titleLabel()->setFont(*font);
        button->setTitleColor(platform::Color::white());
        button->setBackgroundColor(platform::Color::white());
        ButtonHelpers::configureUserInitialsWithTitleGradientLayer(*button);
        const double large = NUVNewsNavigation::ProfileLargeContentSide;
        ButtonHelpers::configureUserInitialsLargeContentImageWithBounds(*button, platform::Rect{0, 0, large, large});
    }
    button->setLargeContentTitle(barHelperText(NUVNewsNavigation::ProfileTitleKey));
    // The controller is the target, so the action passed in has to be one that it handles.
    button->addTarget(controller.shared_from_this(), action, platform::ControlEvent::TouchUpInside);
    item->setRightBarButtonItem(platform::BarButtonItem::withCustomView(button));
}

// The old tint goes to the controller's view and has to be read before the new one is set. Without
// a bar nothing is saved, and a later restore has nothing to do.
void overrideNavBarTintWith(platform::ViewController& controller, const platform::Color& color) {
    auto bar = barOf(controller);
    if (!bar) return;
    // Replaces what an earlier override saved: two in a row bring back the first one's colour.
    controller.view()->setAttachedValue(NUVNewsNavigation::SavedNavBarTintColorKey, bar->tintColor());
    bar->setTintColor(color);
}

// Looks the bar up again, so call it while the controller still belongs to its navigation
// controller; without a bar the saved colour stays where it is.
void restoreNavBarTintColor(platform::ViewController& controller) {
    auto bar = barOf(controller);
    if (!bar) return;
    auto view = controller.view();
    auto saved = view->attached<platform::Color>(NUVNewsNavigation::SavedNavBarTintColorKey);
    if (!saved) return;
    bar->setTintColor(*saved);
    // Erasing the saved colour makes a second restore do nothing, so it cannot undo a tint set in
    // between.
    view->setAttachedValue(NUVNewsNavigation::SavedNavBarTintColorKey, std::any{});
}

std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView(const platform::ViewController& controller) {
    auto stored = controller.attached<std::shared_ptr<platform::ActivityIndicatorView>>(NUVNewsNavigation::ActivityIndicatorViewKey);
    return stored ? *stored : nullptr;
}

void setActivityIndicatorView(platform::ViewController& controller, std::shared_ptr<platform::ActivityIndicatorView> indicator) {
    // Null is stored as an empty value, not as a null pointer, so clearing removes the attachment
    // itself.
    if (indicator) controller.setAttachedValue(NUVNewsNavigation::ActivityIndicatorViewKey, std::move(indicator));
    else controller.setAttachedValue(NUVNewsNavigation::ActivityIndicatorViewKey, std::any{});
}

// Being attached is not enough: an indicator that has stopped hides itself and counts as not
// visible.
bool isActivityIndicatorVisible(const platform::ViewController& controller) {
    auto indicator = activityIndicatorView(controller);
    return indicator && !indicator->isHidden();
}

void setActivityIndicatorVisible(platform::ViewController& controller, bool visible) {
    // Repeated calls with the same value change nothing, so showing twice adds a single indicator.
    if (visible == isActivityIndicatorVisible(controller)) return;
    if (visible) {
        auto root = controller.view();
        auto indicator = std::make_shared<platform::ActivityIndicatorView>(platform::ActivityIndicatorView::Style::Large);
        // Flexible in both directions, so the cover grows and shrinks with the screen, for example
        // on rotation.
        indicator->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        indicator->setFrame(root->frame());
        indicator->setCenter(root->center());
        // Opaque, so the screen's content does not show while it reloads.
        indicator->setBackgroundColor(platform::SystemColor::systemBackground());
        indicator->setHidesWhenStopped(true);
        indicator->startAnimating();
        // Added last, so it lies above the subviews already there and covers them.
        root->addSubview(indicator);
        setActivityIndicatorView(controller, std::move(indicator));
        return;
    }
    if (auto indicator = activityIndicatorView(controller)) {
        indicator->stopAnimating();
        indicator->removeFromSuperview();
    }
    // Drops the attached reference too, so the next show builds a fresh indicator.
    setActivityIndicatorView(controller, nullptr);
}

}  // namespace zova
