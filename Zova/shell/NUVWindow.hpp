#pragma once
// The app's main window. A shake that ends is passed on as usual, then announced in-process as
// "NUVDeviceDidShake" with the window as object (the feedback screens listen). Main thread only.

#include "Platform/ui/core/Window.hpp"

namespace zova {

class NUVWindow : public platform::Window {
public:
    static constexpr const char* DeviceDidShakeNotification = "NUVDeviceDidShake";

    using platform::Window::Window;
    std::string_view className() const override { return "NUVWindow"; }

    void motionEnded(platform::EventSubtype motion, const platform::Event& event) override;
};

}  // namespace zova
