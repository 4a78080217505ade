/*
 * Judges from window and screen sizes whether a split view fills a landscape screen, and if not,
 * triggers its display-mode button. dismissPrimaryColumn passes what geometrySize returns to
 * isFullScreenLandscape.
 */
#include "Zova/kit/SplitViewHelpers.hpp"

#include <algorithm>
#include <memory>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/Scene.hpp"

namespace zova {

bool SplitViewHelpers::isFullScreenLandscape(platform::Size size) {
    if (size.height >= size.width) return false;
    auto application = platform::Application::shared();
    if (!application) return false;
    auto windows = application->windows();
    if (windows.empty()) return false;
    auto scene = application->connectedScene();
    if (!scene) return false;
    auto screen = scene->screenBounds().size;
    // Comparing short and long sides makes the orientation of the screen bounds irrelevant. On an
    // 820 by 1180 screen, 1180 by 820 passes and 900 by 820 fails on the long side.
    return std::min(screen.width, screen.height) == size.height &&
           std::max(size.width, size.height) == std::max(screen.width, screen.height);
}

platform::Size SplitViewHelpers::geometrySize(platform::View& view) {
    if (auto window = view.window()) return window->bounds().size;
    return view.bounds().size;
}

void SplitViewHelpers::dismissPrimaryColumn(platform::SplitViewController& split) {
    if (isFullScreenLandscape(geometrySize(*split.view()))) return;
    auto button = split.displayModeButtonItem();
    // An action without a name leaves nothing to send.
    if (!button || button->action().name.empty()) return;
    std::weak_ptr<platform::BarButtonItem> weakButton = button;
    // Only a weak reference waits in the queue, so a button released before the next turn sends
    // nothing.
    platform::DispatchQueue::main()->async([weakButton] {
        auto item = weakButton.lock();
        auto application = platform::Application::shared();
        if (!item || !application) return;
        (void)application->sendAction(item->action(), item->target(), nullptr, nullptr);
    });
}

}  // namespace zova
