/*
 * Takes a picture of one window at a chosen scale. The hook's window is preferred, then the key
 * window; with neither the answer is null. The full-scale picture falls back to a scale of 1 when
 * there is no application object.
 */
#include "Zova/kit/NUVScreenShots.hpp"

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"

namespace zova {

platform::Hook<std::shared_ptr<platform::Window>()>& NUVScreenShots::mainWindowHook() {
    // Never deleted, so it remains usable while other statics are destroyed.
    static auto* hook = new platform::Hook<std::shared_ptr<platform::Window>()>;
    return *hook;
}

std::shared_ptr<platform::Image> NUVScreenShots::screenShotScale(double scale) {
    auto window = mainWindowHook()().value_or(nullptr);
    if (!window) window = platform::Window::keyWindow();
    if (!window) return nullptr;
    return platform::snapshot(*window, scale, false);
}

std::shared_ptr<platform::Image> NUVScreenShots::screenShot() {
    auto app = platform::Application::shared();
    return screenShotScale(app ? app->screenScale() : 1);
}

std::shared_ptr<platform::Image> NUVScreenShots::screenShot1x() { return screenShotScale(1); }

}  // namespace zova
