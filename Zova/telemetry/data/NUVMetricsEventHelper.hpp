#pragma once
// Three pieces of the metrics machinery: the salted checksum every event carries, the upload
// dictionaries made from stored events, and the rule for opening the app on five consecutive
// days, whose launch record lives in the user defaults, one per learner.
//
// The salt is the build setting SaltKey of the app's information list: 40 hexadecimal digits,
// the same in the back end. It is a secret of the build and never logged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVEventUserData;

struct NUVMetricsEventHelper {
    static constexpr const char* SaltKey = "NUVMetricsEventSalt";
    // The launch record: under OldAppLaunchDataKey from earlier builds, moved to the learner's key
    // ("NUVLaunchData-<learner ID>") on first read.
    static constexpr const char* OldAppLaunchDataKey = "NUVLaunchData";
    static constexpr const char* CountKey = "count";
    static constexpr const char* LastLaunchedTimestampKey = "lastLaunchedTimestamp";
    static constexpr const char* FromDateKey = "fromDate";
    static constexpr std::int64_t ConsecutiveDays = 5;

    // SHA-1 of the name, the salt, the UUID and the timestamp text, concatenated as UTF-8 without
    // separators (no name adds no bytes), as 40 lower-case hexadecimal digits. Nothing without a
    // valid salt (logged once, without it).
    [[nodiscard]] static std::optional<std::string> saltedChecksumForEvent(const std::optional<std::string>& name,
                                                                         std::string_view uuid,
                                                                         std::string_view timestamp);

    // On the queue of the events' context. One dictionary per event, in order; keys in the order
    // "eventName", "timestamp", "timestampGMT", "timeZone", "dataConnection", "checksum",
    // "trainingMode", "sessionID", "UUID", then the event's own attributes, which replace a fixed
    // key of the same name in its place.
    static platform::Array prepareEvents(const std::vector<std::shared_ptr<NUVEventUserData>>& events);
    static platform::Dictionary dictionaryWithEvent(const NUVEventUserData& event);

    // Only launches (8) and returns to the foreground (11) count: the attributes of the
    // consecutive-days event when this one completes five consecutive calendar days (Gregorian, in
    // the default time zone at the time of the check), else nothing. Without a learner ID nothing
    // is counted.
    [[nodiscard]] static std::optional<platform::Dictionary> checkForAppOpenXDaysConsecutivelyEvent(std::int64_t type);

    // "NUVLaunchData-<learner ID>"; nothing without a learner ID.
    [[nodiscard]] static std::optional<std::string> appLaunchDataKey();
    // The learner's launch record, after moving the old key's record there.
    [[nodiscard]] static std::optional<platform::Dictionary> retriveAppLaunchInfo();
    // A new run: {"count": 1, "lastLaunchedTimestamp": now, "fromDate": now} (seconds since 1970).
    static void createNewAppLanchInfo();
    static void incrementAppLaunchInfoDate(platform::Date date);
    static void removeAppLaunchInfo();
    // {"noOfDays": 5, "fromDate": the run's first launch, "toDate": now}, both in milliseconds.
    static platform::Dictionary createAttributesForAppOpenXDaysConsecutivelyEvent();
};

}  // namespace zova
