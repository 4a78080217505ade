// The app program. Without arguments (or with a "zova://" launch link) it runs the app: the
// application delegate's launch sequence and the main run loop, until SIGTERM or SIGINT.
// With --demo it runs the same launch with the demo's driver playing the learner through the
// screens (Zova/demo): it prints which back end this build talks to and what it knows of the
// device, signs in, visits the tabs, logs out, and fails when a step fails.
// With --window (and the window options of WindowHost) it runs the app in a desktop window;
// --open-asset ID there opens that asset in the content viewer once the learner is signed in;
// --open-event ID and --open-course ID present that event's or course's detail.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/ui/core/ApplicationMain.hpp"
#include "Platform/ui/testing/ScreenRecorder.hpp"
#include "Platform/window/WindowHost.hpp"
#include "Zova/demo/DemoDriver.hpp"
#include "Zova/demo/DemoOpenAsset.hpp"
#include "Zova/demo/DemoOpenCourse.hpp"
#include "Zova/demo/DemoOpenEvent.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/shell/NUVAppDelegate.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace {

// The desktop window: the app itself (the same launch) with the window options.
int runWindow(std::vector<std::string> args) {
    std::string error;
    // Demo tooling: an asset opened in the content viewer once signed in.
    auto openAsset = zova::DemoOpenAsset::takeOption(args, &error);
    auto openEvent = error.empty() ? zova::DemoOpenEvent::takeOption(args, &error) : std::nullopt;
    auto openCourse = error.empty() ? zova::DemoOpenCourse::takeOption(args, &error) : std::nullopt;
    auto options = error.empty() ? platform::WindowHost::takeOptions(args, &error) : std::nullopt;
    if (options && args.size() == 1 && args[0].starts_with("zova://")) {
        options->launchURL = args[0];
        args.clear();
    }
    if (!options || !args.empty()) {
        std::cerr << "Zova: " << (error.empty() ? "unknown argument " + args.front() : error) << "\n"
                  << "usage: Zova --window [--profile phone|tablet|tablet-12.9] [--landscape] [--zoom FACTOR] [--free-size] [--dark] [--open-asset ID] [--open-event ID] [--open-course ID] [zova://...]\n";
        return 2;
    }
    zova::AppWiring::install();
    // ZOVA_SCREENS_OUT=folder: the picture and the text of each screen the learner passes.
    platform::ScreenRecorder::shared().startFromEnvironment();
    if (openAsset) platform::DispatchQueue::main()->async([ID = *openAsset] { zova::DemoOpenAsset::openAfterSignIn(ID); });
    if (openEvent) platform::DispatchQueue::main()->async([ID = *openEvent] { zova::DemoOpenEvent::openAfterSignIn(ID); });
    if (openCourse) platform::DispatchQueue::main()->async([ID = *openCourse] { zova::DemoOpenCourse::openAfterSignIn(ID); });
    return platform::WindowHost::runApplication([] { return std::make_shared<zova::NUVAppDelegate>(); }, *options);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The container's places table, when there is one (the demo writes its venues there): the
    // places and fixes the location services answer with.
    (void)platform::TableLocationProvider::installFromContainer();
    if (std::erase(args, std::string("--window")) > 0) return runWindow(std::move(args));
    if (std::erase(args, std::string("--demo")) == 0) {
        zova::AppWiring::install();
        return platform::applicationMain(argc, argv, [] { return std::make_shared<zova::NUVAppDelegate>(); });
    }
    // The demo: the same launch, with the demo's learner driving the app from the main queue's
    // first turn; its outcome is the program's status.
    zova::AppWiring::install();
    int status = 1;
    platform::DispatchQueue::main()->async([&status] {
        // ZOVA_SCREENS_OUT=folder: the picture and the text of each screen the driver passes.
        platform::ScreenRecorder::shared().startFromEnvironment();
        zova::DemoDriver driver(std::cout, platform::Application::shared(), zova::NUVAppRootViewController::objectStore());
        status = driver.run() ? 0 : 1;
        std::cout.flush();
        platform::RunLoop::main().stop();
    });
    const int ended = platform::applicationMain(argc, argv, [] { return std::make_shared<zova::NUVAppDelegate>(); });
    return ended != 0 ? ended : status;
}
