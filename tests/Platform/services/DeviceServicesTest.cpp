#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/AudioRecordPermission.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/services/MediaCaptureAuthorization.hpp"
#include "Platform/services/NotificationFeedbackGenerator.hpp"
#include "Platform/services/PhotoLibraryAuthorization.hpp"

namespace {

using platform::AudioRecordPermission;
using platform::MediaCaptureAuthorization;
using platform::PhotoLibraryAuthorization;
using PhotoStatus = PhotoLibraryAuthorization::Status;
using PhotoLevel = PhotoLibraryAuthorization::AccessLevel;

// Turns the main run loop while waiting instead of blocking the thread, so work queued for the
// main thread can still run. The limit keeps a completion that never comes from hanging the test.
bool waitFor(const std::atomic<bool>& done) {
    return platform::RunLoop::main().runUntil([&] { return done.load(); }, 5);
}

class DevicePermissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MediaCaptureAuthorization::reset();
        PhotoLibraryAuthorization::reset();
        AudioRecordPermission::reset();
    }
    // The decisions are static and would carry over into whichever test runs next, so the same
    // resets serve both ends.
    void TearDown() override { SetUp(); }

    static bool askCamera() {
        std::atomic<bool> done = false, granted = false;
        MediaCaptureAuthorization::requestAccessForVideo([&](bool answer) {
            // The answer is stored before done. Both are atomics with the default ordering, so
            // once the wait sees done it also sees the answer; swapping the two lines would lose
            // that.
            granted = answer;
            done = true;
        });
        EXPECT_TRUE(waitFor(done));
        return granted;
    }
    static PhotoStatus askPhotos(PhotoLevel level) {
        std::atomic<bool> done = false;
        // Starts undecided, which is also a possible answer, so it is the wait below that proves
        // the completion ran.
        std::atomic<PhotoStatus> status = PhotoStatus::NotDetermined;
        PhotoLibraryAuthorization::requestAuthorization(level, [&](PhotoStatus answer) {
            status = answer;
            done = true;
        });
        EXPECT_TRUE(waitFor(done));
        return status;
    }
};

TEST_F(DevicePermissionsTest, TheCameraPromptIsShownOnceAndItsAnswerKept) {
    EXPECT_EQ(MediaCaptureAuthorization::authorizationStatusForVideo(), MediaCaptureAuthorization::Status::NotDetermined);
    MediaCaptureAuthorization::setPromptAnswer(true);
    EXPECT_TRUE(askCamera());
    // Changing the scripted answer now must have no effect, because the first answer is already
    // kept as the decision.
    MediaCaptureAuthorization::setPromptAnswer(false);
    EXPECT_TRUE(askCamera()) << "decided: no second prompt";
    EXPECT_EQ(MediaCaptureAuthorization::promptsShown(), 1);
    EXPECT_EQ(MediaCaptureAuthorization::authorizationStatusForVideo(), MediaCaptureAuthorization::Status::Authorized);

    // Clears the decision, the scripted answer and the prompt count together, so the next request
    // meets a prompt nobody has scripted and is refused.
    MediaCaptureAuthorization::reset();
    EXPECT_FALSE(askCamera()) << "refused unless the learner grants it";
    MediaCaptureAuthorization::setAuthorizationStatus(MediaCaptureAuthorization::Status::Restricted);
    MediaCaptureAuthorization::setPromptAnswer(true);
    EXPECT_FALSE(askCamera());
    // The one prompt is that of the refused request after the reset. The Restricted status was set
    // directly and answers without a prompt, even though the script would grant.
    EXPECT_EQ(MediaCaptureAuthorization::promptsShown(), 1);
}

TEST_F(DevicePermissionsTest, ThePhotoLibraryKeepsADecisionPerAccessLevel) {
    struct Case {
        PhotoStatus answer;
        // The status read back after the first request.
        PhotoStatus kept;
        // Prompts added by a repeated request: 0 once decided, 1 while the answer is still open.
        int promptsOnSecondAsk;
    };
    const Case cases[] = {
        {PhotoStatus::Authorized, PhotoStatus::Authorized, 0},
        {PhotoStatus::Limited, PhotoStatus::Limited, 0},
        {PhotoStatus::Denied, PhotoStatus::Denied, 0},
        {PhotoStatus::Restricted, PhotoStatus::Restricted, 0},
        // The learner dismissed the prompt: still undecided, asked again next time.
        {PhotoStatus::NotDetermined, PhotoStatus::NotDetermined, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        PhotoLibraryAuthorization::reset();
        PhotoLibraryAuthorization::setPromptAnswer(PhotoLevel::AddOnly, c.answer);
        EXPECT_EQ(askPhotos(PhotoLevel::AddOnly), c.answer);
        EXPECT_EQ(PhotoLibraryAuthorization::authorizationStatus(PhotoLevel::AddOnly), c.kept);
        // A decision for adding only must not leak into the other access level.
        EXPECT_EQ(PhotoLibraryAuthorization::authorizationStatus(PhotoLevel::ReadWrite), PhotoStatus::NotDetermined);
        (void)askPhotos(PhotoLevel::AddOnly);
        // One prompt for the first request plus those of the second: 1 for the four decided
        // answers, 2 for a dismissed prompt.
        EXPECT_EQ(PhotoLibraryAuthorization::promptsShown(), 1 + c.promptsOnSecondAsk);
    }
    PhotoLibraryAuthorization::reset();
    EXPECT_EQ(askPhotos(PhotoLevel::ReadWrite), PhotoStatus::Denied) << "refused unless the learner allows it";
}

TEST_F(DevicePermissionsTest, TheMicrophoneAsksOnceAndAnswersOffTheMainThread) {
    using Record = AudioRecordPermission::Status;
    struct Case {
        // Without a value the status stays Undetermined, so the first request has to prompt.
        std::optional<Record> decidedBefore;
        // Without a value the prompt keeps its default answer, which is a refusal.
        std::optional<bool> promptAnswer;
        bool granted;
        Record kept;
        // Counted over both requests of a case, so 1 means that the second was answered from the
        // decision.
        int prompts;
    };
    const Case cases[] = {
        {std::nullopt, true, true, Record::Granted, 1},
        {std::nullopt, false, false, Record::Denied, 1},
        // Refused unless the learner grants it.
        {std::nullopt, std::nullopt, false, Record::Denied, 1},
        // Decided before: no prompt, the decision answers.
        {Record::Denied, true, false, Record::Denied, 0},
        {Record::Granted, false, true, Record::Granted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        AudioRecordPermission::reset();
        EXPECT_EQ(AudioRecordPermission::recordPermission(), Record::Undetermined);
        if (c.decidedBefore) AudioRecordPermission::setRecordPermission(*c.decidedBefore);
        if (c.promptAnswer) AudioRecordPermission::setPromptAnswer(*c.promptAnswer);
        // Both rounds expect the same answer; in the first four rows just one of them may prompt.
        for (int ask = 0; ask < 2; ++ask) {
            // onMain starts as true so that the check below passes only if the completion ran and
            // found itself on another thread.
            std::atomic<bool> done = false, granted = false, onMain = true;
            AudioRecordPermission::requestRecordPermission([&](bool answer) {
                granted = answer;
                onMain = platform::isMainThread();
                done = true;
            });
            ASSERT_TRUE(waitFor(done));
            EXPECT_EQ(granted.load(), c.granted);
            EXPECT_FALSE(onMain.load());
        }
        EXPECT_EQ(AudioRecordPermission::recordPermission(), c.kept);
        EXPECT_EQ(AudioRecordPermission::promptsShown(), c.prompts) << "the second request asks nobody";
    }
}

TEST(ExternalURLOpenerTest, TheAppSettingsAddressIsRefusedAndCounted) {
    using platform::ExternalURLOpener;
    ExternalURLOpener::resetAppSettingsRequests();
    EXPECT_FALSE(ExternalURLOpener::canOpen(ExternalURLOpener::AppSettingsURL));
    EXPECT_FALSE(ExternalURLOpener::open(ExternalURLOpener::AppSettingsURL));
    // The upper-case scheme must match too. With the open() above, that makes two counted
    // requests; canOpen() only asks and is not counted.
    EXPECT_FALSE(ExternalURLOpener::open("PLATFORM-SETTINGS:app"));
    EXPECT_EQ(ExternalURLOpener::appSettingsRequests(), 2);
    // Other refusals are not settings requests.
    EXPECT_FALSE(ExternalURLOpener::open("platform-settings:app/other"));
    // An address with nothing after the scheme is refused as well, and the count stays at 2.
    EXPECT_FALSE(ExternalURLOpener::open("mailto:"));
    EXPECT_EQ(ExternalURLOpener::appSettingsRequests(), 2);
    ExternalURLOpener::resetAppSettingsRequests();
    EXPECT_EQ(ExternalURLOpener::appSettingsRequests(), 0);
}

TEST(NotificationFeedbackGeneratorTest, RecordsWhatItPlayedInOrderAndKeepsTheLastThousand) {
    platform::NotificationFeedbackGenerator::clearRecords();
    // Manual time makes the recorded times exact: the first feedback falls at 1000 and the second,
    // after advancing by 2, at 1002.
    platform::Clock::shared().useManualTime(platform::Date{1000});
    platform::NotificationFeedbackGenerator generator;
    generator.prepare();
    generator.notificationOccurred(platform::NotificationFeedbackGenerator::FeedbackType::Success);
    platform::Clock::shared().advance(2);
    generator.notificationOccurred(platform::NotificationFeedbackGenerator::FeedbackType::Error);
    auto played = platform::NotificationFeedbackGenerator::played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].type, platform::NotificationFeedbackGenerator::FeedbackType::Success);
    EXPECT_EQ(played[0].time, 1000);
    EXPECT_EQ(played[1].time, 1002);
    EXPECT_EQ(platform::NotificationFeedbackGenerator::preparations(), 1u);
    // These push the total to 1007, past the limit. The oldest go first, so Success and Error are
    // gone and a Warning stands at the front.
    for (int i = 0; i < 1005; ++i) generator.notificationOccurred(platform::NotificationFeedbackGenerator::FeedbackType::Warning);
    played = platform::NotificationFeedbackGenerator::played();
    EXPECT_EQ(played.size(), platform::NotificationFeedbackGenerator::RecordedLimit);
    EXPECT_EQ(played.front().type, platform::NotificationFeedbackGenerator::FeedbackType::Warning);
    platform::NotificationFeedbackGenerator::clearRecords();
    // The clock is shared by the whole process, so later tests would otherwise run on a time that
    // stands still.
    platform::Clock::shared().useSystemTime();
}

TEST(MarketingAnalyticsTest, TheSinkKeepsStatesAndActionsWithTheirContext) {
    platform::MarketingAnalytics::clearCalls();
    platform::MarketingAnalytics::trackState("AchievementARViewer", platform::Dictionary{{"country", "DE"}});
    // A missing context has to stay missing, not turn into an empty dictionary.
    platform::MarketingAnalytics::trackAction("tap", std::nullopt);
    auto calls = platform::MarketingAnalytics::calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, platform::MarketingAnalytics::Kind::State);
    EXPECT_EQ(calls[0].name, "AchievementARViewer");
    EXPECT_EQ(calls[0].contextData, (platform::Dictionary{{"country", "DE"}}));
    EXPECT_EQ(calls[1].kind, platform::MarketingAnalytics::Kind::Action);
    EXPECT_FALSE(calls[1].contextData);
    // With the two calls above this makes 1102, more than the sink keeps. The newest must survive,
    // and the last one is named "1099".
    for (int i = 0; i < 1100; ++i) platform::MarketingAnalytics::trackAction(std::to_string(i), std::nullopt);
    calls = platform::MarketingAnalytics::calls();
    EXPECT_EQ(calls.size(), platform::MarketingAnalytics::RecordedLimit);
    EXPECT_EQ(calls.back().name, "1099");
    platform::MarketingAnalytics::clearCalls();
}

// The start-up calls keep their order and arguments; a registration is kept before its completion
// runs, so what the completion calls follows it.
TEST(MarketingAnalyticsTest, TheSinkKeepsTheStartUpCallsInOrder) {
    using platform::MarketingAnalytics;
    using Extension = MarketingAnalytics::Extension;
    MarketingAnalytics::clearCalls();
    MarketingAnalytics::setLogLevel(2);
    // A vector and not a plain number, so that comparing it with one element also proves the
    // completion ran exactly once.
    std::vector<std::size_t> seenByCompletion;
    MarketingAnalytics::registerExtensions({Extension::Identity, Extension::Analytics}, [&] {
        // Sees 2 calls: the log level and the registration that this completion belongs to.
        seenByCompletion.push_back(MarketingAnalytics::calls().size());
        MarketingAnalytics::configureWithAppID("app-1");
    });
    // An empty list and a null completion are accepted, and the call is still recorded.
    MarketingAnalytics::registerExtensions({}, nullptr);
    MarketingAnalytics::lifecycleStart(platform::Dictionary{{"country", "DE"}});
    MarketingAnalytics::lifecycleStart(std::nullopt);

    EXPECT_EQ(seenByCompletion, std::vector<std::size_t>{2});
    auto calls = MarketingAnalytics::calls();
    // Log level, registration, configuration, empty registration and two lifecycle starts. The
    // configuration sits at index 2, ahead of the empty registration, because the completion ran
    // before that call was made.
    ASSERT_EQ(calls.size(), 6u);
    using Kind = MarketingAnalytics::Kind;
    EXPECT_EQ(calls[0].kind, Kind::LogLevel);
    EXPECT_EQ(calls[0].logLevel, 2);
    EXPECT_EQ(calls[1].kind, Kind::RegisterExtensions);
    EXPECT_EQ(calls[1].extensions, (std::vector<Extension>{Extension::Identity, Extension::Analytics}));
    EXPECT_EQ(calls[2].kind, Kind::Configure);
    EXPECT_EQ(calls[2].name, "app-1");
    EXPECT_EQ(calls[3].kind, Kind::RegisterExtensions);
    EXPECT_TRUE(calls[3].extensions.empty());
    EXPECT_EQ(calls[4].kind, Kind::LifecycleStart);
    EXPECT_EQ(calls[4].contextData, (platform::Dictionary{{"country", "DE"}}));
    EXPECT_FALSE(calls[5].contextData);
    MarketingAnalytics::clearCalls();
}

}  // namespace
