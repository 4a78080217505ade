// The mode switches (clear cache, language, staging, view-as, store), their common preparation and
// the refresh alert that starts the store switch.

#include "Zova/shell/NUVAppRootViewController.hpp"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Zova/admin/data/NUVViewAsLearnerNetworkService.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVAudienceSelectionPersistentService.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/LoadingView.hpp"
#include "Zova/localization/NUVCommonLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/shell/NUVDeepLinkRouter.hpp"
#include "Zova/tasks/NUVCommunicationNetworkContentFetcher.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using ModesErrors = NUVTaskQSKScheduler::ErrorList;
using ModesWeakRoot = std::weak_ptr<NUVAppRootViewController>;

// The keys are matched as exact strings, so the spelling TITILE is part of the key here and in the
// table below. Changing it on this side alone would make the lookup miss.
constexpr const char* ModesDownloadingKey = "NUV.LEARNER.CONTENT.DOWNLOADING.MESSAGE.TITILE";
constexpr const char* ModesOKKey = "NUV.ALERT.OK.TITLE";
constexpr const char* ModesRefreshTitleKey = "VST.ACCOUNTINFO.REFRESH.ALERT.TITLE";
constexpr const char* ModesRefreshMessageKey = "VST.ACCOUNTINFO.REFRESH.ALERT.MESSAGE";
constexpr const char* ModesRefreshButtonKey = "VST.ACCOUNTINFO.REFRESH.ALERT.OKACTION.TEXT";

// What tells one switch from another.
struct ModeSwitchValues {
    // None: the store switch, which clears nothing and shows only the downloading text.
    const char* progressKey;
    // Passed to clearLocalCacheWithMode, and therefore unused when progressKey is null.
    NUVClearCacheMode clearMode;
    // The scheduler function that runs the switch's task group. It reports through a list of
    // errors, and an empty list means success.
    void (*group)(NUVTaskScheduler::Completion);
    const char* errorTitleKey;
    const char* errorMessageKey;
};

constexpr ModeSwitchValues ModesClearCache{"NUV.LEARNER.CLEAR.CACHE.MESSAGE.TITILE", NUVClearCacheModeFull,
                                           &NUVTaskScheduler::executeClearCacheAndSyncTasksCompletion,
                                           "NUV.CLEAR.CACHE.ERROR.ALERT.TITLE",
                                           "NUV.CLEAR.CACHE.ERROR.ALERT.DESCRIPTION.TITLE"};
constexpr ModeSwitchValues ModesLanguage{"NUV.LEARNER.LANGUAGE.CHANGE.MESSAGE.TITILE", NUVClearCacheModeFull,
                                         &NUVTaskScheduler::executeLanguageSwitchTasksCompletion,
                                         "NUV.LANGUAGE.CHANGE.ERROR.ALERT.TITLE",
                                         "NUV.LANGUAGE.CHANGE.ERROR.ALERT.DESCRIPTION.TITLE"};
// Not a full clearing, so NUVEventUserData and NUVRecentViewAs stay in the store. The same holds
// for the view-as switch below.
constexpr ModeSwitchValues ModesStaging{"NUV.LEARNER.STAGING.CHANGE.MESSAGE.TITILE", NUVClearCacheModeStaging,
                                        &NUVTaskScheduler::executeStagingSwitchTasksCompletion,
                                        "NUV.STAGING.CHANGE.ERROR.ALERT.TITLE",
                                        "NUV.STAGING.CHANGE.ERROR.ALERT.DESCRIPTION.TITLE"};
constexpr ModeSwitchValues ModesViewAs{"NUV.LEARNER.VIEWAS.CHANGE.MESSAGE.TITILE", NUVClearCacheModeViewAs,
                                       &NUVTaskScheduler::executeViewAsSwitchTasksCompletion,
                                       "NUV.VIEWAS.CHANGE.ERROR.ALERT.TITLE",
                                       "NUV.VIEWAS.CHANGE.ERROR.ALERT.DESCRIPTION.TITLE"};
// The null progress key selects the short path in modesRunSwitch, so the clearing mode given here
// never takes effect.
constexpr ModeSwitchValues ModesLocation{nullptr, NUVClearCacheModeFull,
                                         &NUVTaskScheduler::executeLocationUpdateTasksCompletion,
                                         "NUV.LOCATION.CHANGE.SYNCING.FAILED.ALERT.TITLE",
                                         "NUV.LOCATION.CHANGE.SYNCING.FAILED.ALERT.MESSAGE"};

// The learner's table with the shipped fallback, HTML entities replaced.
std::string modesValue(const char* key) {
    return NUVCommonLocalization::stringByReplacingHTMLEntities(NUVLocalization::sharedLocalizer().localizedValueForKey(key));
}

void modesSetProgressText(const ModesWeakRoot& weak, const std::string& text) {
    // Does nothing once the root or its loading view is gone. Progress texts can arrive late from
    // queued blocks, so both are checked each time.
    auto root = weak.lock();
    if (root && root->loadingView) root->loadingView->setText(text);
}

// The error alert of a failed group, on the main queue; its one button logs out.
void modesQueueErrorAlert(const ModesWeakRoot& weak, const ModeSwitchValues& values, bool deleteViewAsFirst) {
    // The texts are looked up before the hop and travel as plain strings, so a localizer cleared
    // before the block runs cannot change what the alert says.
    auto title = modesValue(values.errorTitleKey);
    auto message = modesValue(values.errorMessageKey);
    auto button = modesValue(ModesOKKey);
    platform::DispatchQueue::main()->async([weak, title, message, button, deleteViewAsFirst] {
        // Done outside the check for the root, so the stored view-as selection is deleted even if
        // there is no root left to show the alert.
        if (deleteViewAsFirst) NUVProfileViewAsSelectionPeristentService::deleteSelectionCompletionBlock(nullptr);
        if (auto root = weak.lock()) root->showError(message, title, button);
    });
}

// Steps 2 to 6 of every switch: the main screen goes, the store is cleared (except for the store
// switch), the group runs, and `succeeded` (on the group's queue) or the error alert ends it.
void modesRunSwitch(const ModesWeakRoot& weak, const ModeSwitchValues& values,
                    std::function<void(NUVAppRootViewController&)> succeeded,
                    std::function<void(const ModesWeakRoot&)> failed) {
    // Everything is captured by value because the group ends long after the caller has returned.
    // Copying the values is enough for their keys too, since those point at string literals.
    auto runGroup = [weak, values, succeeded, failed] {
        values.group([weak, succeeded, failed](ModesErrors errors) {
            // A failure is handled even when the root is gone, because the handler may have a
            // stored selection to delete. A success needs the root and is otherwise dropped.
            if (!errors.empty()) {
                failed(weak);
            } else if (auto root = weak.lock()) {
                succeeded(*root);
            }
            // Lowers the syncing state that performPreSyncingOperation raised, on either outcome
            // and also without a root. It comes after the handler has returned, not after the
            // screens or alerts it queued have appeared.
            NUVAppSession::sharedSession().setSyncing(false);
        });
    };
    platform::DispatchQueue::main()->async([weak, values, runGroup] {
        auto root = weak.lock();
        if (!root) return;
        root->removeMainScreenWithCompletionBlock([weak, values, runGroup] {
            // The store switch goes straight to its group. The others show their own text first,
            // clear, and change to the downloading text afterwards.
            if (!values.progressKey) {
                modesSetProgressText(weak, modesValue(ModesDownloadingKey));
                runGroup();
                return;
            }
            // With the app's own text when the learner's table lacks the key.
            modesSetProgressText(weak, NUVLocalization::sharedLocalizer().localizedValueForKey(values.progressKey));
            auto root = weak.lock();
            if (!root) return;
            // The group starts only from the clearing's completion. Run side by side, the clearing
            // could delete content the group had just fetched.
            root->clearLocalCacheWithMode(values.clearMode, [weak, runGroup] {
                auto downloading = modesValue(ModesDownloadingKey);
                // The clearing may call back on another queue, so only the change to the loading
                // view is sent to the main queue. The group does not wait for it.
                platform::DispatchQueue::main()->async([weak, downloading] { modesSetProgressText(weak, downloading); });
                runGroup();
            });
        });
    });
}

// The preparation, then the switch. The image fetcher's cancel runs the main loop, so a
// notification posted on another thread has both run from the main queue.
void modesStart(const std::shared_ptr<NUVAppRootViewController>& root, const ModeSwitchValues& values,
                std::function<void(NUVAppRootViewController&)> succeeded,
                std::function<void(const ModesWeakRoot&)> failed) {
    // The later blocks hold the root weakly, so a switch in progress does not keep it alive. Each
    // step locks it again and stops if it is gone.
    ModesWeakRoot weak = root;
    auto begin = [weak, values, succeeded = std::move(succeeded), failed = std::move(failed)] {
        auto root = weak.lock();
        if (!root) return;
        // The preparation has to come first: it stops the running requests and downloads, whose
        // late results could otherwise land in a store that has just been cleared.
        root->performPreSyncingOperation();
        modesRunSwitch(weak, values, succeeded, failed);
    };
    // On the main thread the preparation is finished before the notification's poster gets control
    // back. From another thread nothing has happened yet when this returns.
    if (platform::isMainThread())
        begin();
    else
        platform::DispatchQueue::main()->async(begin);
}

void modesCommonFailure(const ModesWeakRoot& weak, const ModeSwitchValues& values) {
    modesQueueErrorAlert(weak, values, false);
}

// The selection a staging notification carries (its object points at one), copied for the steps
// that run later.
std::shared_ptr<const NUVProfileStagingAudienceSelection> modesStagingSelection(const platform::Notification& notification) {
    // The cast is unchecked, so whoever posts the notification must let its object point at a
    // NUVProfileStagingAudienceSelection or leave it null. A null object gives a null selection,
    // which didStagingChange replaces with the session's.
    if (!notification.object) return nullptr;
    return std::make_shared<const NUVProfileStagingAudienceSelection>(
        *static_cast<const NUVProfileStagingAudienceSelection*>(notification.object));
}

// Anything missing counts as off: no dictionary, no such key or a value that is not a boolean. A
// bare notification therefore leaves view-as mode.
bool modesViewAsOn(const platform::Notification& notification) {
    const auto* info = notification.userInfo.dictionary();
    if (!info) return false;
    const auto* value = info->find(NUVViewAsLearnerNetworkService::ViewAsOnKey);
    return value && value->boolValue().value_or(false);
}

}  // namespace

// Brings the app to rest before a switch: loads stop, alerts are cleared and the progress view
// comes up. It raises the syncing state but does not lower it, which is left to the group's
// completion in modesRunSwitch or to a local logout.
void NUVAppRootViewController::performPreSyncingOperation() {
    NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
    NUVAppSession::sharedSession().setSyncing(true);
    if (auto alerts = AlertsDataSource::shared()) alerts->clear();
    showProgress();
    NUVNetworkService::cancelAllRunningServices();
    NUVLearnNetworkContentFetcher::sharedInstance().stopAllDownloads();
    NUVCommunicationNetworkContentFetcher::sharedManager().stopAllDownloads();
}

// The notification's content is not used. The failure handler captures nothing, because
// ModesClearCache is a constant at namespace scope and outlives every queued block.
void NUVAppRootViewController::clearCacheAndSync(const platform::Notification&) {
    modesStart(
        self(), ModesClearCache, [](NUVAppRootViewController& root) { root.presentMainScreenWithVersionCheckRequired(true); },
        [](const ModesWeakRoot& weak) { modesCommonFailure(weak, ModesClearCache); });
}

void NUVAppRootViewController::didLanguageChange(const platform::Notification&) {
    modesStart(
        self(), ModesLanguage, [](NUVAppRootViewController& root) { root.presentMainScreenWithVersionCheckRequired(true); },
        [](const ModesWeakRoot& weak) { modesCommonFailure(weak, ModesLanguage); });
}

// The staging mode is applied only after the group has succeeded. After a failure the stored
// audience selection is deleted first and the alert follows from that deletion's completion, so it
// is gone before the learner can press the button that logs out.
void NUVAppRootViewController::didStagingChange(const platform::Notification& notification) {
    // Copied before anything is queued, because the object belongs to the poster and may be gone
    // when the group ends.
    auto carried = modesStagingSelection(notification);
    modesStart(
        self(), ModesStaging,
        [carried](NUVAppRootViewController& root) {
            // The selection from the notification wins over the session's. If neither exists,
            // staging counts as off, and the disabled event is recorded.
            auto selection = carried ? carried : NUVAppSession::sharedSession().userSelectedAudiences();
            bool on = selection && selection->isStagingOn;
            NUVMetricsEvent::captureEvent(on ? NUVMetricsEvent::StagingEnabledEvent : NUVMetricsEvent::StagingDisabledEvent,
                                          std::nullopt);
            // The mode and the flag are set before the main screen is presented, so that whatever
            // the new screen reads while it is built already matches the switch.
            root.changeStagingMode(on);
            root.stagingChanged = true;
            root.presentMainScreenWithVersionCheckRequired(false);
        },
        [](const ModesWeakRoot& weak) {
            // The next sign-in starts outside staging.
            NUVAudienceSelectionPersistentService::deleteAudienceSelectionCompletionBlock(
                [weak] { modesQueueErrorAlert(weak, ModesStaging, false); });
        });
}

// The flag is read at once and carried by value to the end of the group. The stored selection is
// deleted when view-as is switched off and also when the switch fails, so it remains only after a
// successful switch to on.
void NUVAppRootViewController::didViewAsChange(const platform::Notification& notification) {
    bool on = modesViewAsOn(notification);
    modesStart(
        self(), ModesViewAs,
        [on](NUVAppRootViewController& root) {
            if (on) {
                NUVMetricsEvent::captureEvent(NUVMetricsEvent::ViewAsEnabledEvent, std::nullopt);
            } else {
                // The success handler runs on the group's queue, so the deletion is sent to the
                // main queue, as modesQueueErrorAlert does on failure. The steps below do not wait
                // for it.
                platform::DispatchQueue::main()->async(
                    [] { NUVProfileViewAsSelectionPeristentService::deleteSelectionCompletionBlock(nullptr); });
                NUVMetricsEvent::captureEvent(NUVMetricsEvent::ViewAsDisabledEvent, std::nullopt);
            }
            root.changeViewAsMode(on);
            root.presentMainScreenWithVersionCheckRequired(false);
        },
        [](const ModesWeakRoot& weak) { modesQueueErrorAlert(weak, ModesViewAs, true); });
}

// Started by the refresh alert's button and not by a notification. It shares the preparation and
// error handling of the other switches but leaves the local store uncleared.
void NUVAppRootViewController::didLocationChange() {
    modesStart(
        self(), ModesLocation,
        [](NUVAppRootViewController& root) {
            // Set before the main screen is presented, so it is already visible to code that runs
            // during the presentation.
            root.locationChanged = true;
            root.presentMainScreenWithVersionCheckRequired(true);
        },
        [](const ModesWeakRoot& weak) { modesCommonFailure(weak, ModesLocation); });
}

// Only builds the alert; presenting it is up to the caller. The callback is moved into the action
// and lives as long as the action does. An empty callback gives a button that merely closes the
// alert.
std::shared_ptr<platform::ViewController> NUVAppRootViewController::makeRefreshAlert(std::function<void()> refresh) {
    // With the app's own texts when the learner's table lacks the keys.
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(localizer.localizedValueForKey(ModesRefreshTitleKey),
                                             localizer.localizedValueForKey(ModesRefreshMessageKey),
                                             platform::AlertDialog::Style::Alert);
    auto action = platform::AlertDialogAction::make(localizer.localizedValueForKey(ModesRefreshButtonKey),
                                                    platform::AlertDialogAction::Style::Default,
                                                    [refresh = std::move(refresh)](const platform::AlertDialogAction&) {
                                                        if (refresh) refresh();
                                                    });
    alert->addAction(action);
    // Follows addAction, so the preferred action is one the alert already holds.
    alert->setPreferredAction(action);
    return alert;
}

// Repeats itself until no alert is in the way. With one alert showing, the first run dismisses it
// and queues a second run, which finds another screen visible and presents the refresh alert
// there.
void NUVAppRootViewController::presentRefreshAlert() {
    ModesWeakRoot weak = self();
    if (!platform::isMainThread()) {
        platform::DispatchQueue::main()->async([weak] {
            if (auto root = weak.lock()) root->presentRefreshAlert();
        });
        return;
    }
    auto visible = AppViewControllerHelpers::visibleViewController();
    // The cast also gives null when nothing is visible, so only an alert takes this branch. Other
    // screens stay up and serve as the host below.
    if (auto shown = std::dynamic_pointer_cast<platform::AlertDialog>(visible)) {
        (void)NUVDeepLinkRouter::dismissAllModals([weak, shown] {
            // An alert the router's dismissal does not reach (one over no main screen) goes by its
            // presenter, or it would be found again on every run.
            if (shown->presentingViewController() && !shown->isBeingDismissed())
                shown->presentingViewController()->dismiss(false);
            // Queued instead of called directly, so the dismissal just started can proceed first.
            // The next run looks up the visible screen afresh, and an alert that has appeared
            // meanwhile is dismissed the same way.
            platform::DispatchQueue::main()->async([weak] {
                if (auto root = weak.lock()) root->presentRefreshAlert();
            });
        });
        return;
    }
    // The alert's callback holds the root weakly, so an alert left open does not keep it alive.
    auto alert = makeRefreshAlert([weak] {
        if (auto root = weak.lock()) root->didLocationChange();
    });
    // The root itself is the fallback host when no visible screen is found.
    std::shared_ptr<platform::ViewController> host = visible ? visible : self();
    host->present(alert, true);
}

}  // namespace zova
