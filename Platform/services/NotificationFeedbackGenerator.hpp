#pragma once
// The device's haptic for a notification (success, warning, error). Linux has no haptic engine, so
// each generator's preparations and played notifications are recorded, in order, where tests and a
// developer can read them (the most recent 1000 are kept). Any thread.

#include <cstddef>
#include <vector>

namespace platform {

class NotificationFeedbackGenerator {
public:
    enum class FeedbackType { Success, Warning, Error };
    struct Played {
        FeedbackType type;
        // Seconds since 1970 on the clock.
        double time;
    };
    static constexpr std::size_t RecordedLimit = 1000;

    // Readies the engine for a notification soon; counted.
    void prepare();
    void notificationOccurred(FeedbackType type);

    // What every generator played, oldest first.
    static std::vector<Played> played();
    static std::size_t preparations();
    static void clearRecords();
};

}  // namespace platform
