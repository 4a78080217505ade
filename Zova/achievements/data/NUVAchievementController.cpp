#include "Zova/achievements/data/NUVAchievementController.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"

namespace zova {

NUVAchievementController& NUVAchievementController::sharedController() {
    static NUVAchievementController* controller = new NUVAchievementController();  // lives for the process
    return *controller;
}

void NUVAchievementController::installAwardsReplyHook() {
    NUVMetricsNetworkService::awardsReplyHook().install(
        [](const platform::Dictionary& reply) { sharedController().processMetricsEventsResponse(reply); });
}

// The award processing that takes the pending replies comes with the rest of the engine.
void NUVAchievementController::processMetricsEventsResponse(const platform::Dictionary& reply) {
    if (!NUVAppSession::sharedSession().learnerID()) return;
    platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Background)->async([this, reply] {
        std::lock_guard lock(mutex_);
        metricsResponse_.push_back(reply);
    });
}

std::vector<platform::Dictionary> NUVAchievementController::metricsResponse() const {
    std::lock_guard lock(mutex_);
    return metricsResponse_;
}

void NUVAchievementController::awardLocalExperiencePointsForCommunication(std::int64_t, std::int64_t, std::int64_t) {}

void NUVAchievementController::awardLocalExperiencePointsForGuidedLearning(std::int64_t, std::int64_t) {}

}  // namespace zova
