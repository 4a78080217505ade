// The app delegate's push path, played on the stand-ins by a small delegate of its own: at the
// launch it keeps the launch payload, and (as its start of services does) asks for alert, sound
// and badge with a learner signed in, registers on the main queue when granted without error,
// then configures the notification centre (itself as delegate, alert and sound asked, the answer
// ignored). Tokens are handed on as upper-case hex; a push while active is shown with alert and
// sound; a default-action response queues the processing, a custom one only completes.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/services/RemoteNotificationCenter.hpp"
#include "Platform/services/UserNotificationCenterDelegate.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/RemoteNotificationRegistration.hpp"

namespace services_pushlaunchtest {

using platform::Dictionary;
using platform::LocalNotificationCenter;
using platform::NotificationOptions;
using platform::NotificationResponse;
using platform::RemoteNotificationCenter;
using platform::Value;

class LaunchingDelegate : public platform::Application, public platform::UserNotificationCenterDelegate {
public:
    // Read during the launch, so it has to be set before launch() is called.
    bool signedIn = true;
    std::optional<Value> keptLaunchPayload;
    std::vector<std::string> tokens;
    // Receives registration failures only, so an empty log means that none was reported.
    std::vector<std::string> log;
    // "completed" when a response's completion is called, "processed" when its queued processing runs.
    std::vector<std::string> responseSteps;
    std::vector<Dictionary> processed;
    // Set on the answering thread once the push request's answer has done its part.
    std::shared_ptr<std::atomic<bool>> pushAnswerHandled = std::make_shared<std::atomic<bool>>(false);

    // Returns false when the launch carries a URL. The launches in these tests have none, so they
    // report success.
    bool didFinishLaunching(const LaunchOptions& options) override {
        if (options.remoteNotification) keptLaunchPayload = options.remoteNotification;
        registerForPushNotifications();
        return !options.url;
    }
    // The request for all options must come before the narrower one in
    // configureLocalNotification(): the first to be decided fixes the granted options, and the
    // second only finds that decision. Signed out, the narrower request is the only one, so a
    // grant then lacks the badge.
    void registerForPushNotifications() {
        if (signedIn) {
            // The completion holds the delegate weakly, so a pending answer does not keep it
            // alive. The flag is captured on its own so that it can be set even when the delegate
            // is gone.
            std::weak_ptr<LaunchingDelegate> weak = self();
            auto handled = pushAnswerHandled;
            center().requestAuthorization(NotificationOptions::all(), [weak, handled](bool granted, const std::optional<platform::Error>& error) {
                if (granted && !error) {
                    auto registration = [weak] {
                        if (auto app = weak.lock()) app->registerForRemoteNotifications();
                    };
                    // Answers come on a global queue, so the registration normally has to hop to
                    // the main queue. It is queued before the flag is set, so a drain that follows
                    // seeing the flag is sure to run it.
                    if (platform::isMainThread()) registration();
                    else platform::DispatchQueue::main()->async(registration);
                }
                *handled = true;
            });
        }
        configureLocalNotification();
    }
    void configureLocalNotification() {
        center().setDelegate(self());
        center().requestAuthorization(NotificationOptions::alert() | NotificationOptions::sound(), nullptr);
    }
    void didRegisterForRemoteNotifications(const platform::Data& token) override {
        std::string hex = platform::Hex::encode(token);
        // toupper is defined only for EOF and values an unsigned char can hold, hence the cast
        // before the call; a negative char would be outside that range.
        for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        tokens.push_back(hex);
    }
    void didFailToRegisterForRemoteNotifications(const platform::Error& error) override {
        log.push_back("didFailToRegisterForRemoteNotificationsWithError: " + error.localizedDescription());
    }
    void willPresentNotification(const platform::UserNotification&, std::function<void(NotificationOptions)> completion) override {
        // The badge option is left out, so a badge number in a push that arrives while active is
        // not applied.
        completion(NotificationOptions::alert() | NotificationOptions::sound());
    }
    void didReceiveNotificationResponse(const NotificationResponse& response, std::function<void()> completion) override {
        // An empty userInfo skips the processing even for the default action; the completion is
        // still called.
        const Dictionary& userInfo = response.notification.request.content.userInfo;
        if (!userInfo.empty() && response.actionIdentifier == NotificationResponse::DefaultActionIdentifier) {
            std::weak_ptr<LaunchingDelegate> weak = self();
            // Queued before the completion is called but run after it, because the block waits for
            // a later turn of the main queue. The payload is copied into the block, since the
            // response is only a reference for the length of this call.
            platform::DispatchQueue::main()->async([weak, userInfo] {
                if (auto app = weak.lock()) {
                    app->processed.push_back(userInfo);
                    app->responseSteps.push_back("processed");
                }
            });
        }
        responseSteps.push_back("completed");
        completion();
    }

private:
    static LocalNotificationCenter& center() { return LocalNotificationCenter::current(); }
    // Works only while the delegate is owned by a shared_ptr, as the fixture's make_shared
    // arranges; otherwise shared_from_this throws std::bad_weak_ptr.
    std::shared_ptr<LaunchingDelegate> self() { return std::static_pointer_cast<LaunchingDelegate>(shared_from_this()); }
};

class PushLaunchSequenceTest : public ::testing::Test {
protected:
    // Authorization, delivered notifications and the icon badge belong to the process, not to the
    // fixture, so they are cleared before each launch is played.
    void SetUp() override {
        center().resetAuthorization();
        center().removeAllDeliveredNotifications();
        platform::ApplicationState::setIconBadgeNumber(0);
    }
    void TearDown() override {
        platform::Application::setShared(nullptr);
        // Both owning references are dropped before the drain, so blocks still queued with a weak
        // reference find no delegate and do nothing. The shared state is cleared after the drain,
        // once nothing queued can change it any more.
        app.reset();
        drain();
        center().setDelegate(nullptr);
        center().resetAuthorization();
        center().removeAllDeliveredNotifications();
        platform::RemoteNotificationRegistration::reset();
        platform::ApplicationState::setIconBadgeNumber(0);
    }
    static LocalNotificationCenter& center() { return LocalNotificationCenter::current(); }
    static void drain() {
        // Repeats until a pass runs nothing, because the blocks here queue further ones: a tapped
        // response, for example, queues its processing.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    // Launches and waits for the push request's answer and the registration it leads to.
    void launch(bool signedIn, std::optional<Dictionary> payload = std::nullopt) {
        // Each launch gets a new delegate, so a test may launch several times and finds the tokens
        // and the log empty each time.
        app = std::make_shared<LaunchingDelegate>();
        app->signedIn = signedIn;
        platform::Application::setShared(app);
        platform::Application::LaunchOptions options;
        if (payload) options.remoteNotification = Value(*payload);
        ASSERT_TRUE(app->launch(options));
        if (signedIn) {
            // Only a signed-in delegate makes the request that sets this flag; waiting for it
            // signed out would run into the 5 second limit.
            ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return app->pushAnswerHandled->load(); }, 5));
        }
        // Runs the registration that the answer queued on the main queue, along with the calls it
        // makes to the delegate.
        drain();
    }
    static platform::NotificationSettings settings() {
        std::atomic<bool> done = false;
        platform::NotificationSettings read;
        center().getNotificationSettings([&](const platform::NotificationSettings& answer) {
            read = answer;
            // Set after the copy above, so that the waiting thread reads finished settings.
            done = true;
        });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
        return read;
    }

    platform::TemporaryContainer container;
    std::shared_ptr<LaunchingDelegate> app;
};

TEST_F(PushLaunchSequenceTest, ASignedInLaunchRegistersAndHandsOverTheTokenAsUpperCaseHex) {
    center().setPromptAnswer(true);
    const std::string text = R"({"aps":{"alert":"Your course is ready","badge":2},"c":41})";
    // Besides parsing the text this sets the icon badge, here to 2, before the delegate exists;
    // the delegate reads that same number after the launch.
    auto payload = RemoteNotificationCenter::launchPayload(text);
    ASSERT_TRUE(payload);
    launch(true, payload);

    EXPECT_EQ(app->keptLaunchPayload, Value(*payload));
    EXPECT_EQ(app->applicationIconBadgeNumber(), 2);
    // When no token came, the failure message shows the logged registration error, if there is
    // one.
    ASSERT_EQ(app->tokens.size(), 1u) << (app->log.empty() ? "" : app->log[0]);
    EXPECT_TRUE(app->isRegisteredForRemoteNotifications());
    // The expected text is worked out from the token bytes in the stored file, so the test does
    // not depend on a particular token.
    auto stored = platform::readFile(platform::AppContainer::applicationSupportPath() + "/PushToken");
    ASSERT_TRUE(stored);
    std::string expected;
    for (unsigned char byte : *stored) {
        static constexpr char digits[] = "0123456789ABCDEF";
        // The upper four bits come first, then the lower four: byte 0x3C gives 3 and 12, so "3C".
        // The unsigned type keeps bytes from 0x80 up from turning into negative indexes.
        expected += digits[byte >> 4];
        expected += digits[byte & 15];
    }
    EXPECT_EQ(app->tokens[0], expected);
    // Two digits for each byte, so 64 characters stand for a 32-byte token.
    EXPECT_EQ(app->tokens[0].size(), 64u);

    EXPECT_EQ(center().promptsShown(), 1) << "the second request finds the decision";
    auto allowed = settings();
    EXPECT_EQ(allowed.notificationCenterSetting, platform::NotificationSettings::Setting::Enabled);
    EXPECT_EQ(allowed.badgeSetting, platform::NotificationSettings::Setting::Enabled) << "alert, sound and badge were asked first";
    // The application class has two bases, so the pointer is converted to the delegate base before
    // it is compared with the one the centre holds.
    EXPECT_EQ(center().delegate().get(), static_cast<platform::UserNotificationCenterDelegate*>(app.get()));
}

// Only a signed-in learner's grant registers; the notification centre is configured either way.
TEST_F(PushLaunchSequenceTest, WithoutASignedInLearnerOrAGrantNothingRegisters) {
    using Setting = platform::NotificationSettings::Setting;
    // One launch: who is signed in, how the prompt answers, and whether a registration and a badge
    // option should come of it.
    struct Row {
        const char* name;
        bool signedIn;
        bool grant;
        bool registered;
        Setting badge;
    };
    // The signed-out row is granted but asks just for alert and sound, so its badge setting is
    // Disabled and nothing registers. In the refused row the second request meets the refusal, so
    // the prompt count is 1 there as well.
    for (const Row& row : {Row{"signed in, allowed", true, true, true, Setting::Enabled},
                           Row{"signed out, allowed", false, true, false, Setting::Disabled},
                           Row{"signed in, refused", true, false, false, Setting::Disabled}}) {
        SCOPED_TRACE(row.name);
        // SetUp runs once for the whole test, so each row has to clear the decision of the row
        // before it.
        center().resetAuthorization();
        center().setPromptAnswer(row.grant);
        launch(row.signedIn);
        // The signed-out row follows one that registered, so this also shows that a new delegate
        // does not start out as registered.
        EXPECT_EQ(app->isRegisteredForRemoteNotifications(), row.registered);
        EXPECT_EQ(app->tokens.size(), row.registered ? 1u : 0u);
        // A refusal is not a failed registration: registering is not attempted, so no error is
        // reported.
        EXPECT_TRUE(app->log.empty());
        EXPECT_EQ(settings().badgeSetting, row.badge);
        EXPECT_EQ(center().delegate().get(), static_cast<platform::UserNotificationCenterDelegate*>(app.get()));
        EXPECT_EQ(center().promptsShown(), 1);
    }
}

TEST_F(PushLaunchSequenceTest, AFailedRegistrationIsLogged) {
    center().setPromptAnswer(true);
    // Set before the launch, because the registration runs as part of it. The grant is given all
    // the same, so the path reaches the registration and fails there.
    platform::RemoteNotificationRegistration::setFailure(platform::makeError("test.push", 3010, "no push service"));
    launch(true);
    EXPECT_TRUE(app->tokens.empty());
    EXPECT_EQ(app->log, std::vector<std::string>{"didFailToRegisterForRemoteNotificationsWithError: no push service"});
    EXPECT_FALSE(app->isRegisteredForRemoteNotifications());
}

TEST_F(PushLaunchSequenceTest, APushWhileActiveShowsWithAlertAndSoundAndLeavesTheBadge) {
    center().setPromptAnswer(true);
    launch(true);
    // The rest relies on this state: the delegate is asked about a push only while the application
    // is active.
    ASSERT_EQ(platform::ApplicationState::current(), platform::ApplicationState::State::Active);
    auto identifier = RemoteNotificationCenter::deliver(
        Dictionary{{"aps", Dictionary{{"alert", "A new badge"}, {"badge", 9}}}, {"l", 3}, {"la", "12"}, {"lt", 2}});
    ASSERT_TRUE(identifier);
    // The delegate is asked on a turn of the main queue, so the notification enters the list
    // during this drain and not in the call to deliver.
    drain();
    auto delivered = center().deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u) << "shown, so in the notification centre";
    EXPECT_EQ(delivered[0].identifier, *identifier);
    // The payload carries badge 9, but the delegate answered with alert and sound only, so the
    // number stays at the 0 set up before the test.
    EXPECT_EQ(app->applicationIconBadgeNumber(), 0) << "no badge option in the answer";
}

// A default action queues the processing after the completion; a custom action or a dismissal
// only completes.
TEST_F(PushLaunchSequenceTest, OnlyTheDefaultActionQueuesTheProcessingAfterTheCompletion) {
    center().setPromptAnswer(true);
    launch(true);
    // No longer active, the application has its pushes recorded without the delegate being asked,
    // so the tap in the loop can follow at once with no drain between.
    app->suspend();
    const Dictionary payload{{"aps", Dictionary{{"alert", "Event 5 changed"}}}, {"e", 5}};
    // An action, the steps it should leave behind in order, and how many payloads should have been
    // processed.
    struct Row {
        const char* action;
        std::vector<std::string> steps;
        std::size_t processed;
    };
    for (const Row& row : {Row{"REPLY", {"completed"}, 0}, Row{NotificationResponse::DismissActionIdentifier, {"completed"}, 0},
                           Row{NotificationResponse::DefaultActionIdentifier, {"completed", "processed"}, 1}}) {
        SCOPED_TRACE(row.action);
        // The rows share one delegate, so what it recorded is cleared before the next action.
        app->responseSteps.clear();
        app->processed.clear();
        auto identifier = RemoteNotificationCenter::deliver(payload);
        ASSERT_TRUE(identifier);
        ASSERT_TRUE(RemoteNotificationCenter::tap(*identifier, row.action));
        // One call covers both turns: the response reaches the delegate, and the processing it
        // queues runs in a later pass.
        drain();
        EXPECT_EQ(app->responseSteps, row.steps);
        ASSERT_EQ(app->processed.size(), row.processed);
        if (row.processed) {
            EXPECT_EQ(app->processed[0], payload);
        }
    }
}

}  // namespace services_pushlaunchtest
