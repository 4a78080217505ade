#pragma once
// A notification-centre delegate that keeps what it was asked and answers will-present with the
// options set (or through a test's own answer), on whichever thread the test chooses.

#include <functional>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/NotificationResponse.hpp"
#include "Platform/services/UserNotification.hpp"
#include "Platform/services/UserNotificationCenterDelegate.hpp"

namespace servicestest {

class RecordingNotificationDelegate : public platform::UserNotificationCenterDelegate {
public:
    using Presenting = std::function<void(platform::NotificationOptions)>;

    platform::NotificationOptions answer;
    // When set, answers in place of `answer`.
    std::function<void(const Presenting&)> answerWith;
    std::vector<platform::UserNotification> presented;
    std::vector<platform::NotificationResponse> responses;
    bool calledOffMain = false;

    void willPresentNotification(const platform::UserNotification& notification, Presenting completion) override {
        calledOffMain |= !platform::isMainThread();
        presented.push_back(notification);
        if (answerWith) answerWith(completion);
        else completion(answer);
    }
    void didReceiveNotificationResponse(const platform::NotificationResponse& response, std::function<void()> completion) override {
        calledOffMain |= !platform::isMainThread();
        responses.push_back(response);
        completion();
    }
};

}  // namespace servicestest
