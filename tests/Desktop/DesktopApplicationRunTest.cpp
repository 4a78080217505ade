// The window host around a whole application: the application's launch makes its window, the
// host shows it, and the main loop runs until it is told to stop.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/window/WindowHost.hpp"

namespace {

class WindowMakingApplication : public platform::Application {
public:
    explicit WindowMakingApplication(bool makesWindow) : makesWindow_(makesWindow) {}
    bool didFinishLaunching(const LaunchOptions& options) override {
        launchURL = options.url;
        if (makesWindow_) {
            window = std::make_shared<platform::Window>();
            window->setRootViewController(std::make_shared<platform::ViewController>());
            window->makeKeyAndVisible();
        }
        // As the app does with a launch URL: false, the URL going to its router.
        return !options.url;
    }
    std::shared_ptr<platform::Window> window;
    std::optional<std::string> launchURL;

private:
    bool makesWindow_;
};

TEST(DesktopApplicationRun, TheApplicationsOwnWindowShowsUntilTheLoopStops) {
    platform::Clock::shared().useSystemTime();
    struct Case {
        const char* name;
        bool makesWindow;
        std::optional<std::string> url;
        int status;
    };
    for (const auto& c : {Case{"a window", true, std::nullopt, 0}, Case{"a launch URL", true, "zova://discover", 0},
                          Case{"no window", false, std::nullopt, 1}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<WindowMakingApplication> made;
        bool shownWhileRunning = false;
        platform::DispatchQueue::main()->asyncAfter(0.5, [&] {
            auto app = platform::Application::shared();
            shownWhileRunning = app && app == made && app->keyWindow() == made->window &&
                                app->applicationState() == platform::Application::State::Active;
            platform::RunLoop::main().stop();
        });
        platform::WindowHost::Options options;
        options.launchURL = c.url;
        const int status = platform::WindowHost::runApplication(
            [&] {
                made = std::make_shared<WindowMakingApplication>(c.makesWindow);
                return made;
            },
            options);
        EXPECT_EQ(status, c.status);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->launchURL, c.url);
        if (c.makesWindow) {
            EXPECT_TRUE(shownWhileRunning);
        }
        EXPECT_FALSE(platform::Application::shared()) << "the application is uninstalled after the run";
        // The no-window run ends before its loop: drop the check it left queued.
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.6);
    }
}

}  // namespace
