#pragma once
// The buttons a swipe reveals behind a row's content, at the edge it was swiped from, edge
// inwards; each button ("RowActionButton") shows its action's title and image on its background
// colour, and a tap on it runs the action through the application's action dispatch (sender the
// button, target the row). Made and placed by the list. Main thread only.

#include <memory>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"

namespace platform {

class ImageView;
class Label;
class ListBase;

class SwipeActionButton : public View {
public:
    SwipeActionButton(std::shared_ptr<SwipeAction> action, std::size_t index);
    std::string_view className() const override { return "RowActionButton"; }

    const std::shared_ptr<SwipeAction>& action() const { return action_; }
    // The width it asks for: its title or image with room around it.
    double preferredWidth() const;

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void describeInto(DescribeNode& node) const override;
    bool isAccessibilityElement() const override { return true; }
    std::optional<std::string> accessibilityLabel() const override { return action_->title(); }

private:
    friend class SwipeActionsView;
    std::shared_ptr<SwipeAction> action_;
    std::size_t index_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<ImageView> image_;
    bool pressed_ = false;
};

class SwipeActionsView : public View {
public:
    SwipeActionsView(ListBase& list, IndexPath path, SwipeEdge edge, std::shared_ptr<SwipeActionsConfiguration> configuration);
    std::string_view className() const override { return "SwipeActionsView"; }

    SwipeEdge edge() const { return edge_; }
    const IndexPath& indexPath() const { return path_; }
    const std::vector<std::shared_ptr<SwipeActionButton>>& buttons() const { return buttons_; }
    // The buttons' preferred widths together: how far the row opens.
    double openWidth() const;

    void layoutSubviews() override;
    void describeInto(DescribeNode& node) const override;

private:
    friend class SwipeActionButton;
    void tapped(SwipeActionButton& button, const Event* event);
    std::weak_ptr<ListBase> list_;
    IndexPath path_;
    SwipeEdge edge_;
    std::shared_ptr<SwipeActionsConfiguration> configuration_;
    std::vector<std::shared_ptr<SwipeActionButton>> buttons_;
};

}  // namespace platform
