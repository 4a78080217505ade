#pragma once
// NUVCommon's time tracking of content: the players report how long a learner spent on an asset.
// A running total per learner and asset lives in the user defaults while the app is in the
// background or the player paused, and the time spent goes out as a metrics event.
//
// One unit throughout: the running total and every time passed in are milliseconds (times are
// milliseconds since 1970). A player that counts seconds converts where it writes or reads the
// total.
//
// The events are recorded through metricsEventHook, which the telemetry library installs at
// launch (this layer sits below it); without it nothing is recorded.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Hook.hpp"

namespace zova {

struct NUVCommonContentUsage {
    // The metrics event type the time spent is recorded as.
    static constexpr std::int64_t SpentTimeOnContentEventType = 19;
    // A time spent below this is raised to it where it is sent or read back as a total.
    static constexpr std::int64_t MinimumTimeSpent = 1000;

    // "<asset ID>-<learner ID>-timeSpentOnContent"; nothing while nobody is signed in.
    [[nodiscard]] static std::optional<std::string> timeSpentKeyForAssetID(std::int64_t assetID);
    // Stores the running total (milliseconds). Signed out, nothing is stored.
    static void saveTotalTimeOnAssetID(std::int64_t assetID, std::int64_t totalMilliseconds);
    // The stored total, 0 when none; a total from 1 to 999 reads as 1000.
    static std::int64_t totalSpentTimeOnContentForAsset(std::int64_t assetID);

    // With a start time of 1 or more, adds the time since the start to the running total and
    // marks the session as having left content in the background.
    static void pauseSpentTimeOnContentEvent(std::int64_t pauseTime, std::int64_t startTime, std::int64_t assetID,
                                             std::int64_t principalAssetID);
    // Records the time spent: the running total when there is one, else finish - start. A time of
    // 1 to 999 ms records nothing and keeps the total; otherwise the total is removed.
    static void captureSpentTimeOnContentEvent(std::int64_t finishTime, std::int64_t startTime, std::int64_t assetID,
                                               std::int64_t principalAssetID);
    // When the app terminates with content left in the background: records the running total
    // (at least 1000) when there is one, and removes it in every case.
    static void captureSpentTimeOnContentWhenAppTeriminateEvent(std::int64_t assetID, std::int64_t principalAssetID);

    // Records a metrics event (type, attributes); installed by the telemetry library.
    static platform::Hook<void(std::int64_t type, const platform::Dictionary& attributes)>& metricsEventHook();
};

}  // namespace zova
