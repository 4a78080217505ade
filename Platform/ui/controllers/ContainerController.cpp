/*
 * Passes a container's appearance changes on to the children it has on screen, and describes the
 * container by its root view's state. Each child's transition begins in a "will" call and ends in
 * the matching "did" call, so childrenOnScreen() must give the same children for both, or a child
 * is left with half a transition.
 */
#include "Platform/ui/controllers/ContainerController.hpp"

#include "Platform/ui/controls/ContainerView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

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

// The base line must start with className(): that many characters are cut off and the role and
// words put in their place, keeping the rest. A root view that is not loaded, or is no
// ContainerView, leaves the base line as it is.
std::string ContainerController::describeLine() const {
    std::string line = ViewController::describeLine();
    auto container = std::dynamic_pointer_cast<ContainerView>(viewIfLoaded());
    if (!container) return line;
    DescribeNode node;
    if (container->onDescribe) container->onDescribe(node);
    std::string state = container->role();
    for (const auto& word : node.words) state += " " + word;
    return state + line.substr(className().size());
}

}  // namespace platform
