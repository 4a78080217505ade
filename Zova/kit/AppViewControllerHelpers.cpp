/*
 * Finds the screen in view by walking down the controller tree, starting at the installed app root
 * or else at the key window's root. Script alerts use that walk to decide whether they may appear,
 * and install hands its result to the foundation layer's visible-screen hook as a kind of screen.
 * install also turns controller appearances into screen-view reports, which pass the learner's
 * analytics setting and a list of excluded class names first. A controller that implements
 * ProductAnalyticsScreen supplies its own state name and data for the report.
 */
#include "Zova/kit/AppViewControllerHelpers.hpp"

#include <algorithm>
#include <deque>

#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/kit/AppRootActions.hpp"
#include "Zova/kit/ProductAnalyticsScreen.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

using platform::ViewController;

// A class by its registered chain, or by its bare name while it is not registered.
bool isKind(const ViewController& controller, std::string_view name) {
    return controller.isKindOf(name) || platform::ClassRegistry::bareName(controller.className()) == name;
}

bool isPlayerScreen(const ViewController& controller) {
    // These names go through isKind, so a controller whose registered chain contains one of them
    // counts as a player too.
    for (std::string_view player : {"PlayerViewController", "PlayerFullScreenController", "NUVAVPlayerController",
                                    "NUVBrightCovePlayer"})
        if (isKind(controller, player)) return true;
    return false;
}

}  // namespace

const std::array<std::string_view, 31>& AppViewControllerHelpers::excludedScreenNames() {
    // The array size has to follow the list: a larger size would leave empty names at the end, and
    // a smaller one does not compile.
    static constexpr std::array<std::string_view, 31> names{
        // The toolkit's plain controller, navigation, alert, search and player screens,
        "Screen", "NavigationScreen", "AlertDialog", "SearchScreen", "PlayerViewController",
        // its other containers and the bare bases app screens build on,
        "PlayerFullScreenController", "TabScreen", "SplitScreen", "PageScreen", "ListScreen", "GridScreen",
        "HostingScreen",
        // and the screens of its system sheets and pickers.
        "ShareSheet", "CameraScreen", "ImageCropScreen", "PhotoAssetGrid", "DocumentPicker", "DocumentFolder",
        "CalendarEntryForm",
        // The app's containers and players.
        "NUVAppRootViewController", "NUVNavigationController", "Zova.VestraNavigationController",
        "Zova.WebViewViewController", "Zova.ModalProgressViewController", "Zova.PrimaryMenuTableViewController",
        "Zova.RootSplitViewControllerTavix", "Zova.SearchResultsTableController", "Zova.ZovaPlusNavigationController",
        "Zova.ZovaPlusScrollPageViewController", "Zova.NUVAVPlayerController", "Zova.NUVBrightCovePlayer"};
    return names;
}

bool AppViewControllerHelpers::isExcludedScreen(std::string_view className) {
    // Both sides are reduced to their bare names, so a listed name matches with or without its
    // qualifier. Unlike isKind this looks at the one class name alone, so a subclass with a name
    // of its own is not excluded through its base.
    auto bare = platform::ClassRegistry::bareName(className);
    const auto& names = excludedScreenNames();
    return std::any_of(names.begin(), names.end(),
                       [bare](std::string_view name) { return platform::ClassRegistry::bareName(name) == bare; });
}

std::shared_ptr<ViewController> AppViewControllerHelpers::visibleViewController() {
    std::shared_ptr<ViewController> root;
    if (auto actions = AppRootActions::shared()) root = actions->rootViewController();
    // The key window is only the fallback, for when no root is installed or the installed one has
    // no controller to give.
    if (!root)
        if (auto key = platform::Window::keyWindow()) root = key->rootViewController();
    return visibleViewController(std::move(root));
}

// Goes one level down per pass and returns the controller that has no next one. With tabs whose
// selected controller is a navigation controller showing a list, and a form presented by that
// list, the walk ends at the form. A container with nothing to show is its own answer.
std::shared_ptr<ViewController> AppViewControllerHelpers::visibleViewController(std::shared_ptr<ViewController> controller) {
    while (controller) {
        std::shared_ptr<ViewController> next;
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controller)) {
            next = navigation->visibleViewController();
        } else if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(controller)) {
            next = tabs->selectedViewController();
        } else if (auto split = std::dynamic_pointer_cast<platform::SplitViewController>(controller)) {
            auto columns = split->viewControllers();
            // The last column is taken as the one in view.
            if (!columns.empty()) next = columns.back();
        } else {
            next = controller->presentedViewController();
        }
        if (!next) return controller;
        controller = std::move(next);
    }
    // Reached only when the walk was started without a controller.
    return nullptr;
}

bool AppViewControllerHelpers::isPresentedModally(const ViewController& controller) {
    auto presenting = controller.presentingViewController();
    // The presenting controller can be one found through a parent, so it must also name this very
    // controller as what it presents.
    if (presenting && presenting->presentedViewController().get() == &controller) return true;
    if (auto navigation = controller.navigationController()) {
        auto host = navigation->presentingViewController();
        const auto& stack = navigation->viewControllers();
        // Inside a presented navigation controller only the first screen counts as modal. With a
        // stack of A and B, this test holds for A and fails for B, which was pushed on top.
        if (host && host->presentedViewController() == navigation && !stack.empty() && stack.front().get() == &controller)
            return true;
    }
    if (auto tabs = controller.tabBarController())
        if (std::dynamic_pointer_cast<platform::TabBarController>(tabs->presentingViewController())) return true;
    return false;
}

bool AppViewControllerHelpers::isInSubviewStack(const ViewController& controller) {
    // A controller whose view is not loaded yet counts as not shown, and asking goes through
    // viewIfLoaded so that the question does not need a view.
    auto view = controller.viewIfLoaded();
    return view && view->isInWindow();
}

// Searches breadth first from the visible controller through children and presented controllers.
// Containers above the visible controller are not part of the search.
bool AppViewControllerHelpers::isPresentInTheViewControllerHirearchy(const ViewController& controller) {
    auto visible = visibleViewController();
    if (!visible) return false;
    if (visible.get() == &controller) return true;
    std::deque<std::shared_ptr<ViewController>> pending;
    auto enqueueFollowers = [&pending](const ViewController& of) {
        for (const auto& child : of.children()) pending.push_back(child);
        if (auto presented = of.presentedViewController()) pending.push_back(std::move(presented));
    };
    enqueueFollowers(*visible);
    // Children and presented controllers form a tree, so the walk ends.
    while (!pending.empty()) {
        auto next = std::move(pending.front());
        pending.pop_front();
        if (next.get() == &controller) return true;
        enqueueFollowers(*next);
    }
    return false;
}

double AppViewControllerHelpers::navigationBarHeight(const ViewController& controller) {
    double height = 0;
    if (auto navigation = controller.navigationController()) height = navigation->navigationBar()->frame().height();
    auto application = platform::Application::shared();
    if (application && application->connectedScene()->isStatusBarHidden())
        height += application->statusBarFrame().height();
    return height;
}

void AppViewControllerHelpers::showScriptAlert(ViewController& controller, const std::string& message,
                                               const std::function<void()>& completion) {
    // The alert needs a controller that is in a window and is the visible one or below it.
    // Otherwise the message is dropped, yet completion still runs, so the caller is not left
    // waiting.
    if (isInSubviewStack(controller) && isPresentInTheViewControllerHirearchy(controller)) {
        // The title has three sources in turn: the localizer, the shipped text, and last the
        // shipped key itself, so the button is not left without a title.
        std::string ok = NUVLocalization::sharedLocalizer().localizedStringForKey(OKTitleKey);
        // The localizer answers a key it lacks with the key itself.
        if (ok.empty() || ok == OKTitleKey) ok = NUVLocalization::shippedStringForKey(ShippedOKTitleKey).value_or(ShippedOKTitleKey);
        auto alert = platform::AlertDialog::make("", message);
        alert->addAction(platform::AlertDialogAction::make(ok, platform::AlertDialogAction::Style::Default));
        controller.present(alert, true);
    }
    // The page waits for nothing the learner does.
    if (completion) completion();
}

std::string AppViewControllerHelpers::productAnalyticsStateName(const ViewController& controller) {
    if (auto* screen = dynamic_cast<const ProductAnalyticsScreen*>(&controller)) return screen->productAnalyticsStateName();
    // An empty name tells reportScreenView to use the class name instead.
    return {};
}

platform::Dictionary AppViewControllerHelpers::productAnalyticsMetaData(const ViewController& controller) {
    if (auto* screen = dynamic_cast<const ProductAnalyticsScreen*>(&controller)) return screen->productAnalyticsMetaData();
    return NUVCommon::analyiticsMetaData();
}

void AppViewControllerHelpers::reportScreenView(ViewController& controller) {
    std::string className(controller.className());
    auto details = NUVAppSession::sharedSession().learnerDetails();
    // The setting and the exclusion list are checked before the controller is asked for its name
    // and data, so a screen that is not reported does no work for it. Without learner details
    // nothing is reported.
    if (!details || !details->productAnalyticsEnabled) return;
    if (isExcludedScreen(className)) return;
    std::string state = productAnalyticsStateName(controller);
    platform::Dictionary data = productAnalyticsMetaData(controller);
    // Set after the screen's own data, so the navigation title is the one that stands under this
    // key.
    if (auto title = controller.navigationItemTitle()) data.set(PageTitleKey, *title);
    platform::MarketingAnalytics::trackState(state.empty() ? className : state, std::move(data));
}

void AppViewControllerHelpers::install() {
    platform::CaptureHooks::shared().install(CaptureInstallerName, {}, [] {
        ViewController::viewDidAppearCapture().observe({}, [](platform::Object& instance, bool) {
            // The capture hands over a plain platform object, so the cast picks out the
            // controllers and anything else is passed over.
            if (auto* controller = dynamic_cast<ViewController*>(&instance)) reportScreenView(*controller);
        });
    });
    ViewControllerHelpers::visibleViewControllerHook().install([] {
        using Screen = ViewControllerHelpers::VisibleScreen;
        // Worked out again at each query, so the hook keeps no controller alive between calls.
        auto visible = visibleViewController();
        if (!visible) return Screen::None;
        // Players are tested first and alerts second; whatever is left, a container with nothing
        // to show included, is OtherScreen.
        if (isPlayerScreen(*visible)) return Screen::PlayerScreen;
        if (isKind(*visible, "AlertDialog")) return Screen::Alert;
        return Screen::OtherScreen;
    });
}

}  // namespace zova
