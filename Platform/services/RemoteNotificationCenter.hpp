#pragma once
// Push notifications without a push service: a test (or the demo's ZOVA_PUSH setting, for the
// launch) hands over the payload the service would have sent. A payload is a JSON object of at
// most PayloadLimit bytes whose "aps" (when present) is an object with an optional "alert" (text:
// the body; or an object with text "title" and "body"), "sound" (text or object) and "badge" (a
// whole number from 0). The notification it makes has a fresh identifier, that content and the
// whole payload as user info.
//
// Delivered while the app is active, it goes to the notification centre's delegate on the main
// queue (LocalNotificationCenter::setDelegate): presented with the alert option, it is recorded
// as delivered; with the badge option, "aps.badge" sets the icon's badge. Otherwise it is recorded
// as delivered at once and its badge set. The delivered list keeps the latest 100, local ones
// among them. Delivery does not look at the registration or the authorization: the caller plays
// the service, which would only send to a registered device.
//
// Any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/services/NotificationResponse.hpp"

namespace platform {

class RemoteNotificationCenter {
public:
    static constexpr const char* ErrorDomain = "platform.RemoteNotificationError";
    static constexpr std::int64_t ErrorPayloadTooLarge = 1;
    static constexpr std::int64_t ErrorPayloadDamaged = 2;
    // The compact JSON text of a payload, as the service allows.
    static constexpr std::size_t PayloadLimit = 4096;
    static constexpr const char* LaunchPayloadSetting = "ZOVA_PUSH";

    // The new notification's identifier; nothing, with the error, for a payload that is not one.
    [[nodiscard]] static std::optional<std::string> deliver(const Dictionary& payload, Error* error = nullptr);
    // The learner acts on a delivered notification, local or remote: it leaves the delivered list
    // and the delegate hears the response on the main queue. False when none of that identifier
    // is delivered.
    [[nodiscard]] static bool tap(const std::string& identifier,
                                  const std::string& actionIdentifier = NotificationResponse::DefaultActionIdentifier);

    // A payload that launched the app (the learner opened it while the app was not running): the
    // JSON text is checked as a delivery is, and its badge set; it is not recorded as delivered.
    // The caller puts it in the launch options.
    [[nodiscard]] static std::optional<Dictionary> launchPayload(std::string_view text, Error* error = nullptr);
    // ZOVA_PUSH's payload; nothing, and no error, when the setting is absent or empty.
    [[nodiscard]] static std::optional<Dictionary> launchPayloadFromEnvironment(Error* error = nullptr);

    // What a payload shows; checks nothing.
    static NotificationContent content(const Dictionary& payload);
};

}  // namespace platform
