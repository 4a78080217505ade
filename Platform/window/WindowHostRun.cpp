// The program around one screen: what tools/window and the app's --window run.
#include <cstdio>
#include <optional>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/RemoteNotificationCenter.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "Platform/window/WindowHost.hpp"

namespace platform {

namespace {

// ZOVA_PUSH (the push payload the app is launched with), then GTK and the real web engine; false
// with one line on standard error.
bool startDesktop(std::optional<Dictionary>& push) {
    // One error object serves three steps in turn: the payload, GTK, then the web engine. The
    // first failure prints its own description and ends the start, and push is written once all
    // three have passed, so a false answer leaves it untouched.
    Error error;
    auto payload = RemoteNotificationCenter::launchPayloadFromEnvironment(&error);
    // No payload alone is no failure. An empty error domain means there was simply none to read,
    // while a filled one means reading it failed.
    if (!payload && !error.domain.empty()) {
        std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
        return false;
    }
    if (!Gtk::start(&error) || !WebKitEngine::install(&error)) {
        std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
        return false;
    }
    if (payload) push = *payload;
    return true;
}

}  // namespace

// The name is checked before GTK starts, so an unknown screen is reported even without a display.
int WindowHost::runScreen(const std::string& name, const Options& options) {
    auto& catalogue = ScreenCatalogue::shared();
    if (!catalogue.contains(name)) {
        std::fprintf(stderr, "window: no screen named \"%s\"\n", name.c_str());
        return 1;
    }
    std::optional<Dictionary> push;
    if (!startDesktop(push)) return 1;
    Error error;
    auto application = std::make_shared<Application>();
    Application::setShared(application);
    applyOptions(*application, options);
    int status = 0;
    {
        // The window is made key before the launch and before make(), which refuses an application
        // that has no key window.
        auto window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        (void)catalogue.build(name, *window);
        Application::LaunchOptions launch;
        launch.url = options.launchURL;
        if (push) launch.remoteNotification = Value(*push);
        if (!application->launch(launch)) {
            std::fprintf(stderr, "window: the application did not finish launching\n");
            status = 1;
        } else if (auto host = make(application, options, &error)) {
            // Blocks until something stops the main run loop. The host lives in the if statement's
            // scope, so it is destroyed on leaving that statement, before the window is hidden
            // below.
            RunLoop::main().run();
        } else {
            std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
            status = 1;
        }
        window->setHidden(true);
    }
    (void)RunLoop::main().drainOnce();
    // The local pointer still holds the application here, so clearing the shared slot after the
    // drain cannot destroy it before this function returns.
    Application::setShared(nullptr);
    return status;
}

// The parameter hides the static member of the same name, hence the qualified WindowHost::make
// below. The factory is called after GTK and the web engine have started, and an empty
// std::function counts as making nothing, because calling it would throw.
int WindowHost::runApplication(const std::function<std::shared_ptr<Application>()>& make, const Options& options) {
    std::optional<Dictionary> push;
    if (!startDesktop(push)) return 1;
    Error error;
    auto application = make ? make() : nullptr;
    if (!application) {
        std::fprintf(stderr, "window: no application to run\n");
        return 1;
    }
    Application::setShared(application);
    applyOptions(*application, options);
    int status = 0;
    Application::LaunchOptions launch;
    launch.url = options.launchURL;
    if (push) launch.remoteNotification = Value(*push);
    // A launch with a URL answers false by design (the URL goes to the app's router): the window
    // is what must exist.
    (void)application->launch(launch);
    if (!application->keyWindow()) {
        std::fprintf(stderr, "window: the application shows no window\n");
        status = 1;
    } else if (auto host = WindowHost::make(application, options, &error)) {
        RunLoop::main().run();
    } else {
        std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
        status = 1;
    }
    (void)RunLoop::main().drainOnce();
    Application::setShared(nullptr);
    return status;
}

}  // namespace platform
