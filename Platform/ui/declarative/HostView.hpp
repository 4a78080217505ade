#pragma once
// The view that shows a declarative tree: a hosting controller's root view (the tree's owner), or
// a view that shows a part of another tree (a navigation container's or a sheet's content). Its
// layout pass measures and places the tree in its safe area (centred), then lets the preference
// observers hear what changed, and evaluates and lays out again while they change state (eight
// rounds at most). Its traits give the environment's dynamic type size and size class. Main
// thread only.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/declarative/ChangeAnimation.hpp"
#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace platform {
class ViewController;
}

namespace platform::declarative {

namespace detail {
class Graph;
class Element;
struct ElementToken;
}  // namespace detail

class HostView : public View {
public:
    HostView();
    ~HostView() override;
    std::string_view className() const override { return "View"; }

    // The tree this view owns: evaluated at the end of the turn.
    void setRootNode(const Node& root);
    const Node& rootNode() const { return rootNode_; }
    // The controller whose content this is: the parent of wrapped controllers, the presenter of
    // sheets, the navigation item the content titles.
    void setController(const std::shared_ptr<ViewController>& controller);
    std::shared_ptr<ViewController> controller() const { return controller_.lock(); }
    // What the content's dismiss does.
    void setDismissAction(DismissAction action);
    // The environment the tree gets: the actions, and the traits of this view.
    EnvironmentValues environment() const;

    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void didMoveToWindow() override;

    // The declarative layer's own: a part of another tree shown here, the root's views taken
    // again, the next layout pass animated.
    void showElement(std::shared_ptr<detail::Graph> graph, detail::Element* element);
    void syncRootViews();
    void animateNextLayout(const ChangeAnimation& animation) { layoutAnimation_ = animation; }
    detail::Graph* graph() const { return graph_.get(); }
    detail::Element* shownElement() const;

private:
    void applyBarPreferences();
    std::shared_ptr<detail::Graph> graph_;
    bool owner_ = false;
    std::weak_ptr<detail::ElementToken> shown_;
    Node rootNode_;
    std::weak_ptr<ViewController> controller_;
    DismissAction dismiss_;
    std::vector<std::weak_ptr<View>> managed_;
    std::optional<ChangeAnimation> layoutAnimation_;
    std::optional<std::string> shownTitle_;
    std::string shownButton_;
};

}  // namespace platform::declarative
