/*
 * Carries a push token from the platform to the back end, and a push payload from its arrival to a
 * link. The token is held in memory under the mutex, stored in the user defaults when asked, and
 * sent; a success removes the stored copy, while a failure starts a repeating timer that sends it
 * again. A payload is saved first, classified by the keys it contains, then shown as an alert or
 * turned into a link, and routing the link clears the saved copy. With no learner signed in it
 * stays saved, and processPendingNotifications can take it up later.
 */
#include "Zova/kit/NUVRemoteNotificationController.hpp"

#include <cmath>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/api/NUVPushNotificationNetworkService.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"
#include "Zova/kit/NUVAlertAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

using Type = NUVRemoteNotificationController::NotificationType;

constexpr const char* LogCategory = "push";

// A number without its fraction, a flag as 0 or 1, the leading integer of a text; anything else 0.
std::int64_t wholeNumber(const platform::Value& value) {
    // Tried first because a double would round whole numbers above 2^53, which could change a
    // large ID.
    if (auto whole = value.integerValue()) return *whole;
    // The range is checked before the cast because converting a double outside the 64-bit range is
    // undefined; 9.2e18 lies just below the largest value, about 9.22e18. So 12.9 gives 12, -3.7
    // gives -3, and a NaN or an infinity gives 0.
    if (auto real = value.realValue()) return std::isfinite(*real) && std::fabs(*real) < 9.2e18 ? static_cast<std::int64_t>(*real) : 0;
    if (auto flag = value.boolValue()) return *flag ? 1 : 0;
    if (const std::string* text = value.text()) return NUVStringAdditions::leadingInteger(*text);
    return 0;
}

// A missing key reads as 0, the same as a value without a number in it.
std::int64_t wholeNumberAt(const platform::Dictionary& payload, const char* key) {
    const platform::Value* value = payload.find(key);
    return value ? wholeNumber(*value) : 0;
}

// The key whose value names what a payload of the kind points to; none for the kinds without one.
const char* idKey(Type type) {
    switch (type) {
        case Type::Communication: return "c";
        case Type::LearnAsset: return "a";
        case Type::Event: return "e";
        case Type::Leaderboard: return "l";
        case Type::MediaUploadFailure: return "ul";
        case Type::LearnTabInactive: return "i";
        case Type::ShortVideo: return "spl";
        // General has no ID, and the post-work kind needs several values, which
        // handleNotificationWithUserInfo reads itself. The null makes captureEvent stop early.
        case Type::General:
        case Type::EventSessionPostWork: return nullptr;
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return nullptr;
}

// The downloaded text, else the one shipped with the app, else the key.
std::string localized(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Made, not presented: the caller shows it.
std::shared_ptr<platform::AlertDialog> oneButtonAlert(const std::string& title, const std::string& message,
                                                      const std::string& button, std::function<void()> action) {
    auto alert = platform::AlertDialog::make(title, message);
    using Action = platform::AlertDialogAction;
    alert->addAction(Action::make(button, Action::Style::Default, [action = std::move(action)](const Action&) {
        // An empty function is allowed; calling one would throw std::bad_function_call.
        if (action) action();
    }));
    return alert;
}

// The alert's body of a general payload: "aps" -> "alert" -> "body" when both are non-empty
// dictionaries and the body is there.
std::optional<std::string> generalBody(const platform::Dictionary& payload) {
    const platform::Value* aps = payload.find("aps");
    if (!aps || !aps->dictionary() || aps->dictionary()->empty()) return std::nullopt;
    const platform::Value* alert = aps->dictionary()->find("alert");
    if (!alert || !alert->dictionary() || alert->dictionary()->empty()) return std::nullopt;
    const platform::Value* body = alert->dictionary()->find("body");
    if (!body) return std::nullopt;
    if (auto text = body->textValue()) return text;
    // Used when the body has no text reading: a 5.8 then becomes "5", and a value without a number
    // becomes "0".
    return std::to_string(wholeNumber(*body));
}

// Gives the last segment of the post-work link: text as it stands, a number without its fraction,
// and an empty string for a missing value or another kind, which leaves the link ending in a
// slash.
std::string text(const platform::Value* value) {
    if (!value) return "";
    if (auto text = value->textValue()) return *text;
    if (value->isNumber()) return std::to_string(wholeNumber(*value));
    return "";
}

}  // namespace

NUVRemoteNotificationController& NUVRemoteNotificationController::sharedController() {
    // Created on first use and never deleted, so the bare this held by the timer and by network
    // and main queue callbacks stays valid until the process ends.
    static auto* controller = new NUVRemoteNotificationController();
    return *controller;
}

// Returns a copy made under the lock, so another thread replacing the token cannot change what the
// caller holds.
std::optional<std::string> NUVRemoteNotificationController::pushToken() const {
    std::lock_guard lock(mutex_);
    return pushToken_;
}

bool NUVRemoteNotificationController::lastEnabledValue() const {
    std::lock_guard lock(mutex_);
    return lastEnabledValue_;
}

std::shared_ptr<platform::Timer> NUVRemoteNotificationController::registerTimer() const {
    std::lock_guard lock(mutex_);
    return registerTimer_;
}

bool NUVRemoteNotificationController::isEnabled() const {
    // pushToken() takes the lock itself and the mutex is not recursive, so isEnabled must not be
    // called with mutex_ held.
    if (!pushToken()) return true;
    auto application = platform::Application::shared();
    if (!application || !application->isRegisteredForRemoteNotifications()) return true;
    // The centre answers on its own queue, never on the caller's.
    auto answered = std::make_shared<platform::DispatchSemaphore>(0);
    // Owned jointly with the callback, like the semaphore: the waiter may wake and return while
    // signal() is still finishing on the other queue, and the callback's copies keep both alive
    // until then.
    auto setting = std::make_shared<platform::NotificationSettings::Setting>();
    platform::LocalNotificationCenter::current().getNotificationSettings(
        [answered, setting](const platform::NotificationSettings& settings) {
            *setting = settings.notificationCenterSetting;
            // Signalled after the write, so the waiter reads the finished value.
            answered->signal();
        });
    answered->wait();
    return *setting == platform::NotificationSettings::Setting::Enabled;
}

// The token is set first because isEnabled looks at it and answers true at once without one. The
// setting is recorded before sending, so checkPushNotificationPermissions compares with the last
// attempt, even one that failed.
void NUVRemoteNotificationController::registerForRemoteNotification(const std::optional<std::string>& token,
                                                                     bool store) {
    {
        std::lock_guard lock(mutex_);
        pushToken_ = token;
    }
    // Sits between the two locked blocks because it locks the mutex itself and can block while the
    // notification centre answers.
    bool enabled = isEnabled();
    {
        std::lock_guard lock(mutex_);
        lastEnabledValue_ = enabled;
    }
    // Written before the request goes out, so the token survives if the app ends before the answer
    // comes; resetToken removes it after a success.
    if (store && token) storeToken(*token);
    // A null token has by now replaced the held one, and there is nothing to send.
    if (!token) return;
    // The setting just read picks the route: asking the centre again would block a second time.
    registerWithServer(enabled, *token, [this] { resetToken(); },
                       [this](const platform::Error&) {
                           // The failure arrives on the network completion queue, and the timer
                           // belongs to the main run loop, hence the hop.
                           platform::DispatchQueue::main()->async([this] { scheduleRetryTimer(); });
                       });
}

void NUVRemoteNotificationController::scheduleRetryTimer() {
    // At most one timer retries: a later failure replaces the running one.
    stopTimer();
    // The true makes it repeat: the first retry comes 300 seconds after the failure is handled,
    // and more follow until stopTimer invalidates it.
    auto timer = platform::Timer::scheduledTimerWithTimeInterval(
        RegistrationRetryInterval, true, [this](platform::Timer&) { registerForRemoteNotificationAgain(); });
    // Locked only from here, since stopTimer above takes the same mutex and would deadlock under
    // it.
    std::lock_guard lock(mutex_);
    registerTimer_ = std::move(timer);
}

void NUVRemoteNotificationController::checkPushNotificationPermissions() {
    auto token = pushToken();
    // With true recorded and notifications since switched off, isEnabled gives false, the values
    // differ and the token goes out by the update route. An unchanged setting sends nothing.
    if (!token || isEnabled() == lastEnabledValue()) return;
    // The old timer's retries end here; if the new attempt fails it schedules its own.
    stopTimer();
    registerForRemoteNotification(token, false);
}

void NUVRemoteNotificationController::registerPendingRemoteNotification() {
    // A success removes the stored token, so one still present marks a registration that was not
    // confirmed. It is passed with false because it is already stored.
    if (auto token = retrieveToken()) registerForRemoteNotification(token, false);
}

void NUVRemoteNotificationController::registerForRemoteNotificationAgain() {
    std::optional<std::string> token;
    {
        std::lock_guard lock(mutex_);
        // After a relaunch the memory copy is empty and the stored one fills it. retrieveToken
        // does not use mutex_, so it can run inside the lock.
        if (!pushToken_) pushToken_ = retrieveToken();
        token = pushToken_;
    }
    // The work goes on with the lock released, because the call below reads the setting and the
    // token through methods that lock again.
    if (!token) return;
    // A failure waits for the running timer's next tick.
    registerWithServer([this] { resetToken(); }, [](const platform::Error&) {});
}

// Reads the setting at each call, so a retry after the user changed it takes the other route. The
// caller blocks while the centre answers.
void NUVRemoteNotificationController::registerWithServer(Done success, Failure failure) {
    registerWithServer(isEnabled(), pushToken().value_or(""), std::move(success), std::move(failure));
}

void NUVRemoteNotificationController::registerWithServer(bool enabled, const std::string& token, Done success,
                                                         Failure failure) {
    if (enabled)
        NUVPushNotificationNetworkService::registerForPushNotfication(token, std::move(success), std::move(failure));
    else
        NUVPushNotificationNetworkService::updatePushNotification(token, std::move(success), std::move(failure));
}

void NUVRemoteNotificationController::stopTimer() {
    std::shared_ptr<platform::Timer> timer;
    {
        std::lock_guard lock(mutex_);
        // Reading and emptying the field in one locked step means two threads stopping at once
        // cannot both get the same timer.
        timer = std::exchange(registerTimer_, nullptr);
    }
    // Done outside the lock, so nothing that invalidating sets off meets a held mutex.
    if (timer) timer->invalidate();
}

// Runs when a registration succeeds. Only the stored copy goes: pushToken_ stays set, because
// checkPushNotificationPermissions needs it to send a later change of the setting.
void NUVRemoteNotificationController::resetToken() {
    stopTimer();
    auto& defaults = platform::UserDefaults::standard();
    // When the removal fails, synchronize is skipped; either failure is only logged.
    if (!defaults.remove(PushTokenKey) || !defaults.synchronize())
        platform::Log::error(LogCategory, "the pending push token could not be removed");
}

void NUVRemoteNotificationController::storeToken(const std::string& token) {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.set(PushTokenKey, token) || !defaults.synchronize())
        platform::Log::error(LogCategory, "the pending push token could not be stored");
}

std::optional<std::string> NUVRemoteNotificationController::retrieveToken() const {
    return platform::UserDefaults::standard().string(PushTokenKey);
}

void NUVRemoteNotificationController::processNotification(const platform::Dictionary& payload) {
    // Saved before handling because the handler returns at once when no learner is signed in, and
    // the payload must then still be there for later.
    saveNotificationUserInfo(payload);
    handleNotificationWithUserInfo(payload);
}

// There is a single slot, so a newer payload replaces one that has not been routed yet.
void NUVRemoteNotificationController::saveNotificationUserInfo(const platform::Dictionary& payload) {
    auto& defaults = platform::UserDefaults::standard();
    if (!defaults.set(NotificationUserInfoKey, payload) || !defaults.synchronize())
        platform::Log::error(LogCategory, "the notification's payload could not be saved");
}

void NUVRemoteNotificationController::clearNotificationUserInfo() {
    (void)platform::UserDefaults::standard().remove(NotificationUserInfoKey);
}

void NUVRemoteNotificationController::processPendingNotifications() {
    auto saved = platform::UserDefaults::standard().object(NotificationUserInfoKey);
    // processNotification writes the same payload back before handling it, so it remains saved
    // until its link is routed. A saved value that is not a dictionary is passed over.
    if (saved && saved->dictionary()) processNotification(*saved->dictionary());
}

bool NUVRemoteNotificationController::hasInactivePushNotifcations() const {
    return platform::UserDefaults::standard().object(NotificationUserInfoKey).has_value();
}

// The first match wins and only the presence of a key counts, not its value. "e" with "s" has to
// be tested before "e" alone, or a post-work payload would be taken for a plain event. A payload
// with both "c" and "a" is a Communication.
NUVRemoteNotificationController::NotificationType NUVRemoteNotificationController::pushNotificationType(
    const platform::Dictionary& payload) {
    if (payload.contains("c")) return Type::Communication;
    if (payload.contains("a")) return Type::LearnAsset;
    if (payload.contains("e") && payload.contains("s")) return Type::EventSessionPostWork;
    if (payload.contains("e")) return Type::Event;
    if (payload.contains("l")) return Type::Leaderboard;
    if (payload.contains("i")) return Type::LearnTabInactive;
    if (payload.contains("ul")) return Type::MediaUploadFailure;
    if (payload.contains("spl")) return Type::ShortVideo;
    return Type::General;
}

// With the key "a", both {"a": 42} and {"a": [42, 7]} give 42; a missing key or an empty array
// gives 0.
std::int64_t NUVRemoteNotificationController::assetIDFromPushNotification(const platform::Dictionary& payload,
                                                                          const std::string& key) {
    const platform::Value* value = payload.find(key);
    if (!value) return 0;
    if (const platform::Array* list = value->array()) {
        // The first element of the asset list, whichever key was asked for.
        if (list->empty()) return 0;
        const platform::Value* assets = payload.find("a");
        if (!assets || !assets->array() || assets->array()->empty()) return 0;
        return wholeNumber(assets->array()->front());
    }
    return wholeNumber(*value);
}

std::int64_t NUVRemoteNotificationController::captureEvent(NotificationType type, const platform::Dictionary& payload) {
    const char* key = idKey(type);
    if (!key) return 0;
    // One reading serves both the metrics event and, through the return value, the handler's link.
    // An ID that cannot be read is recorded as 0.
    std::int64_t id = assetIDFromPushNotification(payload, key);
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ReceivedPushNotificationEvent, platform::Dictionary{{"assetID", id}});
    return id;
}

void NUVRemoteNotificationController::handleNotificationWithUserInfo(const platform::Dictionary& payload) {
    // Without a learner the payload is neither recorded nor routed here.
    if (!NUVAppSession::sharedSession().learnerID()) return;
    Type type = pushNotificationType(payload);
    // Placed after the sign-in check, so a payload held back until sign-in is not recorded by the
    // pass that held it back.
    std::int64_t id = captureEvent(type, payload);
    if (type == Type::General) {
        auto body = generalBody(payload);
        platform::DispatchQueue::main()->async([body] {
            // The learner is checked again because a sign-out may have happened while this block
            // waited on the main queue.
            if (!body || !NUVAppSession::sharedSession().learnerID()) return;
            NUVAlertAdditions::showAlert(localized("NUV.PUSHNOTIFICATION.GENERALCOMMUNICATION.ALERT.HEADING.TITLE"), *body);
        });
        return;
    }
    // Handed to the router with the links that set it below; the communication, for-you and short
    // video links go without an annotation.
    const std::optional<platform::Dictionary> keepModals = platform::Dictionary{{DeepLinkRouting::ShouldDismissModalsKey, false}};
    std::string link;
    std::optional<platform::Dictionary> annotation;
    const std::string number = std::to_string(id);
    switch (type) {
        case Type::Communication: link = "zova://communication/part/" + number; break;
        case Type::LearnAsset:
            link = "zova://pushResource/" + number;
            annotation = keepModals;
            break;
        case Type::Event:
            link = "zova://event/" + number;
            annotation = keepModals;
            break;
        case Type::EventSessionPostWork:
            link = "zova://event/" + std::to_string(wholeNumberAt(payload, "e")) + "/session/" +
                   std::to_string(wholeNumberAt(payload, "s")) + "/" + text(payload.find("sp"));
            annotation = keepModals;
            break;
        case Type::Leaderboard: {
            const char* route = wholeNumberAt(payload, "lt") < 2 ? "zova://leaderboard/" : "zova://improvemyrank/";
            link = route + number + "/" + std::to_string(wholeNumberAt(payload, "la"));
            annotation = keepModals;
            break;
        }
        case Type::MediaUploadFailure: {
            std::int64_t assetID = 0;
            // The id here names an upload link, not an asset, so the asset is looked up among the
            // stored ones and the first match is used. If the fetch fails or finds none, the link
            // ends in 0.
            if (auto assets = NUVLearnPersistentService::fetchAssetsWithUploadLinkID(id); assets && !assets->empty())
                assetID = assets->front()->assetID().value_or(0);
            link = "zova://pushResource/" + std::to_string(assetID);
            annotation = keepModals;
            break;
        }
        case Type::LearnTabInactive: link = "zova://for-you"; break;
        case Type::ShortVideo: link = "zova://zova-plus/" + number; break;
        // Returned above already; listed so that the switch covers every kind.
        case Type::General: break;
    }
    // The link and annotation are captured by copy, since this function's locals are gone by the
    // time the block runs.
    platform::DispatchQueue::main()->async([this, link, annotation] {
        // Cleared only when the block runs, just before routing: if the app ends earlier, the
        // payload is still saved for the next launch.
        clearNotificationUserInfo();
        DeepLinkRouting::routeLinkHook()(link, annotation, false);
    });
}

void NUVRemoteNotificationController::showError() {
    // The texts are looked up inside the block too, so the caller may be on another thread.
    platform::DispatchQueue::main()->async([] {
        NUVAlertAdditions::showAlert(localized("NUV.PUSHNOTIFICATION.REGISTER.FAILED.ALERT.HEADING.TITLE"),
                                     localized("NUV.PUSHNOTIFICATION.REGISTER.FAILED.ALERT.DESCRIPTION.TITLE"),
                                     localized("NUV.PUSHNOTIFICATION.REGISTER.FAILED.ALERT.BUTTON.TITLE"));
    });
}

std::shared_ptr<platform::AlertDialog> NUVRemoteNotificationController::createNetworkUnavailableAlertWithAction(
    std::function<void()> action) {
    return oneButtonAlert(localized("NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE"),
                          localized("NUV.COMMUNICATION.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE"),
                          localized("NUV.ALERT.OK.TITLE"), std::move(action));
}

}  // namespace zova
