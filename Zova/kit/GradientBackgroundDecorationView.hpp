/*
 * Declares a reusable view that owns one gradient layer and overrides two hooks, layout and trait
 * change, to keep that layer's frame and colours current.
 */
#pragma once
// Behind a home section: the app's top-to-bottom gradient, recoloured for light and dark.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {
class GradientLayer;
}

namespace zova {

class GradientBackgroundDecorationView : public platform::ReusableView {
public:
    // An empty frame is fine here, because the layout hook refits the gradient to later bounds.
    GradientBackgroundDecorationView() : GradientBackgroundDecorationView(platform::Rect{}) {}
    explicit GradientBackgroundDecorationView(platform::Rect frame);
    std::string_view className() const override { return "GradientBackgroundDecorationView"; }

    const std::shared_ptr<platform::GradientLayer>& gradientLayer() const { return gradientLayer_; }

    void layoutSublayersOfLayer(platform::Layer& layer) override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;

private:
    void applyColors();

    std::shared_ptr<platform::GradientLayer> gradientLayer_;
};

}  // namespace zova
