// The routes of a leaderboard and of an asset (a certification link, the training shell's
// resource sheet, or the web content viewer).

#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

constexpr const char* ContentNetworkMessageKey = "VST.NETWORK.UNAVAILABLE.ALERT.MESSAGE";
constexpr const char* ContentOKTitleKey = "VST.ALERT.OK.TITLE";
constexpr const char* ContentTrainingShellType = "TRAININGSHELL";

void contentShowUnavailable(const ActivityDetailPresentationController::Navigation& navigation) {
    if (navigation) (void)NUVCommonAlerts::showContentUnavailableAlert(navigation);
}

// The alert has no title, just the message and a single OK button that has no handler.
void contentShowNetworkAlert(const ActivityDetailPresentationController::Navigation& navigation) {
    if (!navigation) return;
    auto& texts = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(std::nullopt, texts.localizedValueForKey(ContentNetworkMessageKey));
    alert->addAction(platform::AlertDialogAction::make(texts.localizedValueForKey(ContentOKTitleKey),
                                                       platform::AlertDialogAction::Style::Default));
    navigation->present(alert, true);
}

// A link opens outside the app only when it is an address the platform can open.
void contentOpenCertification(const std::optional<std::string>& link) {
    // Three tests in turn: a link is present, it parses as a URL, and the platform says it can
    // open it. Failing any of them ends silently, with no alert.
    if (!link || !platform::URL::parse(*link)) return;
    auto application = platform::Application::shared();
    if (!application || !application->canOpenURL(*link)) return;
    application->openURL(*link);
}

}  // namespace

// The board must come with the info, as there is no lookup by ID. improveMyRank affects only the
// screen that is made; the events are the same for both leaderboard kinds.
void ActivityDetailPresentationController::routeLeaderboard(const ActivityEntityInfo& info, const Navigation& navigation,
                                                            bool modal, bool improveMyRank) {
    auto leaderboard = info.object<NUVLeaderboard>(ActivityEntityInfo::EntityKey);
    if (!leaderboard) return contentShowUnavailable(navigation);
    // Made here but tested only after the events, so the read and viewed events are recorded even
    // when no screen results.
    auto screen = ContentScreenHooks::makeLeaderboardDetail(leaderboard, improveMyRank);

    platform::Dictionary attributes;
    auto boardID = leaderboard->leaderBoardID();
    auto audienceID = leaderboard->audienceID();
    if (boardID) attributes.set("leaderboardID", *boardID);
    if (audienceID) attributes.set("audienceID", *audienceID);
    // The two defaults lean in different directions: a board with no active flag counts as
    // inactive, while one with no viewed flag counts as not viewed. So active true with viewed
    // absent is unread, and active absent never is.
    const bool unread = leaderboard->isActive().value_or(false) && !leaderboard->isViewed().value_or(false);
    // In admin mode the board is neither reported as read nor marked, but the viewed event below
    // still goes out.
    if (unread && !NUVAppSession::sharedSessionIsInAdminMode()) {
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::LeaderboardReadEvent, attributes);
        // Only a board the store can name is marked.
        if (boardID && audienceID) NUVLeaderboardPersistentService::markReadForLeaderboard(*boardID, *audienceID, {});
    }
    // Sent on every opening, so an unread board outside admin mode yields two events with the same
    // attributes, read first and viewed second.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::LeaderboardViewedEvent, attributes);

    if (!screen) return;
    screen->setHidesBottomBarWhenPushed(true);
    pushOrWrap(screen, navigation, modal, false);
}

void ActivityDetailPresentationController::routeAsset(const ActivityEntityInfo& info, std::int64_t entityID,
                                                      const Navigation& navigation, bool modal, const std::string& eventFrom,
                                                      std::int64_t eventFromID) {
    // Also for a downloaded asset: the viewer and the events need the network.
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) return contentShowNetworkAlert(navigation);
    auto asset = info.object<NUVLearnAssetUserData>(ActivityEntityInfo::EntityKey);
    // Asked only when the info carried no asset; if the store has none either, the unavailable
    // alert follows.
    if (!asset) asset = NUVLearnPersistentService::fetchAssetForAssetID(entityID);
    if (!asset) return contentShowUnavailable(navigation);

    auto meta = asset->metaData();
    // This and the tapped event come before the split below, so a certification, a training shell
    // and a web viewer are all counted the same way.
    NUVCommonLearn::captureContentViewedEvent(asset);
    platform::Dictionary attributes{{"eventFromID", eventFromID}, {"eventFrom", eventFrom}};
    if (meta) {
        if (auto id = meta->assetID()) attributes.set("assetID", *id);
        if (auto principal = meta->principalAssetID()) attributes.set("principalAssetID", *principal);
    }
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentTappedEvent, attributes);

    // A certification ends here whether or not its link could be opened; it never falls through to
    // the web viewer. A missing flag counts as false.
    if (meta && meta->isCertificationContent().value_or(false)) return contentOpenCertification(meta->certificationURL());

    // The type must match exactly, including case. Comparing two optionals means that an absent
    // type is simply unequal and goes on to the viewer.
    if (meta && meta->assetContentType() == std::optional<std::string>(ContentTrainingShellType)) {
        // An asset without a completion flag is opened as not completed.
        auto screen = ContentScreenHooks::makeTrainingShell(asset->isCompleted().value_or(false));
        if (!screen) return;
        auto sheet = platform::NavigationController::withRoot(screen);
        // The sheet ignores modal and is always presented, so it gets its close button in every
        // case.
        addCloseButton(*screen);
        return presentFormSheet(sheet, Modal::TEResource, navigation);
    }

    auto viewer = WebViewViewController::makeForAsset(asset);
    if (!viewer || !navigation) return;
    // The push happens before the done button is added, so the button appears only in the modal
    // form. The steps below match pushOrWrap with full screen, plus that button.
    if (!modal) return navigation->pushViewController(viewer, true);
    addDoneButton(*viewer);
    auto wrapper = platform::NavigationController::withRoot(viewer);
    wrapper->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    navigation->present(wrapper, true);
}

}  // namespace zova
