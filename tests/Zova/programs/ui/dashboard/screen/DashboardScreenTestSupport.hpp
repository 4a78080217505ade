#pragma once
// The program dashboard in a phone window over a navigation controller, on the manual clock, with
// the demo learner signed in, the app's task-group services installed and the store filled from
// the local back end with the program fixtures (programs 10, 20 and 30 of store 7). The program
// and history routes answer the fixtures unless a case replaces them; the console's lines are kept.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "tests/Zova/tasks/groups/TaskGroupsTestSupport.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ProgramDashboardRoutes.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace dashboardscreentest {

using platform::NavigationController;
using platform::ViewController;
using zova::ProgramDashboardViewControllerV2;
using zova::ProgramWithDetails;
using zova::backend::BackendReply;
using SectionKind = ProgramDashboardViewControllerV2::SectionKind;

constexpr std::int64_t ProgramID = 10;
constexpr std::int64_t StoreID = 7;

class DashboardScreenTest : public groupstest::TaskGroupsTest {
protected:
    DashboardScreenTest() : TaskGroupsTest(AppSlots) {}

    void SetUp() override {
        TaskGroupsTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Clock::shared().now());
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        home = std::make_shared<ViewController>();
        home->setTitle("Home");
        navigation = NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        consoleLevel_ = zova::NUVConsole::minimumLevel();
        zova::NUVConsole::setMinimumLevel(zova::NUVConsole::Level::Debug);
        zova::NUVConsole::setSink([console = console_](zova::NUVConsole::Level level, const std::string& entry) {
            std::lock_guard lock(console->mutex);
            console->lines.push_back(entry);
            if (level == zova::NUVConsole::Level::Error) console->errors.push_back(entry);
        });
        zova::registerProgramsLayouts();
        routes = std::make_unique<zovatest::ProgramRoutes>(backend());
        routes->useFixtures();
        routes->program(ProgramID, BackendReply::json(zovatest::ProgramRoutes::json(zovatest::ProgramRoutes::oneProgramReply(ProgramID))));
        // The learner's sublevel stays where it was unless a case moves it.
        sublevelTime(0);
        std::atomic<bool> done{false};
        zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
        settle();
        clearLog();
        clearConsole();
    }
    void TearDown() override {
        settle();
        if (navigation->presentedViewController()) navigation->dismiss(false);
        settle();
        zova::NUVConsole::setSink({});
        zova::NUVConsole::setMinimumLevel(consoleLevel_);
        routes.reset();
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        navigation.reset();
        home.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        platform::Clock::shared().useSystemTime();
        TaskGroupsTest::TearDown();
    }

    // Runs the main queue and moves the manual clock on while the back end answers in real time,
    // until the condition holds; whether it did.
    static bool settleUntil(const std::function<bool()>& done, double seconds = 20) {
        const int rounds = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < rounds; ++i) {
            if (platform::RunLoop::main().runUntil(done, 0.02)) return true;
            platform::Clock::shared().advance(0.1);
        }
        return done();
    }
    void settle() { (void)settleUntil([] { return false; }, 0.6); }

    // The dashboard fixtures (programs 10 monthly and 20 quarterly of store 301, and more) stored
    // beside the others, their routes answering from now on.
    void useDashboardFixtures() {
        zovatest::ProgramDashboardRoutes(backend()).useDashboardFixtures();
        std::atomic<bool> done{false};
        zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { done = true; });
        ASSERT_TRUE(settleUntil([&] { return done.load(); }));
        settle();
        clearLog();
    }

    void sublevelTime(std::int64_t milliseconds) {
        zovatest::DiscoverRoutes(backend()).get(zovatest::DiscoverRoutes::SublevelTime,
                                                "{\"sublevelChangeTime\":" + std::to_string(milliseconds) + "}");
    }

    // The stored record of the program, as an opener reads it.
    static std::optional<ProgramWithDetails> storedDetails(std::int64_t programID = ProgramID, std::int64_t storeID = StoreID) {
        std::optional<ProgramWithDetails> found;
        bool answered = false;
        zova::NUVProgramPersistenceService::fetchProgramWithDetails(programID, storeID, [&](const std::vector<ProgramWithDetails>& records) {
            if (!records.empty()) found = records.front();
            answered = true;
        });
        EXPECT_TRUE(settleUntil([&] { return answered; }));
        return found;
    }
    // A screen for the stored program; with `cached` its details as the router hands them over.
    std::shared_ptr<ProgramDashboardViewControllerV2> makeScreen(bool cached, std::int64_t programID = ProgramID,
                                                                 std::int64_t storeID = StoreID) {
        auto details = storedDetails(programID, storeID);
        EXPECT_TRUE(details && details->program);
        auto screen = std::make_shared<ProgramDashboardViewControllerV2>();
        if (!details) return screen;
        screen->program = details->program;
        if (cached) screen->programWithDetails = details;
        return screen;
    }
    void push(const std::shared_ptr<ProgramDashboardViewControllerV2>& screen) {
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
    }
    // Waits until no refresh runs (and the back end's answers have landed).
    bool quiet(const std::shared_ptr<ProgramDashboardViewControllerV2>& screen) {
        bool ok = settleUntil([&] { return !screen->refreshInProgress() && zova::NUVNetworkService::runningServicesCount() == 0; });
        settle();
        return ok;
    }

    // "/program/10?storeTrelbyId=7"-style lines of the program and history routes only (what the
    // program list chains, the journeys, left out).
    std::vector<std::string> programRequests() {
        std::vector<std::string> lines;
        for (const auto& request : backend().requests()) {
            std::string path = request.path;
            const std::string base = groupstest::DemoTenant::BasePath;
            if (path.starts_with(base)) path = path.substr(base.size());
            const bool history = path.starts_with("/program/history/");
            const bool program = path.size() > 9 && path.starts_with("/program/") &&
                                 path.find_first_not_of("0123456789", 9) == std::string::npos;
            if (!history && !program) continue;
            lines.push_back(path + (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }
    static std::vector<SectionKind> sections(const ProgramDashboardViewControllerV2& screen) {
        return screen.dataSource ? screen.dataSource->snapshot().sectionIdentifiers() : std::vector<SectionKind>{};
    }
    static bool spinning(const ProgramDashboardViewControllerV2& screen) { return zova::isActivityIndicatorVisible(screen); }

    std::vector<std::string> consoleLines() const {
        std::lock_guard lock(console_->mutex);
        return console_->lines;
    }
    std::vector<std::string> consoleErrors() const {
        std::lock_guard lock(console_->mutex);
        return console_->errors;
    }
    void clearConsole() {
        std::lock_guard lock(console_->mutex);
        console_->lines.clear();
        console_->errors.clear();
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<ViewController> home;
    std::shared_ptr<NavigationController> navigation;
    std::unique_ptr<zovatest::ProgramRoutes> routes;

private:
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> lines;
        std::vector<std::string> errors;
    };
    std::shared_ptr<Lines> console_ = std::make_shared<Lines>();
    zova::NUVConsole::Level consoleLevel_ = zova::NUVConsole::Level::Info;
};

}  // namespace dashboardscreentest
