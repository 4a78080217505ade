/*
 * Runs the banner display as a loop of timers and animation completions. A look takes a record
 * from the queue and shows it; the end of the slide-in starts the stay timer, that timer
 * dismisses, and the end of the slide-out starts the delay to the next look. The flag for a shown
 * banner keeps a second look out meanwhile, and the loop rests once the queue is empty until
 * showNewAchievement() is called again.
 */
#include "Zova/achievements/ui/NUVAchievementBannerDisplayController.hpp"

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Zova/achievements/data/NUVAchievementQueue.hpp"
#include "Zova/achievements/ui/NUVAchievementBannerHost.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"

namespace zova {

std::shared_ptr<NUVAchievementBannerDisplayController> NUVAchievementBannerDisplayController::create() {
    // The host is taken after construction, not in the constructor, because weak_from_this() is
    // empty until a shared_ptr owns the controller.
    std::shared_ptr<NUVAchievementBannerDisplayController> controller(new NUVAchievementBannerDisplayController());
    (void)controller->host();
    controller->feedbackGenerator_.prepare();
    return controller;
}

NUVAchievementBannerDisplayController::~NUVAchievementBannerDisplayController() {
    invalidate(retryTimer_);
    invalidate(dismissalTimer_);
    invalidate(nextTimer_);
}

// The match is exact and case-sensitive, so "badge" gives none just as a missing type does.
std::optional<int> NUVAchievementBannerDisplayController::bannerTypeForMetaType(const std::optional<std::string>& metaType) {
    if (!metaType) return std::nullopt;
    if (*metaType == "BADGE") return NUVAchievementBannerHost::Badge;
    if (*metaType == "EXPERIENCE_POINTS") return NUVAchievementBannerHost::ExperiencePoints;
    if (*metaType == "LEVEL_UP") return NUVAchievementBannerHost::LevelUp;
    return std::nullopt;
}

std::shared_ptr<NUVAchievementBannerHost> NUVAchievementBannerDisplayController::host() {
    if (auto held = banner_.lock()) return held;
    // A hook that gives no answer counts the same as one that gives a null host; either way
    // nothing is kept and the next call asks again.
    auto fresh = NUVAchievementBannerHost::hostHook()().value_or(nullptr);
    if (fresh) {
        banner_ = fresh;
        // Held weakly, so the host's delegate does not keep the controller alive.
        std::weak_ptr<NUVAchievementBannerDisplayController> weak = weak_from_this();
        fresh->setDismissDelegate([weak] {
            if (auto self = weak.lock()) self->dismiss();
        });
    }
    return fresh;
}

void NUVAchievementBannerDisplayController::schedule(std::shared_ptr<platform::Timer>& slot, double interval,
                                                     void (NUVAchievementBannerDisplayController::*step)()) {
    // Each slot holds at most one pending timer: scheduling again replaces the old one and starts
    // the interval afresh.
    invalidate(slot);
    std::weak_ptr<NUVAchievementBannerDisplayController> weak = weak_from_this();
    slot = platform::Timer::scheduledTimerWithTimeInterval(interval, false, [weak, step](platform::Timer&) {
        if (auto self = weak.lock()) ((*self).*step)();
    });
}

void NUVAchievementBannerDisplayController::invalidate(std::shared_ptr<platform::Timer>& slot) {
    if (slot) slot->invalidate();
    slot.reset();
}

void NUVAchievementBannerDisplayController::showNewAchievement() {
    // A banner on screen looks for the next record when it goes.
    if (showing_) return;
    auto banner = host();
    if (!banner || !banner->isWindowKey() ||
        ViewControllerHelpers::visibleViewController() == ViewControllerHelpers::VisibleScreen::PlayerScreen) {
        // The retry enters through the same function, so all conditions are checked again and no
        // record leaves the queue while waiting.
        schedule(retryTimer_, RetryInterval, &NUVAchievementBannerDisplayController::showNewAchievement);
        return;
    }
    // This look may have come from elsewhere while a retry was pending; left running, that retry
    // would start a second look.
    invalidate(retryTimer_);
    auto& queue = NUVAchievementQueue::sharedQueue();
    // With an unknown type queued before a "BADGE" record, the first pass drops the unknown one
    // and the second shows the badge. The completion notice is posted only when a look finds the
    // queue empty, not after each banner.
    for (;;) {
        Record record = queue.dequeueAchievement();
        if (!record) {
            platform::NotificationCenter::defaultCenter().post(NUVAchievementQueue::QueuedAchievementProcessingCompleteNotification);
            return;
        }
        // Another meta type shows nothing; the next record is taken at once.
        if (auto type = bannerTypeForMetaType(record->awardMetaType())) {
            showNotificationBannerOfType(*type, record);
            return;
        }
    }
}

void NUVAchievementBannerDisplayController::showNotificationBannerOfType(int type, const Record& record) {
    auto banner = host();
    if (!banner) return;
    banner->createBannerOfType(type, record);
    showingTestBanner_ = false;
    showBanner();
}

void NUVAchievementBannerDisplayController::showBanner() {
    auto banner = host();
    if (!banner) return;
    platform::Accessibility::shared().announce(banner->sonarelText());
    feedbackGenerator_.notificationOccurred(platform::NotificationFeedbackGenerator::FeedbackType::Success);
    // Set before the animation starts, so its completion finds the banner marked as shown.
    showing_ = true;
    std::uint64_t shown = ++shown_;
    std::weak_ptr<NUVAchievementBannerDisplayController> weak = weak_from_this();
    banner->animateBannerWithCompletionBlock([weak, shown] {
        auto self = weak.lock();
        // If banner 1 is dismissed during its slide-in and banner 2 follows, shown_ is 2 when the
        // completion for 1 arrives; it returns here instead of starting the stay timer for banner
        // 2.
        if (!self || !self->showing_ || self->shown_ != shown) return;
        double stay = platform::Accessibility::shared().settings().screenReaderRunning ? ScreenReaderBannerDuration
                                                                                      : BannerDuration;
        // The stay is counted from the end of the slide-in, so the animation does not shorten the
        // reading time.
        self->schedule(self->dismissalTimer_, stay, &NUVAchievementBannerDisplayController::dismissNotificationBanner);
    });
}

void NUVAchievementBannerDisplayController::dismissNotificationBanner() {
    invalidate(dismissalTimer_);
    auto banner = host();
    if (!showing_ || !banner) return;
    // Cleared before the slide-out, so a second dismissal during the animation returns above and
    // schedules no extra look.
    showing_ = false;
    // Copied now, because another banner may change the flag before the slide-out completes.
    bool lookForNext = !showingTestBanner_;
    std::weak_ptr<NUVAchievementBannerDisplayController> weak = weak_from_this();
    banner->dismissBannerWithCompletionBlock([weak, lookForNext] {
        auto self = weak.lock();
        if (self && lookForNext)
            self->schedule(self->nextTimer_, NextBannerDelay, &NUVAchievementBannerDisplayController::showNewAchievement);
    });
}

void NUVAchievementBannerDisplayController::dismiss() { dismissNotificationBanner(); }

// The type is ignored: whatever is passed, the experience points sample is shown, and no record is
// taken from the queue.
void NUVAchievementBannerDisplayController::showTestNotificationBannerOfType(int) {
    auto banner = host();
    if (!banner) return;
    banner->createExperiencePointsTestBanner();
    showingTestBanner_ = true;
    showBanner();
}

void NUVAchievementBannerDisplayController::showTestAchievement() {
    showTestNotificationBannerOfType(NUVAchievementBannerHost::ExperiencePoints);
}

}  // namespace zova
