/*
 * Creates the content viewer and reacts to its appearance and trait changes. A viewer starts
 * without content and is then given a URL or an asset. Loading waits for the first viewWillAppear,
 * so the source must be set before then.
 */
#include "Zova/web/ui/WebViewViewController.hpp"

#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentLogScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentUIScriptMessageHandler.hpp"

namespace zova {

// The pause flag is read from the defaults here, so a later change to the stored setting does not
// reach a viewer that already exists. The orientation mask replaces the header's 0: every
// orientation, less upside-down portrait when isPalmet() is true.
WebViewViewController::WebViewViewController()
    : kPauseBeforeLoad_(platform::UserDefaults::standard().boolean(PauseBeforeLoadKey)),
      scriptHandlerSupportedInterfaceOrientations_(NUVDeviceAdditions::isPalmet()
                                                       ? platform::InterfaceOrientationMask::All &
                                                             ~platform::InterfaceOrientationMask::PortraitUpsideDown
                                                       : platform::InterfaceOrientationMask::All) {}

WebViewViewController::~WebViewViewController() = default;

std::shared_ptr<WebViewViewController> WebViewViewController::init() {
    return std::make_shared<WebViewViewController>();
}

std::shared_ptr<WebViewViewController> WebViewViewController::initWithUrl(platform::URL url) {
    auto viewer = init();
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setUrl(std::move(url));
    return viewer;
}

std::shared_ptr<WebViewViewController> WebViewViewController::makeForAsset(std::shared_ptr<NUVLearnAssetUserData> asset) {
    auto viewer = init();
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setAsset(std::move(asset));
    return viewer;
}

void WebViewViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Only a viewer that is not presented modally gets the split view's display mode button.
    if (!AppViewControllerHelpers::isPresentedModally(*this))
        configureSplitViewControllerDisplayModeButtonItem(*this);
    // The page loads once per viewer; a return from a screen above only starts a new interval.
    if (!viewHasAppeared_)
        loadContent();
    else
        startTime_ = NUVDateAdditions::currentGMTInMilliseconds();
    // Set last because the branch above reads it: at the first appearance it is still false and
    // loadContent runs, at the second it is true and only startTime_ changes.
    viewHasAppeared_ = true;
}

// The style comes from the view's current traits, since the argument holds the old ones. Before
// the view loads there is no web view, and the change is skipped.
void WebViewViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    if (webView_) webView_->setOverrideUserInterfaceStyle(view()->traitCollection().userInterfaceStyle);
}

}  // namespace zova
