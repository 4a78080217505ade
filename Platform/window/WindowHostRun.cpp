// The program around one screen: what tools/window and the app's --window run.
#include <cstdio>

#include "Platform/gtk/Gtk.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/RemoteNotificationCenter.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "Platform/window/WindowHost.hpp"

namespace platform {

int WindowHost::runScreen(const std::string& name, const Options& options) {
    auto& catalogue = ScreenCatalogue::shared();
    if (!catalogue.contains(name)) {
        std::fprintf(stderr, "window: no screen named \"%s\"\n", name.c_str());
        return 1;
    }
    Error error;
    // ZOVA_PUSH: the push payload the app is launched with.
    auto push = RemoteNotificationCenter::launchPayloadFromEnvironment(&error);
    if (!push && !error.domain.empty()) {
        std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
        return 1;
    }
    if (!Gtk::start(&error) || !WebKitEngine::install(&error)) {
        std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
        return 1;
    }
    auto application = std::make_shared<Application>();
    Application::setShared(application);
    applyOptions(*application, options);
    int status = 0;
    {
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
            RunLoop::main().run();
        } else {
            std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
            status = 1;
        }
        window->setHidden(true);
    }
    (void)RunLoop::main().drainOnce();
    Application::setShared(nullptr);
    return status;
}

int WindowHost::runApplication(const std::function<std::shared_ptr<Application>()>& make, const Options& options) {
    Error error;
    auto push = RemoteNotificationCenter::launchPayloadFromEnvironment(&error);
    if (!push && !error.domain.empty()) {
        std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
        return 1;
    }
    if (!Gtk::start(&error) || !WebKitEngine::install(&error)) {
        std::fprintf(stderr, "window: %s\n", error.localizedDescription().c_str());
        return 1;
    }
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
