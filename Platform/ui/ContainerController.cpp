/*
 * Passes the container's own appearance on to its children. The will callbacks begin a transition
 * on each child that childrenOnScreen returns and the did callbacks end it, so a child needs to be
 * in that set for both halves to get a matched pair.
 */
#include "Platform/ui/ContainerController.hpp"

namespace platform {

void ContainerController::viewWillAppear(bool animated) {
    for (auto& child : childrenOnScreen()) child->beginAppearanceTransition(true, animated);
}
void ContainerController::viewDidAppear(bool) {
    for (auto& child : childrenOnScreen()) child->endAppearanceTransition();
}
void ContainerController::viewWillDisappear(bool animated) {
    for (auto& child : childrenOnScreen()) child->beginAppearanceTransition(false, animated);
}
void ContainerController::viewDidDisappear(bool) {
    for (auto& child : childrenOnScreen()) child->endAppearanceTransition();
}

}  // namespace platform
