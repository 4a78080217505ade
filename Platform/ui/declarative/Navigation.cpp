// The navigation container: a navigation controller (a child of the nearest host) whose root
// shows the content in a host view of its own; the content's title and trailing bar button go to
// that root's navigation item.
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/declarative/Containers.hpp"
#include "Platform/ui/declarative/HostView.hpp"
#include "Platform/ui/declarative/internal/ChildControllers.hpp"
#include "Platform/ui/declarative/internal/Elements.hpp"
#include "Platform/ui/declarative/internal/Graph.hpp"

namespace platform::declarative {

namespace detail {
namespace {

// The navigation root: its view shows a part of the tree.
class NavigationContentController final : public ViewController {
public:
    void loadView() override { setView(std::make_shared<HostView>()); }
};

class NavigationData final : public NodeData {
public:
    const void* kind() const override { return kindTag<NavigationData>(); }
    std::unique_ptr<Element> makeElement() const override;
    Node content;
};

class NavigationElement final : public Element {
public:
    std::shared_ptr<View> ownView() const override { return navigation_ ? navigation_->view() : nullptr; }
    // The content's views go to the content's host, not into the navigation controller's view.
    void syncChildViews() override {}
    void unmount() override {
        Element::unmount();
        detachChild(navigation_);
    }

private:
    void apply(const Node& node) override {
        if (!navigation_) {
            content_ = std::make_shared<NavigationContentController>();
            navigation_ = NavigationController::withRoot(content_);
            host_ = std::dynamic_pointer_cast<HostView>(content_->view());
            host_->setController(content_);
            attachChild(context_.controller.lock(), navigation_);
            viewsChanged();
        }
        Context inner = context_;
        inner.host = host_.get();
        inner.controller = content_;
        children_.resize(1);
        bool fresh = !children_[0];
        reconcileOne(children_[0], dataOf<NavigationData>(node).content, inner);
        if (fresh || host_->shownElement() != children_[0].get()) {
            children_[0]->setLayoutRoot(true);
            host_->showElement(context_.graph->shared_from_this(), children_[0].get());
            context_.graph->needsViewSync(*children_[0]);
        }
        host_->setNeedsLayout();
    }
    // All that is offered.
    Size sizeFor(const Proposal& proposal) override {
        return {bounded(proposal.width) ? *proposal.width : 0, bounded(proposal.height) ? *proposal.height : 0};
    }
    std::shared_ptr<NavigationController> navigation_;
    std::shared_ptr<NavigationContentController> content_;
    std::shared_ptr<HostView> host_;
};

std::unique_ptr<Element> NavigationData::makeElement() const { return std::make_unique<NavigationElement>(); }

}  // namespace
}  // namespace detail

Node Navigation(Node content) {
    auto data = std::make_shared<detail::NavigationData>();
    data->content = std::move(content);
    return Node(std::move(data));
}

}  // namespace platform::declarative
