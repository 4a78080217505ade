#pragma once
// The in-app notifications the feedback screen posts while it covers content, so players that
// time the learner's viewing can stop and restart their clocks around it. The spelling is the
// one content players have always listened for.

namespace zova {

struct NUVFeedbackNotifications {
    static constexpr const char* FeedbackModalPresentedNotification = "FeedbackModalPresentedNotifcation";
    static constexpr const char* FeedbackModalDismissedNotification = "FeedbackModalDismissedNotifcation";
};

}  // namespace zova
