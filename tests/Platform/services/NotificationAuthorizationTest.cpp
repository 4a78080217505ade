/*
 * Checks how the notification centre decides authorization requests and what its settings then
 * report. A request goes to the centre, its answer arrives on another queue, and the test runs the
 * main loop until the answer has been recorded; the settings are read back in the same way. The
 * centre is one shared object, so its decision, prompt count and prompt answer carry over between
 * steps unless they are reset. Answers are kept for the whole test so that a completion called
 * twice can still be noticed at the end.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"

namespace services_notificationauthorizationtest {

using platform::LocalNotificationCenter;
using platform::NotificationOptions;
using platform::NotificationSettings;
using Authorization = NotificationSettings::Authorization;
using Setting = NotificationSettings::Setting;

// One request's answer: written on the answering thread, read once `calls` says it came.
struct Answer {
    std::atomic<int> calls = 0;
    bool granted = false;
    std::optional<platform::Error> error;
    std::string queue;
};

class NotificationAuthorizationTest : public ::testing::Test {
protected:
    // Resets on both sides of a test: before, so that it starts undecided whatever ran earlier,
    // and after, so that its own decision does not stay behind in the shared centre.
    void SetUp() override { center().resetAuthorization(); }
    void TearDown() override { center().resetAuthorization(); }
    static LocalNotificationCenter& center() { return LocalNotificationCenter::current(); }

    // The answer is shared between the completion and answers_, so a second or late call still
    // writes to a live object and shows up in its count.
    std::shared_ptr<Answer> ask(NotificationOptions options) {
        auto answer = std::make_shared<Answer>();
        center().requestAuthorization(options, [answer](bool granted, const std::optional<platform::Error>& error) {
            answer->granted = granted;
            answer->error = error;
            answer->queue = platform::DispatchQueue::currentLabel();
            // Counted last: a thread that sees the atomic count above 0 also sees the three fields
            // written before it.
            ++answer->calls;
        });
        // Runs the main loop while waiting, for up to 5 seconds. EXPECT is used because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return answer->calls.load() > 0; }, 5));
        answers_.push_back(answer);
        return answer;
    }
    static NotificationSettings settings() {
        std::atomic<bool> done = false;
        NotificationSettings read;
        std::string queue;
        center().getNotificationSettings([&](const NotificationSettings& answer) {
            read = answer;
            queue = platform::DispatchQueue::currentLabel();
            // Set last, so that the settings and the queue label are complete before the waiting
            // thread reads them.
            done = true;
        });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
        // Settings are answered on the centre's own queue, unlike authorization requests, whose
        // answers come on a global one.
        EXPECT_EQ(queue, "platform.services.localNotification");
        return read;
    }
    // Every answer came once; a late second one would have come by the time a later one did.
    void expectEachAnsweredOnceOnAGlobalQueue() {
        (void)ask(NotificationOptions::alert());
        for (const auto& answer : answers_) {
            EXPECT_EQ(answer->calls.load(), 1);
            // rfind with start position 0 can match only at the very beginning, so this tests that
            // the label starts with "global.".
            EXPECT_EQ(answer->queue.rfind("global.", 0), 0u) << answer->queue;
        }
    }

    platform::TemporaryContainer container;
    std::vector<std::shared_ptr<Answer>> answers_;
};

TEST_F(NotificationAuthorizationTest, ARequestAnswersByTheDecisionOrTheOnePromptOnAGlobalQueue) {
    const auto alertAndSound = NotificationOptions::alert() | NotificationOptions::sound();
    // One request: the decision standing before it (none when empty), what the prompt would
    // answer, and the expected answer, number of prompts and decision afterwards.
    struct Row {
        const char* name;
        std::optional<Authorization> before;
        bool promptAnswer;
        NotificationOptions options;
        bool granted;
        bool error;
        int prompts;
        Authorization after;
    };
    // In the two rows decided before, the prompt's answer is the opposite of the decision, so an
    // answer taken from the prompt would show. The last two rows fail on their options alone: they
    // give an error, show no prompt and leave the decision open, although the prompt would have
    // allowed them.
    const Row rows[] = {
        {"undetermined, the learner allows", std::nullopt, true, alertAndSound, true, false, 1, Authorization::Authorized},
        {"undetermined, the learner refuses", std::nullopt, false, NotificationOptions::all(), false, false, 1, Authorization::Denied},
        {"allowed before", Authorization::Authorized, false, NotificationOptions::all(), true, false, 0, Authorization::Authorized},
        {"refused before", Authorization::Denied, true, NotificationOptions::all(), false, false, 0, Authorization::Denied},
        {"no options", std::nullopt, true, NotificationOptions::none(), false, true, 0, Authorization::NotDetermined},
        {"an unknown option", std::nullopt, true, NotificationOptions{8}, false, true, 0, Authorization::NotDetermined},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Sets the prompt count back to 0, so that each row counts its own prompts. The prompt's
        // answer must be set after this, since a reset reads that answer afresh.
        center().resetAuthorization();
        if (row.before) center().setAuthorization(*row.before);
        center().setPromptAnswer(row.promptAnswer);
        auto answer = ask(row.options);
        EXPECT_EQ(answer->granted, row.granted);
        EXPECT_EQ(answer->error.has_value(), row.error);
        if (answer->error) {
            EXPECT_EQ(answer->error->domain, LocalNotificationCenter::AuthorizationErrorDomain);
            EXPECT_NE(answer->error->localizedDescription().find("badge, sound and alert"), std::string::npos);
        }
        EXPECT_EQ(center().promptsShown(), row.prompts);
        EXPECT_EQ(settings().authorization, row.after);
    }
    expectEachAnsweredOnceOnAGlobalQueue();
}

// The prompt is shown once: its answer and the options it granted stay, whatever is asked later.
TEST_F(NotificationAuthorizationTest, ThePromptIsShownOnceAndItsGrantKept) {
    center().setPromptAnswer(true);
    // This first grant fixes the options as alert and sound. The request for all options below is
    // granted too, even with the prompt now set to refuse, but it does not add the badge.
    EXPECT_TRUE(ask(NotificationOptions::alert() | NotificationOptions::sound())->granted);
    center().setPromptAnswer(false);
    EXPECT_TRUE(ask(NotificationOptions::all())->granted);
    EXPECT_EQ(center().promptsShown(), 1);
    auto kept = settings();
    EXPECT_EQ(kept.alertSetting, Setting::Enabled);
    EXPECT_EQ(kept.badgeSetting, Setting::Disabled) << "a later request adds no option";

    // Changing the decision directly is not a prompt: the next request is refused by it and the
    // count stays at 1.
    center().setAuthorization(Authorization::Denied);
    EXPECT_FALSE(ask(NotificationOptions::all())->granted);
    EXPECT_EQ(center().promptsShown(), 1);

    center().resetAuthorization();
    EXPECT_EQ(settings().authorization, Authorization::NotDetermined);
    EXPECT_EQ(center().promptsShown(), 0);
    EXPECT_FALSE(ask(NotificationOptions::all())->granted) << "refused unless set";

    // The demo's stand-in learner, read again on each reset.
    ::setenv(LocalNotificationCenter::PromptAnswerSetting, "granted", 1);
    // The environment setting is read during the reset, so it has to be in place before this call;
    // setting it afterwards would leave the old answer in force.
    center().resetAuthorization();
    EXPECT_TRUE(ask(NotificationOptions::all())->granted);
    ::setenv(LocalNotificationCenter::PromptAnswerSetting, "denied", 1);
    center().resetAuthorization();
    EXPECT_FALSE(ask(NotificationOptions::all())->granted);
    ::unsetenv(LocalNotificationCenter::PromptAnswerSetting);
    expectEachAnsweredOnceOnAGlobalQueue();
}

TEST_F(NotificationAuthorizationTest, TheSettingsFollowTheDecisionAndTheGrantedOptions) {
    // A decision with its granted options, and the four settings that should follow from them.
    struct Row {
        const char* name;
        Authorization authorization;
        NotificationOptions granted;
        Setting alert, sound, badge, notificationCenter;
    };
    // The granted options matter only once authorized: the undetermined and denied rows pass all
    // of them and still get NotSupported or Disabled throughout. When authorized, alert, sound and
    // badge follow their own option, while the notification centre is enabled in each such row,
    // even with the badge alone.
    const Row rows[] = {
        {"undetermined", Authorization::NotDetermined, NotificationOptions::all(), Setting::NotSupported, Setting::NotSupported,
         Setting::NotSupported, Setting::NotSupported},
        {"denied", Authorization::Denied, NotificationOptions::all(), Setting::Disabled, Setting::Disabled, Setting::Disabled,
         Setting::Disabled},
        {"alert and sound", Authorization::Authorized, NotificationOptions::alert() | NotificationOptions::sound(), Setting::Enabled,
         Setting::Enabled, Setting::Disabled, Setting::Enabled},
        {"badge only", Authorization::Authorized, NotificationOptions::badge(), Setting::Disabled, Setting::Disabled,
         Setting::Enabled, Setting::Enabled},
        {"everything", Authorization::Authorized, NotificationOptions::all(), Setting::Enabled, Setting::Enabled, Setting::Enabled,
         Setting::Enabled},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        center().setAuthorization(row.authorization, row.granted);
        // The whole struct is compared, so the values must stay in its order: authorization,
        // alert, sound, badge, notification centre.
        NotificationSettings expected{row.authorization, row.alert, row.sound, row.badge, row.notificationCenter};
        EXPECT_EQ(settings(), expected);
    }
    // Without a second argument the decision grants all options, which the badge setting shows.
    center().setAuthorization(Authorization::Authorized);
    EXPECT_EQ(settings().badgeSetting, Setting::Enabled) << "allowed before: everything";
}

}  // namespace services_notificationauthorizationtest
