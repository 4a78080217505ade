/*
 * Drives a view's own gradient layer from two colours and a direction. The colour setters store
 * and then call updateGradient, which rewrites the layer's colours and end points together.
 */
#include "Zova/kit/GradientView.hpp"

#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace zova {

// Handing a gradient layer to the base is what makes the static cast in gradientLayer() valid.
GradientView::GradientView() : View(std::make_shared<platform::GradientLayer>()) {}

GradientView::GradientView(platform::Rect frame) : GradientView() { setFrame(frame); }

std::shared_ptr<platform::GradientLayer> GradientView::gradientLayer() const {
    return std::static_pointer_cast<platform::GradientLayer>(layer());
}

void GradientView::setFirstColor(platform::Color color) {
    firstColor_ = color;
    updateGradient();
}

void GradientView::setSecondColor(platform::Color color) {
    secondColor_ = color;
    updateGradient();
}

void GradientView::updateGradient() {
    auto gradient = gradientLayer();
    gradient->colors = {firstColor_, secondColor_};
    if (direction == GradientDirection::horizontal) {
        gradient->startPoint = {0, 0};
        gradient->endPoint = {1, 0};
    } else {
        // Back to the layer's own top-to-bottom points, so a view switched back looks vertical.
        platform::GradientLayer defaults;
        // Read from a fresh layer, since this one may still hold the horizontal points.
        gradient->startPoint = defaults.startPoint;
        gradient->endPoint = defaults.endPoint;
    }
    // The fields above are plain assignments, so the change is announced once after them.
    gradient->displayChanged();
}

void GradientView::describeInto(platform::DescribeNode& node) const {
    node.addWord(direction == GradientDirection::horizontal ? "horizontal" : "vertical");
}

}  // namespace zova
