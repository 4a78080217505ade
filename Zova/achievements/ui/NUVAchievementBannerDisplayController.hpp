#pragma once
// Shows the queued award records one at a time through the banner host: the oldest record when the
// window is key and the shared player is not on top (else a look again every second), announced
// to the screen reader with a success haptic, in for 3 s (5 s while the screen reader runs), then
// out and, 2 s later, the next. An empty queue is reported with
// QueuedAchievementProcessingCompleteNotification, which re-arms the queue's broadcast.
//
// A dismissal, the learner's or the timer's, cancels the pending automatic one, and a dismissal
// while nothing is shown does nothing, so one display loop runs at a time. The sample banner of the
// developer menu goes out the same way but looks for no record after it.
//
// Main thread; the timers are on the main run loop and hold the controller weakly.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/services/NotificationFeedbackGenerator.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"

namespace platform {
class Timer;
}

namespace zova {

class NUVAchievementBannerHost;

class NUVAchievementBannerDisplayController : public std::enable_shared_from_this<NUVAchievementBannerDisplayController> {
public:
    static constexpr double RetryInterval = 1.0;
    static constexpr double BannerDuration = 3.0;
    static constexpr double ScreenReaderBannerDuration = 5.0;
    static constexpr double NextBannerDelay = 2.0;

    using Record = NUVAchievementHistoryUserData::Record;

    // Takes the host (when the shell gave one), becomes its dismiss delegate, prepares the haptic.
    [[nodiscard]] static std::shared_ptr<NUVAchievementBannerDisplayController> create();
    ~NUVAchievementBannerDisplayController();

    // "BADGE" 0, "EXPERIENCE_POINTS" 1, "LEVEL_UP" 2; none for another meta type.
    [[nodiscard]] static std::optional<int> bannerTypeForMetaType(const std::optional<std::string>& metaType);

    void showNewAchievement();
    void showNotificationBannerOfType(int type, const Record& record);
    void showBanner();
    void dismissNotificationBanner();
    // The banner view's dismiss delegate.
    void dismiss();
    void showTestNotificationBannerOfType(int type);
    void showTestAchievement();

    NUVAchievementBannerDisplayController(const NUVAchievementBannerDisplayController&) = delete;
    NUVAchievementBannerDisplayController& operator=(const NUVAchievementBannerDisplayController&) = delete;

private:
    NUVAchievementBannerDisplayController() = default;
    // The host, asked of the shell again while it has given none.
    std::shared_ptr<NUVAchievementBannerHost> host();
    void schedule(std::shared_ptr<platform::Timer>& slot, double interval, void (NUVAchievementBannerDisplayController::*step)());
    void invalidate(std::shared_ptr<platform::Timer>& slot);

    // Not kept alive from here: a host that went (a root controller replaced) is asked for again.
    std::weak_ptr<NUVAchievementBannerHost> banner_;
    platform::NotificationFeedbackGenerator feedbackGenerator_;
    std::shared_ptr<platform::Timer> retryTimer_;
    std::shared_ptr<platform::Timer> dismissalTimer_;
    std::shared_ptr<platform::Timer> nextTimer_;
    bool showing_ = false;
    bool showingTestBanner_ = false;
    // Tells a slide-in's completion whether its banner is still the one shown.
    std::uint64_t shown_ = 0;
};

}  // namespace zova
