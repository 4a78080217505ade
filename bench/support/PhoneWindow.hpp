#pragma once
// A fresh application on the phone profile with one key window, for the toolkit's benchmarks;
// gone with the value.

#include <memory>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"

namespace benchsupport {

struct PhoneWindow {
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    PhoneWindow() {
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
    }
    ~PhoneWindow() {
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
    }
    PhoneWindow(const PhoneWindow&) = delete;
    PhoneWindow& operator=(const PhoneWindow&) = delete;
};

}  // namespace benchsupport
