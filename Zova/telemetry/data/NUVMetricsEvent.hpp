#pragma once
// The one way a screen or service records what the learner did: a numbered event type and its
// attributes, checked against the recording rules, then stored by NUVMetricsEventManager for the
// batched upload. Nothing is sent at capture time and the caller's thread only schedules work:
// the rules and the completion run on the shared background-priority queue.
//
// Rules. Capture by number needs a learner ID or, failing that, a remembered user name (the event
// is then stored without a learner); in staging or view-as mode only the four types that switch
// those modes (44-47) are recorded. Capture by name needs a learner ID and is blocked by every
// admin mode. Only captureEvent without a completion drops an event whose "assetID" reads below 1.
// A refused event leaves no trace; a completion given is still called.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVMetricsEvent {
public:
    // The event types. Callers may pass any integer: a number without a name (49, a negative, 88
    // and above) is still recorded, without a name. Four names stand under two numbers each.
    enum Type : std::int64_t {
        ContentCompletedEvent = 0,
        CommunicationCompletedEvent = 1,
        ContentRatedEvent = 2,
        FeedbackSubmittedEvent = 3,
        AppOpenXDaysConsecutivelyEvent = 4,
        TrainingModeEvent = 5,
        CustomEvent = 6,
        SimulationCompletedEvent = 7,
        AppLaunchedEvent = 8,
        AppQuitEvent = 9,
        AppCrashedEvent = 10,
        AppEnteredForegroundEvent = 11,
        AppEnteredBackgroundEvent = 12,
        LoggedInEvent = 13,
        LoggedOutEvent = 14,
        CommunicationViewedEvent = 15,
        ContentViewedEvent = 16,
        CompletedChapterInContentEvent = 17,
        ViewedChapterInContentEvent = 18,
        SpentTimeOnContentEvent = 19,
        ChapterVisitingPatternEvent = 20,
        ContentDownloadStartedEvent = 21,
        ContentDownloadSuccessfulEvent = 22,
        ContentDownloadUnsuccessfulEvent = 23,
        ContentUnavailableEventType = 24,
        ContentStreamStartedEvent = 25,
        ContentMarkFavoriteEvent = 26,
        ContentMarkedUnFavoriteEvent = 27,
        CommunicationMarkedFlagEvent = 28,
        CommunicationMarkedUnFlagEvent = 29,
        CommunicationMarkedReadEvent = 30,
        CommunicationMarkedUnreadEvent = 31,
        CommunicationSearchPerformedEvent = 32,
        FeedbackSheetDisplayedEvent = 33,
        RespondedToPushNotificationEvent = 34,
        ReceivedPushNotificationEvent = 35,
        CollectionViewedEvent = 36,
        LeaderboardReadEvent = 37,
        LeaderboardViewedEvent = 38,
        LeaderboardSeasonViewedEvent = 39,
        AssetVisitedInImproveSectionEvent = 40,
        LeaderboardImproveSectionVisitedEvent = 41,
        TrainingModeEnabledEvent = 42,
        TrainingModeDisabledEvent = 43,
        StagingEnabledEvent = 44,
        StagingDisabledEvent = 45,
        ViewAsEnabledEvent = 46,
        ViewAsDisabledEvent = 47,
        LanguageChangedEvent = 48,
        MyEventViewedEvent = 50,
        CourseViewedEvent = 51,
        ProgramViewedEvent = 52,
        AssetVisitedFromProgramEvent = 53,
        SpotlightViewedEvent = 54,
        SpotlightCompletedEvent = 55,
        WrapperViewedEvent = 56,
        TaskViewedEvent = 57,
        SubLevelViewedEvent = 58,
        AlertViewedEvent = 59,
        AlertDismissedEvent = 60,
        ShareClickedEvent = 61,
        TrySearchingEvent = 62,
        CollectionTappedEvent = 63,
        ContentTappedEvent = 64,
        ItemSearchedEvent = 65,
        GenericErrorEvent = 66,
        AppSyncEvent = 67,
        ItemLikedEvent = 68,
        ItemRevertLikedEvent = 69,
        ItemDislikedEvent = 70,
        ItemRevertDislikedEvent = 71,
        LearningPathTappedEvent = 72,
        TrelbyIDLinkClickThroughEvent = 73,
        ProgramJoinNotificationClickEvent = 74,
        ProgramJoinCancelledClickEvent = 75,
        ProgramLeaveButtonClickEvent = 76,
        ProgramLeaveCancelledClickEvent = 77,
        TappedFromBoostEvent = 78,
        NoMoreBoostAvailableEvent = 79,
        VideoLikedEvent = 80,
        VideoRevertLikedEvent = 81,
        ContentViewedEventAgain = 82,
        ContentCompletedEventAgain = 83,
        ContentTappedEventAgain = 84,
        VideoStartedEvent = 85,
        ShareClickedEventAgain = 86,
        WeeklyStreakNoContentFoundEvent = 87,
    };
    using Completion = std::function<void()>;

    NUVMetricsEvent() = delete;

    // The name sent to the back end; nothing for a number without an entry.
    [[nodiscard]] static std::optional<std::string> eventName(std::int64_t type);

    static void captureEvent(std::int64_t type, const std::optional<platform::Dictionary>& attributes);
    // The completion (may be empty) is called on the background queue once the event is handed
    // to the manager, or at once when a rule refuses it.
    static void captureEvent(std::int64_t type, const std::optional<platform::Dictionary>& attributes,
                             Completion completion);
    static void captureEventNamed(const std::string& name, const std::optional<platform::Dictionary>& attributes);
    static void captureEventNamed(const std::string& name, const std::optional<platform::Dictionary>& attributes,
                                  Completion completion);

    // Lets the content time tracking of the foundation layer (NUVCommonContentUsage) record its
    // events through captureEvent; the app installs it at launch.
    static void installContentUsageHook();
};

}  // namespace zova
