/*
 * Keeps a running total of viewing time in the user defaults and turns it into metrics events.
 * Pausing adds the elapsed span to the total; capturing, at the finish or at termination, reads
 * the total, may send an event through the hook, and then usually removes it. All of them find the
 * total by a key built from the learner signed in at that moment, so while signed out reads give 0
 * and writes do nothing. Pausing also sets a session flag that the finish capture clears.
 */
#include "Zova/foundation/NUVCommonContentUsage.hpp"

#include "Platform/storage/UserDefaults.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {
namespace {

// The stored total, 0 when none (or signed out).
std::int64_t storedTotal(const std::optional<std::string>& key) {
    return key ? platform::UserDefaults::standard().integer(*key) : 0;
}

void removeTotal(const std::optional<std::string>& key) {
    if (key) (void)platform::UserDefaults::standard().remove(*key);
}

void record(const platform::Dictionary& attributes) {
    NUVCommonContentUsage::metricsEventHook()(NUVCommonContentUsage::SpentTimeOnContentEventType, attributes);
}

}  // namespace

std::optional<std::string> NUVCommonContentUsage::timeSpentKeyForAssetID(std::int64_t assetID) {
    // The learner is asked for on every call, so a total saved by one learner is not found by the
    // next. Asset 12 and learner 7 give "12-7-timeSpentOnContent"; changing this form would orphan
    // totals already stored.
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return std::nullopt;
    return std::to_string(assetID) + "-" + std::to_string(*learnerID) + "-timeSpentOnContent";
}

void NUVCommonContentUsage::saveTotalTimeOnAssetID(std::int64_t assetID, std::int64_t totalMilliseconds) {
    if (auto key = timeSpentKeyForAssetID(assetID)) (void)platform::UserDefaults::standard().set(*key, totalMilliseconds);
}

std::int64_t NUVCommonContentUsage::totalSpentTimeOnContentForAsset(std::int64_t assetID) {
    std::int64_t total = storedTotal(timeSpentKeyForAssetID(assetID));
    // Zero stays zero, so "no total" remains distinct from a short one: 400 reads as 1000, 1500 as
    // itself. The stored value is not changed.
    return total >= 1 && total < MinimumTimeSpent ? MinimumTimeSpent : total;
}

void NUVCommonContentUsage::pauseSpentTimeOnContentEvent(std::int64_t pauseTime, std::int64_t startTime,
                                                         std::int64_t assetID, std::int64_t) {
    // A start below 1 means no span to add; the total and the session flag stay as they are.
    if (startTime < 1) return;
    auto key = timeSpentKeyForAssetID(assetID);
    // Signed out, the session flag is left alone too.
    if (!key) return;
    (void)platform::UserDefaults::standard().set(*key, storedTotal(key) + (pauseTime - startTime));
    NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(true);
}

// Every writer keeps milliseconds, so a stored total goes out as it is (no scaling by 1000).
void NUVCommonContentUsage::captureSpentTimeOnContentEvent(std::int64_t finishTime, std::int64_t startTime,
                                                           std::int64_t assetID, std::int64_t principalAssetID) {
    auto key = timeSpentKeyForAssetID(assetID);
    const std::int64_t saved = storedTotal(key);
    // Without a start time nothing is recorded, yet the total is still removed below.
    if (startTime >= 1) {
        // A saved total replaces the span and is not added to it: with 5000 saved, a start of
        // 10000 and a finish of 12000, the event carries 5000.
        const std::int64_t timeSpent = saved < 1 ? finishTime - startTime : saved;
        // Leaves before the flag is cleared and the total removed, so a saved 400 survives and a
        // later pause of 700 brings it to 1100.
        if (timeSpent >= 1 && timeSpent < MinimumTimeSpent) return;
        if (timeSpent >= MinimumTimeSpent)
            record(platform::Dictionary{{"assetID", assetID},
                                        {"principalAssetID", principalAssetID},
                                        {"timeSpent", timeSpent},
                                        {"finishTime", finishTime},
                                        {"startTime", startTime},
                                        {"savedTime", saved}});
        NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);
    }
    removeTotal(key);
}

void NUVCommonContentUsage::captureSpentTimeOnContentWhenAppTeriminateEvent(std::int64_t assetID,
                                                                            std::int64_t principalAssetID) {
    auto key = timeSpentKeyForAssetID(assetID);
    const std::int64_t saved = storedTotal(key);
    // Unlike the finish capture, a short total is sent, not held back: 400 goes out as 1000. The
    // event has no start or finish time.
    if (saved >= 1)
        record(platform::Dictionary{{"assetID", assetID},
                                    {"principalAssetID", principalAssetID},
                                    {"timeSpent", saved < MinimumTimeSpent ? MinimumTimeSpent : saved}});
    removeTotal(key);
}

// The hook is built on first use and every caller gets the same one, so installing it does not
// depend on the order in which static objects are initialised.
platform::Hook<void(std::int64_t type, const platform::Dictionary& attributes)>& NUVCommonContentUsage::metricsEventHook() {
    static platform::Hook<void(std::int64_t, const platform::Dictionary&)> hook;
    return hook;
}

}  // namespace zova
