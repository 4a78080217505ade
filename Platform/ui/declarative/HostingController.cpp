/*
 * Keeps a root node for a host view that may not exist yet. A root set before the view is loaded
 * is only stored, and loading the view hands the stored one over; after that a new root goes to
 * both. The dismiss action given to the host view leads back to this controller, which pops itself
 * if it was pushed and otherwise asks its presenter to dismiss.
 */
#include "Platform/ui/declarative/HostingController.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/declarative/HostView.hpp"
#include "Platform/ui/declarative/internal/ChildControllers.hpp"

namespace platform::declarative {

HostingController::HostingController(Node root) : root_(std::move(root)) {}

HostingController::~HostingController() = default;

void HostingController::setRootNode(Node root) {
    root_ = std::move(root);
    // Asks only for a view that is already loaded, so that setting a root does not load the view
    // early.
    if (auto host = std::dynamic_pointer_cast<HostView>(viewIfLoaded())) host->setRootNode(root_);
}

std::shared_ptr<HostView> HostingController::hostView() { return std::dynamic_pointer_cast<HostView>(view()); }

void HostingController::loadView() {
    auto host = std::make_shared<HostView>();
    // The action is kept by the host view, which this controller keeps in turn. A strong pointer
    // in the lambda would close that ring and neither would be freed.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(shared_from_this());
    host->setController(weak.lock());
    host->setDismissAction({[weak] {
        if (auto controller = std::dynamic_pointer_cast<HostingController>(weak.lock())) controller->dismissFromContent();
    }});
    setView(host);
    host->setRootNode(root_);
}

void HostingController::dismissFromContent() {
    // Pushed above another: back to that one.
    if (auto navigation = navigationController()) {
        const auto& stack = navigation->viewControllers();
        auto self = std::static_pointer_cast<ViewController>(shared_from_this());
        // With the stack A, B, C and this controller as B, the pop goes to A. The bottom of the
        // stack has nothing to go back to, so it falls through to the presenter.
        for (auto it = stack.begin(); it != stack.end(); ++it)
            if (*it == self && it != stack.begin()) {
                navigation->popToViewController(*(it - 1), true);
                return;
            }
    }
    if (auto presenting = presentingViewController()) presenting->dismiss(true);
}

}  // namespace platform::declarative
