#pragma once
// Notices that the device moved to another time zone: the zone last seen is kept in the user
// defaults under "LastTimeZone". A change counts only once the back end has answered the
// communications' unread count; a failed request leaves it pending for the next check.

#include <functional>

namespace zova {

class NUVTimeZoneTracker {
public:
    static constexpr const char* LastTimeZoneKey = "LastTimeZone";

    // Made once, on first use.
    static NUVTimeZoneTracker& shared();
    NUVTimeZoneTracker(const NUVTimeZoneTracker&) = delete;
    NUVTimeZoneTracker& operator=(const NUVTimeZoneTracker&) = delete;

    // Reads the system's zone afresh and stores its name.
    void updateCurrentTimeZone();
    // The first run (or an empty stored name) stores the zone without asking anything; an
    // unchanged zone asks nothing. The completion (may be empty) runs after the request's answer
    // when there is one, else at once.
    void checkForTimeZoneChange(std::function<void()> completion = nullptr);

private:
    NUVTimeZoneTracker() = default;
};

}  // namespace zova
