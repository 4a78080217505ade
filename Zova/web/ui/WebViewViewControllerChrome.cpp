/*
 * Fits the web viewer with its bar buttons, closes it, and answers the toolkit's questions about
 * bars and rotation. The setters store a choice in the scriptHandler fields, and the const
 * overrides hand back what was stored, so the fields are the one link between the two. A change to
 * the status bar shows only after setNeedsStatusBarAppearanceUpdate, which has to follow the
 * store. Callbacks that may outlive the viewer hold it weakly and do nothing once it is gone.
 */
#include "Zova/web/ui/WebViewViewController.hpp"

#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"

namespace zova {

namespace {

constexpr const char* chromeOptionsSymbol = "ellipsis.circle.fill";
constexpr const char* chromeOptionsLabelKey = "VST.MORE.ACCESSIBILITY_LABEL";
constexpr const char* chromeDoneTitleKey = "VST.DONE.TITLE";
// Each action name is used twice in setupBarButtons, once to declare the handler and once for the
// button, and the two must match for a tap to reach its handler.
constexpr const char* chromeOptionsAction = "moreOptions";
constexpr const char* chromeCloseAction = "close";
constexpr const char* chromeNoParentLine = "no parent, view has appeared = ";

// Asks viewIfLoaded rather than view, so that a question about the style does not load the view;
// before loading, the current traits stand in.
bool chromeAppearanceIsDark(const platform::ViewController& viewer) {
    auto view = viewer.viewIfLoaded();
    auto traits = view ? view->traitCollection() : platform::TraitCollection::current();
    return traits.userInterfaceStyle == platform::UserInterfaceStyle::Dark;
}

}  // namespace

// Called by loadContent on each load, so it builds both buttons afresh. The options button needs
// an asset, and the done button needs a modal presentation; a viewer with neither gets no button
// here.
void WebViewViewController::setupBarButtons() {
    auto& texts = NUVLocalization::sharedLocalizer();
    auto item = navigationItem();
    // The handlers live in the viewer, so the viewer is there whenever they run.
    declareAction(chromeOptionsAction, [this](platform::Object*, const platform::Event*) { moreOptions(); });
    declareAction(chromeCloseAction, [this](platform::Object*, const platform::Event*) { close(); });

    optionsBarButtonItem_.reset();
    if (asset_) {
        optionsBarButtonItem_ = platform::BarButtonItem::withImage(platform::systemImageNamed(chromeOptionsSymbol),
                                                                   platform::BarButtonItem::Style::Done,
                                                                   shared_from_this(), platform::Action(chromeOptionsAction));
        optionsBarButtonItem_->setAccessibilityLabel(texts.localizedValueForKey(chromeOptionsLabelKey));
        item->setRightBarButtonItem(optionsBarButtonItem_);
    }

    doneBarButtonItem_.reset();
    if (!AppViewControllerHelpers::isPresentedModally(*this)) return;
    doneBarButtonItem_ = std::make_shared<platform::BarButtonItem>(texts.localizedValueForKey(chromeDoneTitleKey),
                                                                   platform::BarButtonItem::Style::Done,
                                                                   shared_from_this(), platform::Action(chromeCloseAction));
    // Runs after the options button was placed, so a done button on the right takes over that
    // place; on the left, both buttons are there together.
    if (shouldShowRightDoneButtonItem_)
        item->setRightBarButtonItem(doneBarButtonItem_);
    else
        item->setLeftBarButtonItem(doneBarButtonItem_);
}

// The blocks run from the dismissal's completion, when the viewer is already off the screen.
// dismissBlock_ comes first, and optOutContentDismissBlock_ follows only if the user opted out in
// the meantime.
void WebViewViewController::close() {
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    dismiss(true, [weak] {
        auto viewer = weak.lock();
        if (!viewer) return;
        if (viewer->dismissBlock_) viewer->dismissBlock_();
        if (viewer->hasUserOptedOutOfProgram_ && viewer->optOutContentDismissBlock_) viewer->optOutContentDismissBlock_();
    });
}

// Records the opt-out and leaves the viewer open; close() reads the flag later to decide on its
// second block.
void WebViewViewController::handleUserOptedOutNotification(const platform::Notification& /*notification*/) {
    // Posted from any queue; the flag is the viewer's, so it changes on main.
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    platform::DispatchQueue::main()->async([weak] {
        if (auto viewer = weak.lock()) viewer->hasUserOptedOutOfProgram_ = true;
    });
}

// Loads the page again so that it is laid out with the new text size; before a web view exists
// there is nothing to refresh.
void WebViewViewController::userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification& /*notification*/) {
    if (webView_) webView_->reload();
}

void WebViewViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // The bar is shown again for whatever comes next, while
    // scriptHandlerPrefersNavigationBarHidden_ keeps the page's wish.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
    // Only the status-bar flag: the page's other choices hold when the viewer comes back.
    scriptHandlerPrefersStatusBarHidden_ = false;
    // Must follow the line that clears the flag, because the toolkit answers this by asking
    // prefersStatusBarHidden.
    setNeedsStatusBarAppearanceUpdate();
    if (NUVDeviceAdditions::isPalmet()) {
        // The device's orientation is set first, since the application then rotates to whatever
        // the device reports.
        platform::Device::current().setOrientation(platform::Device::Orientation::Portrait);
        if (auto application = platform::Application::shared()) (void)application->rotateToDeviceOrientation();
    }
    captureSpentTimeOnContentEvent();
}

// Applies the stored bar choice, without animation, as the viewer enters a navigation controller.
// The cast gives null both for a null parent and for a parent of another kind, so both end at the
// log line.
void WebViewViewController::willMoveToParent(platform::ViewController* parent) {
    // The toolkit's own step is left out on purpose: it does nothing the viewer needs.
    if (auto* navigation = dynamic_cast<platform::NavigationController*>(parent)) {
        navigation->setNavigationBarHidden(scriptHandlerPrefersNavigationBarHidden_, false);
        return;
    }
    NUVConsole::write(NUVConsole::Level::Debug,
                      std::string(chromeNoParentLine) + (viewHasAppeared_ ? "true" : "false"));
}

bool WebViewViewController::shouldAutorotate() const { return scriptHandlerShouldAutorotate_; }

unsigned WebViewViewController::supportedInterfaceOrientations() const {
    return scriptHandlerSupportedInterfaceOrientations_;
}

bool WebViewViewController::prefersStatusBarHidden() const { return scriptHandlerPrefersStatusBarHidden_; }

platform::StatusBarStyle WebViewViewController::preferredStatusBarStyle() const {
    return scriptHandlerPreferredStatusBarStyle_;
}

// The wish is stored first, so that it also holds without a navigation controller and
// willMoveToParent can apply it later. Without a web view, only the constraint and the web view's
// own style are skipped.
void WebViewViewController::setNavigationBarHidden(bool hidden) {
    scriptHandlerPrefersNavigationBarHidden_ = hidden;
    auto root = view();
    if (webView_) {
        // Hidden, the page reaches under the status bar.
        auto top = hidden ? webView_->topAnchor().constraintEqualTo(root->topAnchor())
                          : webView_->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide()->topAnchor());
        // The old top constraint is switched off before the new one is switched on; both at once
        // would tie the web view's top to two different anchors.
        if (webViewTopConstraint_) webViewTopConstraint_->setActive(false);
        webViewTopConstraint_ = top;
        webViewTopConstraint_->setActive(true);
    }
    // Light under a hidden bar, so the page's own colours decide; the system's again when shown.
    root->setOverrideUserInterfaceStyle(hidden ? std::optional(platform::UserInterfaceStyle::Light) : std::nullopt);
    // Read after the root's override has changed, so the web view follows the style the root now
    // has.
    if (webView_) webView_->setOverrideUserInterfaceStyle(root->traitCollection().userInterfaceStyle);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(hidden, true);
}

void WebViewViewController::setStatusBarHidden(bool hidden) {
    scriptHandlerPrefersStatusBarHidden_ = hidden;
    setNeedsStatusBarAppearanceUpdate();
}

// Turns a number from the page into a style; a number that matches neither light nor dark content
// becomes Default. For example, a request for dark content is stored as DarkContent in a light
// appearance but as Default in a dark one.
void WebViewViewController::setStatusBarStyle(std::int64_t style) {
    using Style = platform::StatusBarStyle;
    Style requested = Style::Default;
    if (style == static_cast<std::int64_t>(Style::LightContent)) requested = Style::LightContent;
    else if (style == static_cast<std::int64_t>(Style::DarkContent)) requested = Style::DarkContent;
    // Dark text over a dark appearance would not show: only light content is kept there.
    if (requested != Style::LightContent && chromeAppearanceIsDark(*this)) requested = Style::Default;
    scriptHandlerPreferredStatusBarStyle_ = requested;
    setNeedsStatusBarAppearanceUpdate();
}

void WebViewViewController::setShouldAutorotate(bool autorotate) { scriptHandlerShouldAutorotate_ = autorotate; }

void WebViewViewController::setSupportedOrientations(std::uint64_t mask) {
    // Bits outside All are masked off while the value still has 64 bits, before it is narrowed to
    // unsigned.
    scriptHandlerSupportedInterfaceOrientations_ = static_cast<unsigned>(mask & platform::InterfaceOrientationMask::All);
}

}  // namespace zova
