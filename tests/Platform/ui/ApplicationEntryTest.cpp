// The application's ways in: the launch callbacks and the launch URL, a continued user activity,
// background transfer events, and the headless program entry.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/UserActivity.hpp"
#include "Platform/ui/core/ApplicationMain.hpp"
#include "UITestFixture.hpp"

namespace ui_applicationentrytest {
namespace {

using platform::Application;

// Writes each callback down as a line of text, so that a test can compare both the order and the
// arguments in one step. The two launch answers can be set per test.
class Recording : public Application {
public:
    bool willAnswer = true;
    bool didAnswer = true;
    std::vector<std::string> calls;
    bool willFinishLaunching(const LaunchOptions&) override {
        calls.push_back("will");
        return willAnswer;
    }
    bool didFinishLaunching(const LaunchOptions& options) override {
        // A dash stands for a launch without a URL, which keeps the entry readable and distinct
        // from one with a URL.
        calls.push_back("did " + options.url.value_or("-"));
        return didAnswer;
    }
    bool openURLInApp(const std::string& url, const platform::Value&) override {
        calls.push_back("open " + url);
        return true;
    }
    bool continueUserActivity(const platform::UserActivity& activity, RestorationHandler) override {
        calls.push_back("continue " + activity.activityType() + " " + activity.webpageURL.value_or("-"));
        return true;
    }
    void handleEventsForBackgroundURLSession(const std::string& identifier, std::function<void()> completion) override {
        calls.push_back("transfer " + identifier);
        // The completion is stored and not called, so the test can tell whether the caller waits
        // for the application to finish.
        kept = std::move(completion);
    }
    std::function<void()> kept;
};

using ApplicationEntryTest = UITest;

TEST_F(ApplicationEntryTest, BothLaunchCallbacksRunAndOnlyTwoYesesHandTheURLOn) {
    struct Case {
        bool will, did;
        bool opened;
    };
    // All four combinations of answers are tried, and only yes from both opens the URL.
    for (Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}, Case{false, false, false}}) {
        auto recording = std::make_shared<Recording>();
        recording->willAnswer = c.will;
        recording->didAnswer = c.did;
        install(recording);
        bool answer = recording->launch({.url = "zova://event/4", .remoteNotification = std::nullopt, .sourceApplication = std::nullopt});
        // Both callbacks are expected in every case: a no from the first must not skip the second,
        // which still gets the URL in its options.
        std::vector<std::string> expected{"will", "did zova://event/4"};
        if (c.opened) expected.push_back("open zova://event/4");
        EXPECT_EQ(recording->calls, expected) << c.will << c.did;
        // launch() returns the two answers combined, while the state checked next becomes active
        // whatever they were.
        EXPECT_EQ(answer, c.will && c.did);
        EXPECT_EQ(recording->applicationState(), Application::State::Active) << "launched either way";
    }
}

TEST_F(ApplicationEntryTest, ActivitiesAndTransferEventsReachTheApplication) {
    auto recording = std::make_shared<Recording>();
    install(recording);
    platform::UserActivity page(platform::UserActivity::BrowsingWebType);
    page.webpageURL = "https://example.com/app/#/event/42";
    EXPECT_TRUE(recording->continueActivity(page));
    bool called = false;
    // The completion is handed through to the application's override, which decides when to call
    // it.
    recording->deliverBackgroundSessionEvents("uploads", [&] { called = true; });
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"continue " + std::string(platform::UserActivity::BrowsingWebType) +
                                                              " https://example.com/app/#/event/42",
                                                          "transfer uploads"}));
    EXPECT_FALSE(called) << "the application keeps the completion until it is done";
    // Calling the stored function must run the very closure passed in above.
    recording->kept();
    EXPECT_TRUE(called);

    // The plain application continues nothing and is done with transfer events at once.
    auto plain = std::make_shared<Application>();
    install(plain);
    EXPECT_FALSE(plain->continueActivity(page));
    called = false;
    // The base class has nothing to transfer, so it calls the completion before returning.
    // Otherwise the caller would wait for an answer that never comes.
    plain->deliverBackgroundSessionEvents("uploads", [&] { called = true; });
    EXPECT_TRUE(called);
}

TEST(ApplicationMainArguments, TheFirstURLLikeArgumentIsTheLaunchURL) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> url;
    };
    // An argument counts as a URL when text stands before "://", so "://nothing" is passed over.
    // With two candidates the first wins, and options such as "--x" before it are skipped.
    for (const auto& c : std::vector<Case>{{{}, std::nullopt},
                                           {{"--demo"}, std::nullopt},
                                           {{"zova://event/42"}, "zova://event/42"},
                                           {{"--x", "zovapublic://discover", "zova://b"}, "zovapublic://discover"},
                                           {{"://nothing"}, std::nullopt},
                                           {{"plain words"}, std::nullopt}}) {
        // The first entry is the program's name, as in a real argument list, and is not a
        // candidate.
        std::vector<std::string> storage{"Zova"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of storage, so they are taken only after the last
        // insert; a later one could move the strings and leave them dangling.
        for (auto& s : storage) argv.push_back(s.data());
        EXPECT_EQ(platform::launchURLArgument(static_cast<int>(argv.size()), argv.data()), c.url) << storage.size();
    }
}

// The entry installs and launches the application, runs the main loop until it is stopped and
// removes the application again.
TEST_F(ApplicationEntryTest, TheEntryLaunchesWithTheURLAndRunsUntilTheLoopStops) {
    // Starts without an application, so that the one seen later can only have been installed by
    // the entry.
    Application::setShared(nullptr);
    std::string first = "Zova", second = "zova://discover";
    char* argv[] = {first.data(), second.data()};
    std::shared_ptr<Recording> made;
    bool installedWhileRunning = false;
    int status = platform::applicationMain(2, argv, [&] {
        made = std::make_shared<Recording>();
        // Queued while the application is being made, this runs only when the main loop turns,
        // after the launch. It notes whether the application is installed and then stops the loop;
        // without the stop applicationMain() would not return.
        platform::DispatchQueue::main()->async([&] {
            installedWhileRunning = Application::shared() == made;
            platform::RunLoop::main().stop();
        });
        return made;
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(made);
    EXPECT_TRUE(installedWhileRunning);
    // The override answers yes twice by default, so the URL taken from the arguments is also
    // opened.
    EXPECT_EQ(made->calls, (std::vector<std::string>{"will", "did zova://discover", "open zova://discover"}));
    EXPECT_FALSE(Application::shared());
    // A factory that returns no application makes the entry give up with status 1.
    EXPECT_EQ(platform::applicationMain(2, argv, [] { return std::shared_ptr<Application>(); }), 1);
    // The entry has removed the shared application, so one is installed again before the fixture
    // is torn down.
    install(std::make_shared<Application>());
}

}  // namespace
}  // namespace ui_applicationentrytest
