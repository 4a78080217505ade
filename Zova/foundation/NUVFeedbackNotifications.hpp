#pragma once
// The in-app notifications the feedback form posts when it is shown and when it (or its thank-you
// page) is dismissed, so players that time the learner's viewing can stop and restart their
// clocks around it. Declared once here, beside ViewControllerHelpers, for the players and the
// form alike. The spelling is the one content players have always listened for.

namespace zova {

struct NUVFeedbackNotifications {
    static constexpr const char* FeedbackModalPresentedNotification = "FeedbackModalPresentedNotifcation";
    static constexpr const char* FeedbackModalDismissedNotification = "FeedbackModalDismissedNotifcation";
};

}  // namespace zova
