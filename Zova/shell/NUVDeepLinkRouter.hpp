#pragma once
// Where every in-app link ends. A link that arrives while nobody is signed in, or while the app is
// cold-launching, is kept in the one deferred slot (a newer one replaces it) and replayed by the
// root controller once the main screen's tabs exist. A routed link switches to its tab (or menu
// row) and opens its target: the content is looked up in the store, fetched once from the back
// end where the target allows, and handed to the entity presenter, or the content-unavailable
// alert says it is missing. No instance state; main thread only.
//
// Files by concern: NUVDeepLinkRouter.cpp (deferral, parsing, the route table, tab switching),
// NUVDeepLinkRouterContentTargets.cpp (assets, collections, wrappers, spotlights, the entity
// presenter), NUVDeepLinkRouterTargets.cpp (programs, events, leaderboards, short videos, the
// profile's screens).

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class Application;
class ViewController;
}  // namespace platform

namespace zova {

class ActivityDetailPresentationController;
struct DeepLinkRoute;
class NUVGuidedLearningUserData;
class NUVLearnAssetUserData;
class NUVLearnerProgram;
class NUVLeaderboard;
class NUVSpotlight;
class NUVTrainingEvent;
class NUVTrainingSession;
struct ZovaPlusEntry;

// The route named by a link's host (raw values kept).
enum class DeepLinkResource : int {
    discover = 0,
    forYou,
    profile,
    content,
    resource,
    resources,
    collection,
    collections,
    event,
    leaderboard,
    improveMyRank,
    help,
    program,
    savedContent,
    achievements,
    spotlight,
    wrapper,
    pushResource,
    asset,
    zovaPlus,
};

class NUVDeepLinkRouter {
public:
    // The annotation's keys are DeepLinkRouting's (Zova/kit).
    static constexpr const char* LogCategory = "shell.deeplink";

    struct DeferredURL {
        std::shared_ptr<platform::Application> application;
        std::optional<platform::URL> url;
        std::optional<std::string> sourceApplication;
        std::optional<platform::Value> annotation;
    };

    // ---- deferral, parsing, route table, tab switching (NUVDeepLinkRouter.cpp)

    // True when the link was kept for later; false otherwise, also once it was routed.
    static bool routeURL(const std::optional<platform::URL>& url, const std::shared_ptr<platform::Application>& application,
                         const std::optional<std::string>& sourceApplication,
                         const std::optional<platform::Value>& annotation, bool isColdLaunch);
    static bool routeOnMain(const std::optional<platform::URL>& url, const std::shared_ptr<platform::Application>& application,
                            const std::optional<std::string>& sourceApplication,
                            const std::optional<platform::Value>& annotation, bool isColdLaunch);
    // Empties the slot, then routes what it held (not as a cold launch); false when it was empty.
    static bool routeDeferredURL();
    // Dismisses, without animation, what the current top screen presents; calls the completion at
    // once (not after the dismissal), also without a top screen. Whether there was a top screen.
    static bool dismissAllModals(const std::function<void()>& completion);
    // The screen on top of the selected tab's navigation stack (through a split view's last child).
    static std::shared_ptr<platform::ViewController> currentTopViewController();
    static DeepLinkResource parseRoute(const std::string& host);
    // Brings the route's top-level screen forward: the tablet menu's row, or the phone's tab.
    static void switchTab(DeepLinkResource resource);

    // The slot (read by tests; replaced by routeURL).
    static std::optional<DeferredURL>& deferredURL();
    // Carries out a planned route: the switch at once, then open, a second later (on the main
    // queue, never blocking it) when the route pauses. routeOnMain opens with openRouteTarget.
    static void performRoute(const DeepLinkRoute& route, std::function<void(const DeepLinkRoute&)> open);
    // The target operation the route names, with its arguments.
    static void openRouteTarget(const DeepLinkRoute& route);

    // ---- assets, collections, wrappers, spotlights, presenting (NUVDeepLinkRouterContentTargets.cpp)

    // One or more part numbers separated by ",", each cut at its first "-".
    static void openAssetsByPartNumbers(const std::string& partNumbers);
    static void openPushResource(const std::string& assetID);
    static void openCollectionByPartNumber(const std::string& partNumber);
    static void openWrapper(const std::string& partNumber);
    static void openSpotlight(const std::string& partNumber);
    static void openWrapperCollections();
    static void presentAssets(const std::vector<std::shared_ptr<NUVLearnAssetUserData>>& assets);
    static void presentCollection(const std::shared_ptr<NUVGuidedLearningUserData>& collection, const std::string& entityType);
    static void presentSpotlight(const std::shared_ptr<NUVSpotlight>& spotlight);
    // Hands an entity description to the entity presenter, from the visible navigation controller.
    static void presentEntity(const std::string& entityType, std::int64_t entityID, std::any entity, bool modal,
                              const std::string& eventFrom = "", std::int64_t eventFromID = 0);
    static void presentEventSession(std::int64_t eventID, const std::shared_ptr<NUVTrainingEvent>& event,
                                    std::int64_t sessionID, const std::shared_ptr<NUVTrainingSession>& session, bool modal,
                                    const std::string& eventFrom, std::int64_t eventFromID,
                                    const std::optional<std::string>& workWord);
    // Made on first use, kept for the process.
    static ActivityDetailPresentationController& entityPresenter();

    // ---- programs, events, leaderboards, short videos, the profile's screens (NUVDeepLinkRouterTargets.cpp)

    static void openProgram(std::int64_t programID, std::int64_t storeID);
    static void openEvent(std::int64_t eventID);
    static void openEventSession(std::int64_t eventID, std::int64_t sessionID, const std::optional<std::string>& workWord);
    // The leaderboard routes: refreshes the stored list, then opens whatever the outcome.
    static void refreshLeaderboardsAndOpen(const std::string& partNumber, std::int64_t audienceID, bool improveMyRank);
    static void openLeaderboard(const std::string& partNumber, std::int64_t audienceID, bool improveMyRank);
    static void openZovaPlusByPartNumber(const std::string& partNumber);
    static void openZovaPlusByAssetID(std::int64_t assetID);
    static void openExperienceHistory();
    static void openAccountInformation();
    static std::shared_ptr<const NUVLearnerProgram> findLearnerProgram(std::int64_t programID, std::int64_t storeID);
    static void presentLeaderboard(bool improveMyRank, const std::shared_ptr<NUVLeaderboard>& leaderboard);
    static void presentZovaPlusItem(const ZovaPlusEntry& item);
    static void zovaPlusItemsFetched(const std::vector<ZovaPlusEntry>& items, const std::string& partNumber);
    static void zovaPlusRatingsFetched(const std::optional<std::vector<ZovaPlusEntry>>& items, std::int64_t assetID);
    static bool partNumberPrefixMatches(const ZovaPlusEntry& item, const std::string& partNumber);

    NUVDeepLinkRouter() = default;
};

}  // namespace zova
