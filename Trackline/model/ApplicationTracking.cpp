/*
 * Finds the screen on top by walking from a root through containers and presented screens, then
 * takes its title. Without a screen both steps answer with nothing.
 */
#include "Trackline/model/ApplicationTracking.hpp"

namespace trackline {

std::shared_ptr<ScreenNode> ApplicationTracking::topViewController(std::shared_ptr<ScreenNode> screen) {
    while (screen) {
        if (screen->screenContainer() == ScreenNode::Container::navigation) {
            // A navigation container without a visible screen ends the walk with null.
            screen = screen->visibleScreen();
            continue;
        }
        if (screen->screenContainer() == ScreenNode::Container::tab) {
            // A tab container with nothing selected falls through and counts as a plain screen:
            // what it presents is followed, else it is itself the answer.
            if (auto selected = screen->selectedScreen()) {
                screen = std::move(selected);
                continue;
            }
        }
        auto presented = screen->presentedScreen();
        if (!presented) return screen;
        screen = std::move(presented);
    }
    return nullptr;
}

std::shared_ptr<ScreenNode> ApplicationTracking::rootViewController() {
    return ScreenNode::rootScreenHook()().value_or(nullptr);
}

std::optional<std::string> currentPageTitle(const std::shared_ptr<ScreenNode>& root) {
    const auto top = ApplicationTracking::topViewController(root);
    if (!top) return std::nullopt;
    if (auto title = top->screenTitle()) return title;
    return top->navigationItemTitle();
}

std::optional<std::string> currentPageTitle() { return currentPageTitle(ApplicationTracking::rootViewController()); }

}  // namespace trackline
