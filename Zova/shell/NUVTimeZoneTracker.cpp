/*
 * Compares the system's time zone name with the name stored in the user defaults and, when they
 * differ, asks for the unread count before storing the new one. The stored string is the only
 * state, and it is left alone when the request reports an error, so the same difference is found
 * again at the next check.
 */
#include "Zova/shell/NUVTimeZoneTracker.hpp"

#include <optional>
#include <string>
#include <utility>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/communications/data/NUVCommunicationNetworkService.hpp"

namespace zova {

NUVTimeZoneTracker& NUVTimeZoneTracker::shared() {
    static NUVTimeZoneTracker tracker;
    return tracker;
}

void NUVTimeZoneTracker::updateCurrentTimeZone() {
    platform::TimeZone::resetSystemTimeZone();
    auto& defaults = platform::UserDefaults::standard();
    // Each change is written at once; a failed write only means the next check sees the old name.
    (void)defaults.set(LastTimeZoneKey, platform::Value(platform::TimeZone::systemTimeZone().identifier()));
    (void)defaults.synchronize();
}

void NUVTimeZoneTracker::checkForTimeZoneChange(std::function<void()> completion) {
    platform::TimeZone::resetSystemTimeZone();
    std::optional<std::string> last = platform::UserDefaults::standard().string(LastTimeZoneKey);
    const std::string current = platform::TimeZone::systemTimeZone().identifier();
    if (last && !last->empty() && *last != current) {
        // The raw this stays valid during the wait, because the private constructor leaves
        // shared()'s static as the one instance.
        NUVCommunicationNetworkService::fetchCommunicationsUnreadCountCompletion(
            [this, completion = std::move(completion)](std::int64_t, const std::optional<platform::Error>& error) {
                // Reads the zone again instead of storing current, so a further move during the
                // request is kept too.
                if (!error) updateCurrentTimeZone();
                if (completion) completion();
            });
        return;
    }
    // An empty name would never be replaced otherwise.
    if (!last || last->empty()) updateCurrentTimeZone();
    if (completion) completion();
}

}  // namespace zova
