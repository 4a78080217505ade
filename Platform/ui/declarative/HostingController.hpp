#pragma once
// A controller whose view shows a declarative root node (class "HostingScreen"). Subclass it like
// any controller (supported orientations, say); present it in any style or push it. The content's
// environment comes from its view's traits; the content's dismiss ends the presentation this
// controller is in, or pops it when it was pushed. Main thread only.

#include <memory>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace platform::declarative {

class HostView;

class HostingController : public ViewController {
public:
    explicit HostingController(Node root = Node());
    ~HostingController() override;
    std::string_view className() const override { return "HostingScreen"; }

    const Node& rootNode() const { return root_; }
    void setRootNode(Node root);
    // The root view (loads it).
    std::shared_ptr<HostView> hostView();

    void loadView() override;
    // What the content's dismiss does: ends the presentation this controller belongs to, else
    // pops it from its navigation controller; nothing when it is neither.
    virtual void dismissFromContent();

private:
    Node root_;
};

}  // namespace platform::declarative
