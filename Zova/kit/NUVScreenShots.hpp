#pragma once
// Pictures of the app's main window, as the learner's screenshot attached to feedback. Main
// thread only.

#include <memory>

#include "Platform/runtime/Hook.hpp"

namespace platform {
class Image;
class Window;
}  // namespace platform

namespace zova {

struct NUVScreenShots {
    // The application delegate's window, installed by the app shell; the key window without it.
    static platform::Hook<std::shared_ptr<platform::Window>()>& mainWindowHook();

    // The main window drawn at the scale, not opaque; nothing without a window.
    static std::shared_ptr<platform::Image> screenShotScale(double scale);
    // At the main screen's scale, and at scale 1.
    static std::shared_ptr<platform::Image> screenShot();
    static std::shared_ptr<platform::Image> screenShot1x();
};

}  // namespace zova
