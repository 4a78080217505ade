/*
 * Checks the path of a remote push from its payload to the notification centre, the icon badge and
 * the delegate. While the application is active, delivering only queues a question to the
 * delegate, whose answer decides what shows; otherwise the push is recorded and badged at once. A
 * tap takes a recorded notification off the list and queues a response for the delegate. Launch
 * payloads pass similar checks but end up in the launch options and not in the list. Application
 * state, badge and centre are shared by the process, so tests set them first and drain the main
 * loop before checking queued effects.
 */
#include "Platform/services/RemoteNotificationCenter.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "RecordingNotificationDelegate.hpp"

namespace services_remotenotificationtest {

using platform::ApplicationState;
using platform::Dictionary;
using platform::Error;
using platform::NotificationOptions;
using platform::NotificationResponse;
using platform::RemoteNotificationCenter;
using platform::Value;
using AppState = ApplicationState::State;

// Installs a recording delegate for each test. The centre does not keep its delegate alive, so the
// fixture's own shared pointer has to hold it for as long as the test runs.
class PushDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplicationState::set(AppState::Active);
        ApplicationState::setIconBadgeNumber(0);
        center().removeAllDeliveredNotifications();
        center().setDelegate(delegate);
    }
    void TearDown() override {
        // The delegate is taken away before the drain, so leftover work finds none to ask. The
        // delivered list and the badge are cleared after it, since that work could still change
        // them.
        center().setDelegate(nullptr);
        drain();
        center().removeAllDeliveredNotifications();
        ApplicationState::set(AppState::Active);
        ApplicationState::setIconBadgeNumber(0);
    }
    static platform::LocalNotificationCenter& center() { return platform::LocalNotificationCenter::current(); }
    static void drain() {
        // Loops until a pass runs nothing, so blocks queued by other blocks are run as well.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    // A complete push: a titled alert with a body, a sound, a badge of 3 unless told otherwise,
    // and the custom key "c" beside "aps".
    static Dictionary coursePush(int badge = 3) {
        return Dictionary{{"aps", Dictionary{{"alert", Dictionary{{"title", "New course"}, {"body", "Retail basics is ready"}}},
                                             {"sound", "default"},
                                             {"badge", badge}}},
                          {"c", 12}};
    }
    static std::vector<std::string> deliveredIdentifiers() {
        std::vector<std::string> identifiers;
        for (const auto& request : center().deliveredNotifications()) identifiers.push_back(request.identifier);
        return identifiers;
    }
    // For payloads that should be accepted. A refusal is reported with its error text, and the
    // empty identifier returned then lets the test carry on, as ASSERT is not possible in a
    // function with a result.
    static std::string deliver(const Dictionary& payload) {
        Error error;
        auto identifier = RemoteNotificationCenter::deliver(payload, &error);
        EXPECT_TRUE(identifier) << error.localizedDescription();
        return identifier.value_or("");
    }

    platform::TemporaryContainer container;
    std::shared_ptr<servicestest::RecordingNotificationDelegate> delegate =
        std::make_shared<servicestest::RecordingNotificationDelegate>();
};

// While active the delegate decides on the main queue: an alert shows it (and so records it), the
// badge option lets "aps.badge" through.
TEST_F(PushDeliveryTest, WhileActiveTheDelegatesAnswerDecidesWhatShows) {
    // The delegate's answer, whether the push should then be in the delivered list, and the badge
    // expected on the icon.
    struct Row {
        const char* name;
        NotificationOptions answer;
        bool recorded;
        int badge;
    };
    // The two effects are independent: the alert option decides the recording and the badge option
    // lets the payload's 3 through. The row with the badge alone therefore sets 3 without
    // recording anything.
    for (const Row& row : {Row{"not shown", NotificationOptions::none(), false, 0},
                           Row{"alert and sound", NotificationOptions::alert() | NotificationOptions::sound(), true, 0},
                           Row{"badge only", NotificationOptions::badge(), false, 3},
                           Row{"everything", NotificationOptions::all(), true, 3}}) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row left in the shared centre, on the icon and in the recorder,
        // so that the counts below belong to this row.
        center().removeAllDeliveredNotifications();
        ApplicationState::setIconBadgeNumber(0);
        delegate->presented.clear();
        delegate->answer = row.answer;

        std::string identifier = deliver(coursePush());
        EXPECT_TRUE(delegate->presented.empty()) << "asked on a later main turn";
        drain();
        ASSERT_EQ(delegate->presented.size(), 1u);
        const auto& request = delegate->presented[0].request;
        EXPECT_EQ(request.identifier, identifier);
        EXPECT_EQ(request.content.title, "New course");
        EXPECT_EQ(request.content.body, "Retail basics is ready");
        EXPECT_TRUE(request.content.defaultSound);
        // userInfo is the entire payload, "aps" included, and not just the custom keys.
        EXPECT_EQ(request.content.userInfo, coursePush());
        EXPECT_EQ(deliveredIdentifiers(), row.recorded ? std::vector<std::string>{identifier} : std::vector<std::string>{});
        EXPECT_EQ(ApplicationState::iconBadgeNumber(), row.badge);
    }
    // The recorder's flag stays set once a call came off the main thread, so one check after the
    // loop covers all rows.
    EXPECT_FALSE(delegate->calledOffMain);
}

// Not active, the delegate is not asked: the notification is recorded at once and its badge set.
TEST_F(PushDeliveryTest, WhenNotActiveAPushIsRecordedAtOnceWithItsContentAndBadge) {
    // A state and a payload, with the content the recorded notification should have and the badge
    // that should remain.
    struct Row {
        const char* name;
        AppState state;
        Dictionary payload;
        std::string title;
        std::optional<std::string> body;
        bool sound;
        int badge;
    };
    // The icon starts each row at 1, which tells an absent badge from a badge of 0: without
    // "aps.badge" the 1 stays, while 0 replaces it. An alert given as plain text becomes the body
    // with an empty title, a sound given as an object counts as a sound, and a payload with no
    // "aps" is still recorded.
    const Row rows[] = {
        {"inactive, a titled alert", AppState::Inactive, coursePush(5), "New course", "Retail basics is ready", true, 5},
        {"background, a text alert", AppState::Background, Dictionary{{"aps", Dictionary{{"alert", "Event moved"}}}, {"e", 5}}, "",
         "Event moved", false, 1},
        {"background, no aps", AppState::Background, Dictionary{{"i", 1}}, "", std::nullopt, false, 1},
        {"inactive, a sound object and badge 0", AppState::Inactive,
         Dictionary{{"aps", Dictionary{{"sound", Dictionary{{"name", "chime"}}}, {"badge", 0}}}}, "", std::nullopt, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        center().removeAllDeliveredNotifications();
        ApplicationState::setIconBadgeNumber(1);
        ApplicationState::set(row.state);

        std::string identifier = deliver(row.payload);
        // Read before the drain on purpose, to show that the recording does not wait for the main
        // loop.
        auto delivered = center().deliveredNotifications();
        ASSERT_EQ(delivered.size(), 1u) << "recorded before any main turn";
        EXPECT_EQ(delivered[0].identifier, identifier);
        EXPECT_EQ(delivered[0].content.title, row.title);
        EXPECT_EQ(delivered[0].content.body, row.body);
        EXPECT_EQ(delivered[0].content.defaultSound, row.sound);
        EXPECT_EQ(delivered[0].content.userInfo, row.payload);
        EXPECT_EQ(ApplicationState::iconBadgeNumber(), row.badge);
        // Gives a wrongly queued question to the delegate the chance to run, so the check that
        // follows means something.
        drain();
        EXPECT_TRUE(delegate->presented.empty());
    }
}

TEST_F(PushDeliveryTest, ATapReachesDidReceiveOnMainWithTheActionAndTheContent) {
    ApplicationState::set(AppState::Background);
    for (const char* action : {NotificationResponse::DefaultActionIdentifier, NotificationResponse::DismissActionIdentifier, "REPLY"}) {
        SCOPED_TRACE(action);
        delegate->responses.clear();
        // A second notification that is not tapped, to show that a tap removes just the one it
        // names.
        std::string other = deliver(Dictionary{{"a", 7}});
        std::string identifier = deliver(coursePush());
        ASSERT_TRUE(RemoteNotificationCenter::tap(identifier, action));
        EXPECT_TRUE(delegate->responses.empty()) << "heard on a later main turn";
        EXPECT_EQ(deliveredIdentifiers(), std::vector<std::string>{other}) << "a tapped notification leaves the list";
        // The tap has only queued the response; the delegate receives it here.
        drain();
        ASSERT_EQ(delegate->responses.size(), 1u);
        const NotificationResponse& response = delegate->responses[0];
        EXPECT_EQ(response.actionIdentifier, action);
        EXPECT_EQ(response.notification.request.identifier, identifier);
        EXPECT_EQ(response.notification.request.content.title, "New course");
        EXPECT_EQ(response.notification.request.content.body, "Retail basics is ready");
        EXPECT_EQ(response.notification.request.content.userInfo, coursePush());
        // The first tap took the notification off the list, so its identifier no longer matches
        // and a second tap reports false.
        EXPECT_FALSE(RemoteNotificationCenter::tap(identifier, action)) << "no longer delivered";
        // Removes the notification that was not tapped, which would otherwise appear in the next
        // row's list.
        center().removeAllDeliveredNotifications();
    }
    EXPECT_FALSE(RemoteNotificationCenter::tap("no-such-notification"));
    drain();
    // The single response is the one from the last pass of the loop, which clears the recorder at
    // its start; the unknown identifier added none.
    EXPECT_EQ(delegate->responses.size(), 1u);
    EXPECT_FALSE(delegate->calledOffMain);
}

// A banner shown while active stays in the list, so the learner can still tap it.
TEST_F(PushDeliveryTest, APushShownWhileActiveCanBeTappedWithTheDefaultAction) {
    // The alert option is what puts the push into the list, and being listed is what makes it
    // possible to tap.
    delegate->answer = NotificationOptions::alert() | NotificationOptions::sound();
    std::string identifier = deliver(coursePush());
    drain();
    ASSERT_EQ(delegate->presented.size(), 1u);
    // Tapped without naming an action, which stands for the default one.
    ASSERT_TRUE(RemoteNotificationCenter::tap(identifier));
    drain();
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].actionIdentifier, NotificationResponse::DefaultActionIdentifier);
    EXPECT_EQ(delegate->responses[0].notification.request.content.userInfo["c"], Value(12));
}

TEST_F(PushDeliveryTest, TheDeliveredListKeepsTheLatestHundred) {
    // While inactive a push is recorded during the call, so the list can be read after the loop
    // without a drain.
    ApplicationState::set(AppState::Inactive);
    std::vector<std::string> identifiers;
    for (int n = 0; n < 105; ++n) identifiers.push_back(deliver(Dictionary{{"n", n}}));
    auto delivered = center().deliveredNotifications();
    ASSERT_EQ(delivered.size(), platform::LocalNotificationCenter::DeliveredLimit);
    // 105 pushes numbered 0 to 104 go in and the oldest drop out, so 5 to 104 remain: 100 entries,
    // oldest first.
    EXPECT_EQ(delivered.front().content.userInfo["n"], Value(5));
    EXPECT_EQ(delivered.back().content.userInfo["n"], Value(104));
    // Index 4 is the last one dropped and index 5 the oldest one kept, so the two taps test both
    // sides of the limit.
    EXPECT_FALSE(RemoteNotificationCenter::tap(identifiers[4])) << "dropped with the oldest";
    EXPECT_TRUE(RemoteNotificationCenter::tap(identifiers[5]));
}

TEST_F(PushDeliveryTest, ADamagedOrOversizedPayloadIsRefusedWithAClearError) {
    // {"text":"…"} is 11 bytes around the text.
    const std::size_t fits = RemoteNotificationCenter::PayloadLimit - 11;
    // A payload to refuse, the error code expected and a piece of text its description must
    // contain, such as the key at fault.
    struct Row {
        const char* name;
        Dictionary payload;
        std::int64_t code;
        const char* says;
    };
    // A badge has to be a whole number of at least 0, so -1, 2.5, text and a boolean are all
    // refused. The last row measures the limit: 4096 less 11 leaves 4085 characters of text, and
    // one more makes 4097 bytes.
    const Row rows[] = {
        {"aps is text", Dictionary{{"aps", "hello"}}, RemoteNotificationCenter::ErrorPayloadDamaged, "\"aps\" is not an object"},
        {"alert is a number", Dictionary{{"aps", Dictionary{{"alert", 5}}}}, RemoteNotificationCenter::ErrorPayloadDamaged, "\"aps.alert\""},
        {"title is a number", Dictionary{{"aps", Dictionary{{"alert", Dictionary{{"title", 5}}}}}},
         RemoteNotificationCenter::ErrorPayloadDamaged, "\"aps.alert.title\""},
        {"badge below 0", Dictionary{{"aps", Dictionary{{"badge", -1}}}}, RemoteNotificationCenter::ErrorPayloadDamaged, "\"aps.badge\""},
        {"badge as text", Dictionary{{"aps", Dictionary{{"badge", "3"}}}}, RemoteNotificationCenter::ErrorPayloadDamaged, "\"aps.badge\""},
        {"badge with a fraction", Dictionary{{"aps", Dictionary{{"badge", 2.5}}}}, RemoteNotificationCenter::ErrorPayloadDamaged,
         "\"aps.badge\""},
        {"badge as a boolean", Dictionary{{"aps", Dictionary{{"badge", true}}}}, RemoteNotificationCenter::ErrorPayloadDamaged,
         "\"aps.badge\""},
        {"sound is a number", Dictionary{{"aps", Dictionary{{"sound", 1}}}}, RemoteNotificationCenter::ErrorPayloadDamaged, "\"aps.sound\""},
        {"bytes are no JSON", Dictionary{{"blob", platform::Data{1, 2}}}, RemoteNotificationCenter::ErrorPayloadDamaged, "JSON"},
        {"one byte too many", Dictionary{{"text", std::string(fits + 1, 'x')}}, RemoteNotificationCenter::ErrorPayloadTooLarge,
         "4097 bytes, at most 4096"},
    };
    // Active and background pushes take different ways after the checks, so both are tried: a
    // refusal has to come before the delegate is asked and before anything is recorded.
    for (AppState state : {AppState::Active, AppState::Background}) {
        ApplicationState::set(state);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (state == AppState::Active ? ", active" : ", background"));
            // Starts from 1 so that a refused payload that still set or cleared the badge would be
            // noticed.
            ApplicationState::setIconBadgeNumber(1);
            Error error;
            EXPECT_FALSE(RemoteNotificationCenter::deliver(row.payload, &error));
            EXPECT_EQ(error.domain, RemoteNotificationCenter::ErrorDomain);
            EXPECT_EQ(error.code, row.code);
            EXPECT_NE(error.localizedDescription().find(row.says), std::string::npos) << error.localizedDescription();
            // Lets anything queued in spite of the refusal run before the list, the recorder and
            // the badge are checked.
            drain();
            EXPECT_TRUE(center().deliveredNotifications().empty());
            EXPECT_TRUE(delegate->presented.empty());
            EXPECT_EQ(ApplicationState::iconBadgeNumber(), 1);
        }
    }
    // 4085 characters and the 11 bytes around them make 4096, so the limit itself is included.
    EXPECT_TRUE(RemoteNotificationCenter::deliver(Dictionary{{"text", std::string(fits, 'x')}})) << "exactly the limit is allowed";
}

// Keeps a copy of the launch options for inspection. They stay empty until didFinishLaunching is
// called, which tells a launch that never got there from one without a payload.
class LaunchRecorder : public platform::Application {
public:
    std::optional<LaunchOptions> options;
    bool didFinishLaunching(const LaunchOptions& launch) override {
        options = launch;
        return true;
    }
};

// The launch payload is checked and badged but is not a delivered notification: the learner opened
// it, and it arrives only in the launch options.
TEST_F(PushDeliveryTest, ALaunchPayloadArrivesInTheLaunchOptionsAndSetsTheBadge) {
    const std::string text = R"({"aps":{"alert":{"title":"Event update","body":"Room changed"},"badge":4},"e":5,"s":9,"sp":"/post-work"})";
    Error error;
    // Checks the text and sets the badge in one step, before any application object exists; the
    // launch below just carries the parsed result along.
    auto payload = RemoteNotificationCenter::launchPayload(text, &error);
    ASSERT_TRUE(payload) << error.localizedDescription();
    EXPECT_EQ((*payload)["sp"], Value("/post-work"));
    EXPECT_EQ(ApplicationState::iconBadgeNumber(), 4);

    auto app = std::make_shared<LaunchRecorder>();
    ASSERT_TRUE(app->launch({.url = std::nullopt, .remoteNotification = Value(*payload), .sourceApplication = std::nullopt}));
    ASSERT_TRUE(app->options);
    EXPECT_EQ(app->options->remoteNotification, Value(*payload));
    EXPECT_EQ(app->applicationIconBadgeNumber(), 4) << "the icon's badge is the process's";
    // Runs whatever the launch may have queued, so the empty list and recorder below show that no
    // delivery took place.
    drain();
    EXPECT_TRUE(center().deliveredNotifications().empty());
    EXPECT_TRUE(delegate->presented.empty());

    ::setenv(RemoteNotificationCenter::LaunchPayloadSetting, text.c_str(), 1);
    EXPECT_EQ(RemoteNotificationCenter::launchPayloadFromEnvironment(), payload);
    ::setenv(RemoteNotificationCenter::LaunchPayloadSetting, "{\"aps\":", 1);
    Error broken;
    EXPECT_FALSE(RemoteNotificationCenter::launchPayloadFromEnvironment(&broken));
    // The description must begin with the name of the setting, which tells the reader where the
    // broken text came from; rfind from position 0 compares just the beginning.
    EXPECT_EQ(broken.localizedDescription().rfind("ZOVA_PUSH: push payload: not JSON", 0), 0u) << broken.localizedDescription();
    ::unsetenv(RemoteNotificationCenter::LaunchPayloadSetting);
    Error none;
    // An empty result has two meanings: with an error filled in the text was bad, and with the
    // error untouched there was no setting. Callers tell them apart by the error's domain.
    EXPECT_FALSE(RemoteNotificationCenter::launchPayloadFromEnvironment(&none));
    EXPECT_TRUE(none.domain.empty()) << "no setting is no error";
}

TEST_F(PushDeliveryTest, ADamagedLaunchPayloadIsRefusedBeforeTheBadgeIsTouched) {
    // A launch text to refuse, with the code and a part of the description expected for it.
    struct Row {
        const char* name;
        std::string text;
        std::int64_t code;
        const char* says;
    };
    // The rows go from text that does not parse, to JSON of the wrong kind, to an object with a
    // bad "aps". The last one is over the limit: 4096 characters plus the 8 bytes around them make
    // 4104.
    const Row rows[] = {
        {"not JSON", "push me", RemoteNotificationCenter::ErrorPayloadDamaged, "not JSON"},
        {"an array", "[1,2]", RemoteNotificationCenter::ErrorPayloadDamaged, "not a JSON object"},
        {"a damaged aps", R"({"aps":{"badge":"many"}})", RemoteNotificationCenter::ErrorPayloadDamaged, "\"aps.badge\""},
        {"too long to read", "{\"t\":\"" + std::string(RemoteNotificationCenter::PayloadLimit, 'x') + "\"}",
         RemoteNotificationCenter::ErrorPayloadTooLarge, "at most 4096"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The 2 set here must still be there after the refusal, which shows that the checks come
        // before the badge is changed.
        ApplicationState::setIconBadgeNumber(2);
        Error error;
        EXPECT_FALSE(RemoteNotificationCenter::launchPayload(row.text, &error));
        EXPECT_EQ(error.code, row.code);
        EXPECT_NE(error.localizedDescription().find(row.says), std::string::npos) << error.localizedDescription();
        EXPECT_EQ(ApplicationState::iconBadgeNumber(), 2);
    }
}

// The delegate's completion counts once, also when it answers from another thread; without a
// delegate (or with one released) a push while active is not shown.
TEST_F(PushDeliveryTest, OnlyTheDelegatesFirstAnswerCountsFromAnyThread) {
    // The answers one delegate gives in turn to the same question, and the outcome that the first
    // of them should bring.
    struct Row {
        const char* name;
        std::vector<NotificationOptions> answers;
        bool recorded;
        int badge;
    };
    // The two rows use the same answers in opposite order. With all options first the push is
    // recorded with badge 3; with none first it stays hidden, although the later answer would have
    // shown it.
    for (const Row& row : {Row{"shown, then not", {NotificationOptions::all(), NotificationOptions::none()}, true, 3},
                           Row{"not shown, then shown", {NotificationOptions::none(), NotificationOptions::all()}, false, 0}}) {
        SCOPED_TRACE(row.name);
        center().removeAllDeliveredNotifications();
        ApplicationState::setIconBadgeNumber(0);
        std::atomic<bool> answered = false;
        // Replaces the recorder's fixed answer and hands the completion to a global queue, so it
        // is called off the main thread after willPresentNotification has returned. The completion
        // is copied because it has to outlive that call.
        delegate->answerWith = [&](const servicestest::RecordingNotificationDelegate::Presenting& completion) {
            platform::DispatchQueue::global()->async([&, completion] {
                for (auto options : row.answers) completion(options);
                // Set after both answers. The wait below relies on it, and it also keeps the row
                // and the flag, captured by reference, alive until the block has finished using
                // them.
                answered = true;
            });
        };
        std::string identifier = deliver(coursePush());
        // Asks the delegate, which starts the answering block; without this turn of the main loop
        // nothing would ever set the flag.
        drain();
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answered.load(); }, 5));
        EXPECT_EQ(deliveredIdentifiers(), row.recorded ? std::vector<std::string>{identifier} : std::vector<std::string>{});
        EXPECT_EQ(ApplicationState::iconBadgeNumber(), row.badge);
    }

    center().removeAllDeliveredNotifications();
    // First of two cases that should show nothing: no delegate is set at all when the push
    // arrives.
    center().setDelegate(nullptr);
    (void)deliver(coursePush());
    auto released = std::make_shared<servicestest::RecordingNotificationDelegate>();
    // Would show and badge the push if this delegate were still asked, so a delegate kept alive by
    // the centre would make the checks at the end fail.
    released->answer = NotificationOptions::all();
    center().setDelegate(released);
    // Drops the only owning reference before the push is delivered. The centre is left with a
    // delegate that no longer exists and has to treat it like none.
    released.reset();
    (void)deliver(coursePush());
    // Serves both pushes at once: neither may have reached the list or changed the badge after it.
    drain();
    EXPECT_TRUE(center().deliveredNotifications().empty());
    EXPECT_EQ(ApplicationState::iconBadgeNumber(), 0);
}

}  // namespace services_remotenotificationtest
