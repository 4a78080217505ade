/*
 * Checks push payloads, turns them into notifications and plays out their arrival, a tap on them,
 * or a launch with one. deliver and launchPayload share payloadProblem, so both apply the same
 * size and shape rules, and a refused payload changes neither the deliveries nor the icon badge.
 * An accepted push is recorded at once while the app is inactive; while it is active, the
 * presentation options decide on the main queue what is kept. tap later finds the record by the
 * identifier deliver returned.
 */
#include "Platform/services/RemoteNotificationCenter.hpp"

#include <climits>
#include <cstdlib>
#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/internal/NotificationDeliveries.hpp"

namespace platform {

namespace {

Error pushPayloadError(std::int64_t code, const std::string& problem) {
    return makeError(RemoteNotificationCenter::ErrorDomain, code, "push payload: " + problem);
}

Error damagedPayload(const std::string& problem) {
    return pushPayloadError(RemoteNotificationCenter::ErrorPayloadDamaged, problem);
}

std::optional<Error> payloadTooLarge(std::size_t bytes) {
    if (bytes <= RemoteNotificationCenter::PayloadLimit) return std::nullopt;
    return pushPayloadError(RemoteNotificationCenter::ErrorPayloadTooLarge,
                            std::to_string(bytes) + " bytes, at most " + std::to_string(RemoteNotificationCenter::PayloadLimit));
}

std::optional<int> pushBadge(const Dictionary& payload) {
    auto number = payload["aps"]["badge"].wholeNumberValue();
    // Zero is valid, while -1 or 2147483648 gives nothing; the range check also keeps the cast to
    // int from overflowing.
    if (!number || *number < 0 || *number > INT_MAX) return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<Error> payloadProblem(const Dictionary& payload) {
    Error writeError;
    // The size rule needs bytes, so the payload is written out as JSON; this also catches values
    // JSON cannot express.
    auto text = JSON::write(Value(payload), false, &writeError);
    if (!text) return damagedPayload("not expressible as JSON (" + writeError.localizedDescription() + ")");
    if (auto error = payloadTooLarge(text->size())) return error;
    const Value* aps = payload.find("aps");
    // A payload without "aps" is accepted, as it may carry only the app's own keys.
    if (!aps) return std::nullopt;
    const Dictionary* fields = aps->dictionary();
    if (!fields) return damagedPayload("\"aps\" is not an object");
    if (const Value* alert = fields->find("alert")) {
        if (const Dictionary* parts = alert->dictionary()) {
            for (const char* key : {"title", "body"})
                if (const Value* part = parts->find(key); part && !part->isText())
                    return damagedPayload(std::string("\"aps.alert.") + key + "\" is not text");
        } else if (!alert->isText()) {
            return damagedPayload("\"aps.alert\" is neither text nor an object");
        }
    }
    if (const Value* sound = fields->find("sound"); sound && !sound->isText() && !sound->isDictionary())
        return damagedPayload("\"aps.sound\" is neither text nor an object");
    // pushBadge gives nothing both for a missing badge and for a bad one, so the key is looked up
    // first to refuse only the bad one.
    if (fields->find("badge") && !pushBadge(payload)) return damagedPayload("\"aps.badge\" is not a whole number from 0");
    return std::nullopt;
}

}  // namespace

NotificationContent RemoteNotificationCenter::content(const Dictionary& payload) {
    NotificationContent content;
    content.userInfo = payload;
    const Value& aps = payload["aps"];
    const Value& alert = aps["alert"];
    // A plain text alert becomes the body and leaves the title unset; otherwise title and body are
    // each taken if they are text.
    if (const std::string* body = alert.text()) {
        content.body = *body;
    } else {
        if (const std::string* title = alert["title"].text()) content.title = *title;
        if (const std::string* body = alert["body"].text()) content.body = *body;
    }
    // The key's presence alone counts: a named sound or a sound object also selects the default
    // sound.
    content.defaultSound = aps.find("sound") != nullptr;
    return content;
}

std::optional<std::string> RemoteNotificationCenter::deliver(const Dictionary& payload, Error* error) {
    if (auto problem = payloadProblem(payload)) {
        if (error) *error = *problem;
        return std::nullopt;
    }
    UserNotification notification;
    notification.date = Clock::shared().now();
    notification.request.identifier = UUID().uuidString();
    notification.request.content = content(payload);
    // Copied now because the notification is moved away before the identifier is returned.
    std::string identifier = notification.request.identifier;
    auto badge = pushBadge(payload);
    if (!ApplicationState::isActive()) {
        NotificationDeliveries::record(std::move(notification));
        if (badge) ApplicationState::setIconBadgeNumber(*badge);
        return identifier;
    }
    // The identifier is returned before this block has necessarily run, so a tap straight after
    // deliver may find no record yet. Without the alert option the push is not recorded here at
    // all; the badge depends on its own option.
    DispatchQueue::main()->async([notification = std::move(notification), badge] {
        NotificationDeliveries::presentWhileActive(notification, [notification, badge](NotificationOptions options) {
            if (options.contains(NotificationOptions::alert())) NotificationDeliveries::record(notification);
            if (badge && options.contains(NotificationOptions::badge())) ApplicationState::setIconBadgeNumber(*badge);
        });
    });
    return identifier;
}

bool RemoteNotificationCenter::tap(const std::string& identifier, const std::string& actionIdentifier) {
    auto notification = NotificationDeliveries::take(identifier);
    // With no delivered notification under the identifier, no response is sent.
    if (!notification) return false;
    NotificationDeliveries::respond({std::move(*notification), actionIdentifier});
    return true;
}

std::optional<Dictionary> RemoteNotificationCenter::launchPayload(std::string_view text, Error* error) {
    auto fail = [&](Error problem) -> std::optional<Dictionary> {
        if (error) *error = std::move(problem);
        return std::nullopt;
    };
    // Bounded before anything is parsed.
    if (auto problem = payloadTooLarge(text.size())) return fail(*problem);
    Error parseError;
    auto value = JSON::parse(text, &parseError);
    if (!value) return fail(damagedPayload("not JSON (" + parseError.localizedDescription() + ")"));
    const Dictionary* payload = value->dictionary();
    if (!payload) return fail(damagedPayload("not a JSON object"));
    // Measures the size again on the rewritten JSON, which can differ in length from the text
    // received.
    if (auto problem = payloadProblem(*payload)) return fail(*problem);
    // Set only after every check has passed, so a failed launch payload leaves the badge alone.
    if (auto badge = pushBadge(*payload)) ApplicationState::setIconBadgeNumber(*badge);
    return *payload;
}

std::optional<Dictionary> RemoteNotificationCenter::launchPayloadFromEnvironment(Error* error) {
    const char* setting = std::getenv(LaunchPayloadSetting);
    // An unset or empty variable is no failure: error stays untouched, which lets the caller tell
    // "no payload" from a damaged one.
    if (!setting || !*setting) return std::nullopt;
    Error problem;
    auto payload = launchPayload(setting, &problem);
    if (!payload && error) {
        *error = problem;
        // Puts the variable's name before the message so the reader knows where the bad payload
        // came from; the error's code and domain stay as they were.
        error->userInfo.set(Error::LocalizedDescriptionKey, std::string(LaunchPayloadSetting) + ": " + problem.localizedDescription());
    }
    return payload;
}

}  // namespace platform
