/*
 * Turns a link's URL into a tab switch plus one opened target, or stores the link for later.
 * routeOnMain stores it in deferredURL while there is no learner ID or the app is cold-launching;
 * routeDeferredURL takes it out and sends it through routeOnMain again. Otherwise parseRoute maps
 * the host to a DeepLinkResource, DeepLinkRoute::plan combines that with the path, and
 * performRoute runs switchTab and then openRouteTarget. Tab switching walks the controller tree
 * under the app's root controller, so until that root exists a switch does nothing. The deferred
 * slot is the state that outlives a call.
 */
#include "Zova/shell/NUVDeepLinkRouter.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TabBarController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/achievements/ui/AchievementBadgesListVC.hpp"
#include "Zova/admin/ui/SupportViewController.hpp"
#include "Zova/collections/ui/SavedContentsViewController.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/DeepLinkRoute.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/PrimaryMenuTableViewController.hpp"
#include "Zova/shell/RootSplitViewControllerTavix.hpp"

namespace zova {

namespace {

using RouterTarget = DeepLinkRoute::Target;

// What a link's annotation may change about its routing. A link without an annotation gets these
// defaults: the tab is switched and open modals stay.
struct RouterAnnotation {
    bool switchTab = true;
    bool shouldDismissModals = false;
};

// Only a dictionary is read; a key whose value is not a Boolean keeps its default.
RouterAnnotation readRouterAnnotation(const std::optional<platform::Value>& annotation) {
    RouterAnnotation read;
    // A missing annotation and one that is not a dictionary both end up as a null pointer here, so
    // the defaults go back untouched.
    const platform::Dictionary* values = annotation ? annotation->dictionary() : nullptr;
    if (!values) return read;
    // value_or writes the field even when the value is not a Boolean, so the fallbacks here and
    // below have to match the defaults in the struct.
    if (const auto* value = values->find(DeepLinkRouting::SwitchTabKey)) read.switchTab = value->boolValue().value_or(true);
    if (const auto* value = values->find(DeepLinkRouting::ShouldDismissModalsKey))
        read.shouldDismissModals = value->boolValue().value_or(false);
    return read;
}

// Null while there is no delegate or the delegate has no root controller; callers then leave the
// screens as they are.
std::shared_ptr<NUVAppRootViewController> routerRoot() {
    auto delegate = NUVAppDelegate::sharedDelegate();
    return delegate ? delegate->rootViewController() : nullptr;
}

// The selected tab's top screen when that tab is a navigation controller.
std::shared_ptr<platform::ViewController> routerSelectedTabTop(NUVAppRootViewController& root) {
    auto index = root.selectedIndex();
    const auto& children = root.viewControllers();
    // Also covers a root without children: index 0 is then already >= 0.
    if (index >= children.size()) return nullptr;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(children[index]);
    return navigation ? navigation->topViewController() : nullptr;
}

// The first tab whose stack starts with a screen of type Screen becomes the selected one.
template <class Screen>
void routerSelectTabStartingWith(NUVAppRootViewController& root) {
    const auto& children = root.viewControllers();
    // The test looks at the bottom of a stack, so a tab is found however many screens are pushed
    // on it. With tabs starting [ForYou, Discover] and Screen = DiscoverViewController, index 0
    // fails the cast and index 1 is selected. Without a match the selection stays.
    for (std::size_t index = 0; index < children.size(); ++index) {
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(children[index]);
        // The emptiness check has to come before front(), which is undefined on an empty
        // container.
        if (!navigation || navigation->viewControllers().empty()) continue;
        if (!std::dynamic_pointer_cast<Screen>(navigation->viewControllers().front())) continue;
        root.setSelectedIndex(index);
        return;
    }
}

// The screen gets a navigation controller of its own, so it comes up modally with a separate stack
// instead of being pushed on the presenter's.
void routerPresentWrapped(platform::ViewController& presenter, const std::shared_ptr<platform::ViewController>& screen) {
    presenter.present(platform::NavigationController::withRoot(screen), true);
}

}  // namespace

// What route.text, route.first and route.second mean depends on the target: for openEventSession
// first is the event ID and second the session ID, for openProgram they are the program ID and the
// store ID. There is no default case, so a compiler that checks enum switches can point out a
// target added without a branch here.
void NUVDeepLinkRouter::openRouteTarget(const DeepLinkRoute& route) {
    using R = NUVDeepLinkRouter;
    switch (route.target) {
        case RouterTarget::none: break;
        case RouterTarget::popToRoot: {
            // The stack popped is the one on the selected tab, so the switch performRoute made
            // beforehand decides which tab goes back to its first screen.
            auto top = R::currentTopViewController();
            if (!top) break;
            if (auto navigation = top->navigationController()) (void)navigation->popToRootViewController(true);
            break;
        }
        case RouterTarget::openWrapperCollections: R::openWrapperCollections(); break;
        case RouterTarget::openZovaPlusByPartNumber: R::openZovaPlusByPartNumber(route.text); break;
        case RouterTarget::openExperienceHistory: R::openExperienceHistory(); break;
        case RouterTarget::openAccountInformation: R::openAccountInformation(); break;
        case RouterTarget::openAssetsByPartNumbers: R::openAssetsByPartNumbers(route.text); break;
        case RouterTarget::openCollectionByPartNumber: R::openCollectionByPartNumber(route.text); break;
        case RouterTarget::openEvent: R::openEvent(route.first); break;
        case RouterTarget::openEventSession: R::openEventSession(route.first, route.second, route.workWord); break;
        case RouterTarget::refreshLeaderboardsAndOpen:
            R::refreshLeaderboardsAndOpen(route.text, route.first, route.improveMyRank);
            break;
        case RouterTarget::openProgram: R::openProgram(route.first, route.second); break;
        case RouterTarget::openSpotlight: R::openSpotlight(route.text); break;
        case RouterTarget::openWrapper: R::openWrapper(route.text); break;
        case RouterTarget::openPushResource: R::openPushResource(route.text); break;
        case RouterTarget::openZovaPlusByAssetID: R::openZovaPlusByAssetID(route.first); break;
    }
}

// The switch comes first so that the opener finds the new tab's screen when it asks for the
// current top one. The delayed block holds its own copy of the route, since routeOnMain passes a
// temporary that is gone a second later.
void NUVDeepLinkRouter::performRoute(const DeepLinkRoute& route, std::function<void(const DeepLinkRoute&)> open) {
    if (route.switchTo) switchTab(*route.switchTo);
    if (!open) return;
    // A second for the screen switched to, without holding up the main thread meanwhile.
    if (route.pause) platform::DispatchQueue::main()->asyncAfter(1.0, [route, open = std::move(open)] { open(route); });
    else open(route);
}

std::optional<NUVDeepLinkRouter::DeferredURL>& NUVDeepLinkRouter::deferredURL() {
    // Created on the first call and left on the heap, so no destructor runs on the stored
    // application and URL at exit.
    static auto* slot = new std::optional<DeferredURL>();
    return *slot;
}

bool NUVDeepLinkRouter::routeURL(const std::optional<platform::URL>& url,
                                 const std::shared_ptr<platform::Application>& application,
                                 const std::optional<std::string>& sourceApplication,
                                 const std::optional<platform::Value>& annotation, bool isColdLaunch) {
    return routeOnMain(url, application, sourceApplication, annotation, isColdLaunch);
}

bool NUVDeepLinkRouter::routeOnMain(const std::optional<platform::URL>& url,
                                    const std::shared_ptr<platform::Application>& application,
                                    const std::optional<std::string>& sourceApplication,
                                    const std::optional<platform::Value>& annotation, bool isColdLaunch) {
    // A null link is turned away before the deferral, so it cannot replace a stored one.
    if (!url) return false;
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    const auto read = readRouterAnnotation(annotation);
    // A cold launch defers even with a learner ID present. The annotation is stored whole and read
    // again at replay, so no modal is dismissed yet. A link without a host is stored too; its host
    // is checked at replay.
    if (!learnerID || isColdLaunch) {
        deferredURL() = DeferredURL{application, url, sourceApplication, annotation};
        return true;
    }
    // This runs before the host check, so a link with the flag closes the modal even when it turns
    // out to name no host.
    if (read.shouldDismissModals) {
        auto top = currentTopViewController();
        if (top && top->presentedViewController()) top->dismiss(false);
    }
    auto host = url->host();
    if (!host) {
        platform::Log::info(LogCategory, "DEBUG: unrecognized (or missing) resource: |nil|");
        return false;
    }
    // The annotation's switchTab goes into the plan, and performRoute then acts on route.switchTo
    // alone. A host of "for-you" enters the plan as DeepLinkResource::forYou.
    performRoute(DeepLinkRoute::plan(parseRoute(*host), url->pathComponents(), read.switchTab), openRouteTarget);
    return false;
}

bool NUVDeepLinkRouter::routeDeferredURL() {
    auto& slot = deferredURL();
    if (!slot) return false;
    // The slot is emptied before routing because routeOnMain may fill it again: if there is still
    // no learner ID, the link is stored anew and this returns true. Clearing it afterwards would
    // throw that link away. Passing false for the cold launch leaves the missing learner ID as the
    // one reason to defer again.
    DeferredURL kept = std::move(*slot);
    slot.reset();
    return routeOnMain(kept.url, kept.application, kept.sourceApplication, kept.annotation, false);
}

DeepLinkResource NUVDeepLinkRouter::parseRoute(const std::string& host) {
    using R = DeepLinkResource;
    // Several words may share a route: "wrapper", "wrappers" and "curriculum" all give R::wrapper.
    // The array size counts the rows, so a new word needs a higher number or the table does not
    // compile.
    static constexpr std::array<std::pair<std::string_view, R>, 22> words{{
        {"discover", R::discover},
        {"for-you", R::forYou},
        {"profile", R::profile},
        {"content", R::content},
        {"resource", R::resource},
        {"resources", R::resources},
        {"collection", R::collection},
        {"collections", R::collections},
        {"event", R::event},
        {"leaderboard", R::leaderboard},
        {"improvemyrank", R::improveMyRank},
        {"help", R::help},
        {"program", R::program},
        {"saved-content", R::savedContent},
        {"achievements", R::achievements},
        {"spotlight", R::spotlight},
        {"wrapper", R::wrapper},
        {"wrappers", R::wrapper},
        {"curriculum", R::wrapper},
        {"pushResource", R::pushResource},
        {"asset", R::asset},
        {"zova-plus", R::zovaPlus},
    }};
    // The comparison is exact, letter case included.
    for (const auto& [word, resource] : words)
        if (host == word) return resource;
    // A host that is not in the table, such as "news", counts as discover, so it is still planned
    // and performed instead of being refused.
    return R::discover;
}

// A modal presented by the screen found here is not followed; callers that care ask the result for
// its presentedViewController.
std::shared_ptr<platform::ViewController> NUVDeepLinkRouter::currentTopViewController() {
    auto root = routerRoot();
    if (!root) return nullptr;
    const auto& children = root->viewControllers();
    auto index = root->selectedIndex();
    if (children.empty() || index >= children.size()) return nullptr;
    auto child = children[index];
    if (auto split = std::dynamic_pointer_cast<platform::SplitViewController>(child)) {
        const auto& columns = split->viewControllers();
        // With columns [menu, detail] the detail column is taken. A split view without columns
        // leaves child null, the cast below then fails, and the result is null.
        child = columns.empty() ? nullptr : columns.back();
    }
    if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(child))
        return navigation->topViewController();
    return nullptr;
}

bool NUVDeepLinkRouter::dismissAllModals(const std::function<void()>& completion) {
    auto top = currentTopViewController();
    if (top && top->presentedViewController()) top->dismiss(false);
    // Calling an empty std::function throws, hence the test.
    if (completion) completion();
    return top != nullptr;
}

void NUVDeepLinkRouter::switchTab(DeepLinkResource resource) {
    auto root = routerRoot();
    if (!root) return;
    std::shared_ptr<RootSplitViewControllerTavix> split;
    std::shared_ptr<PrimaryMenuTableViewController> menu;
    const auto& children = root->viewControllers();
    // The menu tells the two layouts apart: it is looked for only when the root's first child is
    // the split view. A non-null menu therefore implies a non-null split, which the cases below
    // use unchecked.
    if (!children.empty()) split = std::dynamic_pointer_cast<RootSplitViewControllerTavix>(children.front());
    if (split) menu = split->primaryMenuTableViewController();

    using R = DeepLinkResource;
    if (menu) {
        // Marking the row alone would leave the old screen in the secondary column: the split
        // view's selects show the row's screen and mark it.
        switch (resource) {
            case R::discover: split->selectDiscoverTab(); return;
            case R::forYou: split->selectForYouTab(); return;
            case R::achievements: split->selectAchievementsTab(); return;
            case R::profile: menu->selectRow(PrimaryMenuRowKind::profile); return;
            case R::savedContent: menu->selectRow(PrimaryMenuRowKind::savedContent); return;
            case R::help: break;  // as on a phone
            // Other resources, such as event or program, leave the menu's selection as it is.
            default: return;
        }
    }
    switch (resource) {
        case R::discover: routerSelectTabStartingWith<DiscoverViewController>(*root); return;
        case R::forYou: routerSelectTabStartingWith<ForYouViewController>(*root); return;
        case R::profile: {
            auto top = routerSelectedTabTop(*root);
            // Without a screen to present from, the profile screen is not even created.
            if (!top) return;
            if (auto profile = NUVStoryboardAdditions::instantiateProfileVC()) routerPresentWrapped(*top, profile);
            return;
        }
        case R::savedContent: {
            if (auto top = routerSelectedTabTop(*root)) routerPresentWrapped(*top, std::make_shared<SavedContentsViewController>());
            return;
        }
        case R::achievements: {
            // Presented by the screen that was on top before For You came forward.
            auto top = routerSelectedTabTop(*root);
            routerSelectTabStartingWith<ForYouViewController>(*root);
            // The change to For You stands even when there was no screen to present the badges
            // from.
            if (top)
                routerPresentWrapped(*top, std::make_shared<AchievementBadgesListVC>(std::make_shared<platform::FlowLayout>()));
            return;
        }
        case R::help: {
            if (auto top = routerSelectedTabTop(*root)) routerPresentWrapped(*top, std::make_shared<SupportViewController>());
            return;
        }
        // Resources without a case here keep the selected tab; their content is opened by the
        // route's target.
        default: return;
    }
}

}  // namespace zova
