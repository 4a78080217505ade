/*
 * Filters metrics events and hands the accepted ones to the event manager on a background queue.
 * Numbered and named captures both hop to that queue first, so the session is read when the block
 * runs and not when the caller asked. Each form has its own conditions on who is signed in and on
 * admin mode. Once queued, a capture calls its completion whether the event was passed on or
 * dropped, so a completion does not prove that anything was recorded.
 */
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

#include <array>
#include <cctype>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {
namespace {

// By type number; nullptr where a number has no name.
constexpr std::array<const char*, 88> eventNames = {
    "ContentCompletedEvent",  // 0
    "CommunicationCompletedEvent",  // 1
    "ContentRatedEvent",  // 2
    "FeedbackSubmittedEvent",  // 3
    "AppOpenXDaysConsecutivelyEvent",  // 4
    "TrainingModeEvent",  // 5
    "CustomEvent",  // 6
    "SimulationCompletedEvent",  // 7
    "AppLaunchedEvent",  // 8
    "AppQuitEvent",  // 9
    "AppCrashedEvent",  // 10
    "AppEnteredForegroundEvent",  // 11
    "AppEnteredBackgroundEvent",  // 12
    "LoggedInEvent",  // 13
    "LoggedOutEvent",  // 14
    "CommunicationViewedEvent",  // 15
    "ContentViewedEvent",  // 16
    "CompletedChapterInContentEvent",  // 17
    "ViewedChapterInContentEvent",  // 18
    "SpentTimeOnContentEvent",  // 19
    "ChapterVisitingPatternEvent",  // 20
    "ContentDownloadStartedEvent",  // 21
    "ContentDownloadSuccessfulEvent",  // 22
    "ContentDownloadUnsuccessfulEvent",  // 23
    "ContentUnavailableEventType",  // 24
    "ContentStreamStartedEvent",  // 25
    "ContentMarkFavoriteEvent",  // 26
    "ContentMarkedUnFavoriteEvent",  // 27
    "CommunicationMarkedFlagEvent",  // 28
    "CommunicationMarkedUnFlagEvent",  // 29
    "CommunicationMarkedReadEvent",  // 30
    "CommunicationMarkedUnreadEvent",  // 31
    "CommunicationSearchPerformedEvent",  // 32
    "FeedbackSheetDisplayedEvent",  // 33
    "RespondedToPushNotificationEvent",  // 34
    "ReceivedPushNotificationEvent",  // 35
    "CollectionViewedEvent",  // 36
    "LeaderboardReadEvent",  // 37
    "LeaderboardViewedEvent",  // 38
    "LeaderboardSeasonViewedEvent",  // 39
    "AssetVisitedInImproveSectionEvent",  // 40
    "LeaderboardImproveSectionVisitedEvent",  // 41
    "TrainingModeEnabledEvent",  // 42
    "TrainingModeDisabledEvent",  // 43
    "StagingEnabledEvent",  // 44
    "StagingDisabledEvent",  // 45
    "ViewAsEnabledEvent",  // 46
    "ViewAsDisabledEvent",  // 47
    "LanguageChangedEvent",  // 48
    nullptr,  // 49
    "MyEventViewedEvent",  // 50
    "CourseViewedEvent",  // 51
    "ProgramViewedEvent",  // 52
    "AssetVisitedFromProgramEvent",  // 53
    "SpotlightViewedEvent",  // 54
    "SpotlightCompletedEvent",  // 55
    "WrapperViewedEvent",  // 56
    "TaskViewedEvent",  // 57
    "SubLevelViewedEvent",  // 58
    "AlertViewedEvent",  // 59
    "AlertDismissedEvent",  // 60
    "ShareClickedEvent",  // 61
    "TrySearchingEvent",  // 62
    "CollectionTappedEvent",  // 63
    "ContentTappedEvent",  // 64
    "ItemSearchedEvent",  // 65
    "GenericErrorEvent",  // 66
    "AppSyncEvent",  // 67
    "ItemLikedEvent",  // 68
    "ItemRevertLikedEvent",  // 69
    "ItemDislikedEvent",  // 70
    "ItemRevertDislikedEvent",  // 71
    "LearningPathTappedEvent",  // 72
    "TrelbyIDLinkClickThroughEvent",  // 73
    "ProgramJoinNotificationClickEvent",  // 74
    "ProgramJoinCancelledClickEvent",  // 75
    "ProgramLeaveButtonClickEvent",  // 76
    "ProgramLeaveCancelledClickEvent",  // 77
    "TappedFromBoostEvent",  // 78
    "NoMoreBoostAvailableEvent",  // 79
    "VideoLikedEvent",  // 80
    "VideoRevertLikedEvent",  // 81
    "ContentViewedEvent",  // 82
    "ContentCompletedEvent",  // 83
    "ContentTappedEvent",  // 84
    "VideoStartedEvent",  // 85
    "ShareClickedEvent",  // 86
    "WeeklyStreakNoContentFoundEvent",  // 87
};

const std::shared_ptr<platform::DispatchQueue>& captureQueue() {
    static const auto queue = platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Background);
    return queue;
}

// Without this exception, the event telling of a switch would be dropped whenever the session
// already counts as being in admin mode.
bool isAdminModeSwitch(std::int64_t type) {
    return type == NUVMetricsEvent::StagingEnabledEvent || type == NUVMetricsEvent::StagingDisabledEvent ||
           type == NUVMetricsEvent::ViewAsEnabledEvent || type == NUVMetricsEvent::ViewAsDisabledEvent;
}

// The whole-number reading callers rely on: a number without its fraction, the leading decimal
// integer of a text; anything else reads as 0.
std::int64_t integerReading(const platform::Value& value) {
    // The readings are tried in turn, and the first one that answers decides.
    if (auto whole = value.integerValue()) return *whole;
    // The bounds keep the cast defined, since converting a real outside the 64-bit range is
    // undefined. 7.9 reads as 7 and -7.9 as -7; 1e19 and NaN fail the comparison and read as 0.
    if (auto real = value.realValue()) return *real > -9.2e18 && *real < 9.2e18 ? static_cast<std::int64_t>(*real) : 0;
    if (auto flag = value.boolValue()) return *flag ? 1 : 0;
    const std::string* text = value.text();
    if (!text) return 0;
    // For a text such as " 42abc", the blank is skipped, 4 and 2 are taken, and the "a" ends the
    // loop with 42.
    std::size_t at = 0;
    while (at < text->size() && std::isspace(static_cast<unsigned char>((*text)[at]))) ++at;
    bool negative = at < text->size() && (*text)[at] == '-';
    // One sign is accepted: "+5" reads as 5, while "--5" stops at the second sign and reads as 0.
    if (at < text->size() && ((*text)[at] == '-' || (*text)[at] == '+')) ++at;
    std::int64_t result = 0;
    for (; at < text->size() && std::isdigit(static_cast<unsigned char>((*text)[at])); ++at) {
        // Tested before the multiplication, because signed overflow is undefined. The limit is
        // 922337203685477579; times 10 plus 9 that is 9223372036854775799, which still fits. With
        // a larger result, a further digit gives the extreme value of the sign.
        if (result > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
        result = result * 10 + ((*text)[at] - '0');
    }
    // result is zero or positive here, so negating it cannot overflow.
    return negative ? -result : result;
}

void complete(const NUVMetricsEvent::Completion& completion) {
    if (completion) completion();
}

}  // namespace

// Names are not unique: 16 and 82 both answer "ContentViewedEvent", so a name cannot be turned
// back into its number.
std::optional<std::string> NUVMetricsEvent::eventName(std::int64_t type) {
    // The null test is needed besides the range test: 49 is in range but has no name, and building
    // a string from a null pointer is undefined.
    if (type < 0 || type >= static_cast<std::int64_t>(eventNames.size()) || !eventNames[static_cast<std::size_t>(type)])
        return std::nullopt;
    return eventNames[static_cast<std::size_t>(type)];
}

void NUVMetricsEvent::captureEvent(std::int64_t type, const std::optional<platform::Dictionary>& attributes) {
    // An assetID reading below 1 drops the event before anything is queued: 0, -3 and "abc" do,
    // while "12" or a missing assetID passes. Only this overload makes the check; the one with a
    // completion does not.
    if (attributes)
        if (const platform::Value* assetID = attributes->find("assetID"); assetID && integerReading(*assetID) < 1)
            return;
    // The explicit nullptr selects the overload with a completion; without it this method would
    // call itself.
    captureEvent(type, attributes, nullptr);
}

void NUVMetricsEvent::captureEvent(std::int64_t type, const std::optional<platform::Dictionary>& attributes,
                                   Completion completion) {
    // The block takes copies, because the caller's references may be gone by the time it runs.
    captureQueue()->async([type, attributes, completion = std::move(completion)] {
        auto& session = NUVAppSession::sharedSession();
        // Either a learner ID or a user name is enough here, whereas a named event demands the
        // learner ID.
        if (!session.learnerID() && !session.userName()) return complete(completion);
        if (!isAdminModeSwitch(type) && session.isInAdminMode()) return complete(completion);
        NUVMetricsEventManager::sharedInstance().captureEvent(type, attributes);
        complete(completion);
    });
}

void NUVMetricsEvent::captureEventNamed(const std::string& name, const std::optional<platform::Dictionary>& attributes) {
    captureEventNamed(name, attributes, nullptr);
}

void NUVMetricsEvent::captureEventNamed(const std::string& name, const std::optional<platform::Dictionary>& attributes,
                                        Completion completion) {
    captureQueue()->async([name, attributes, completion = std::move(completion)] {
        auto& session = NUVAppSession::sharedSession();
        // A named event has no type number to exempt it, so admin mode drops it in every case.
        if (!session.learnerID() || session.isInAdminMode()) return complete(completion);
        NUVMetricsEventManager::sharedInstance().captureEventForName(name, attributes);
        complete(completion);
    });
}

// The hook below passes type numbers on unchanged, so the build stops if the two constants ever
// differ.
static_assert(NUVCommonContentUsage::SpentTimeOnContentEventType == NUVMetricsEvent::SpentTimeOnContentEvent);

// The installed function calls the overload without a completion, so its assetID check applies to
// content usage events as well.
void NUVMetricsEvent::installContentUsageHook() {
    NUVCommonContentUsage::metricsEventHook().install(
        [](std::int64_t type, const platform::Dictionary& attributes) { captureEvent(type, attributes); });
}

}  // namespace zova
