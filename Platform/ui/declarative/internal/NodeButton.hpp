#pragma once
// The toolkit button a button node realises: its label's views sit in a content view that takes
// no touches, so every touch reaches the button, which runs the node's action on a touch up
// inside (through the application's sendAction, as every control action goes). Its accessibility
// label is its label's text unless set; describe() prints it as a button's title. Internal.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/declarative/Shape.hpp"

namespace platform::declarative::detail {

class NodeContainerView;

class NodeButton : public platform::Button {
public:
    NodeButton();
    std::shared_ptr<View> contentView() const;
    // Told of each change of the pressed state.
    void setPressedHandler(std::function<void(bool pressed)> handler) { pressed_ = std::move(handler); }
    void setHitShape(std::optional<Shape> shape) { hitShape_ = std::move(shape); }

    void setHighlighted(bool highlighted) override;
    bool pointInside(Point point, const Event* event) const override;
    void layoutSubviews() override;
    std::optional<std::string> accessibilityLabel() const override;
    void describeInto(DescribeNode& node) const override;

private:
    std::shared_ptr<NodeContainerView> content_;
    std::function<void(bool)> pressed_;
    std::optional<Shape> hitShape_;
};

}  // namespace platform::declarative::detail
