/*
 * Keeps a gradient layer behind a reusable view's content and in step with its size and
 * appearance. The constructor sizes and colours the layer before inserting it at index 0, beneath
 * other sublayers. Later layout passes refit it, and trait changes resolve the named colours
 * again.
 */
#include "Zova/kit/GradientBackgroundDecorationView.hpp"

#include "Platform/ui/core/GradientLayer.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

namespace {

void fill(platform::Layer& layer, const platform::Rect& bounds) {
    layer.setBounds({0, 0, bounds.width(), bounds.height()});
    // The layer is placed by its centre: a 320 by 200 rect at the origin gives position (160,
    // 100).
    layer.setPosition({bounds.midX(), bounds.midY()});
}

}  // namespace

GradientBackgroundDecorationView::GradientBackgroundDecorationView(platform::Rect frame)
    : ReusableView(frame), gradientLayer_(std::make_shared<platform::GradientLayer>()) {
    fill(*gradientLayer_, bounds());
    applyColors();
    layer()->insertSublayer(gradientLayer_, 0);
}

void GradientBackgroundDecorationView::layoutSublayersOfLayer(platform::Layer& layer) {
    ReusableView::layoutSublayersOfLayer(layer);
    fill(*gradientLayer_, bounds());
}

void GradientBackgroundDecorationView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ReusableView::traitCollectionDidChange(previous);
    applyColors();
}

void GradientBackgroundDecorationView::applyColors() {
    const auto& traits = traitCollection();
    gradientLayer_->colors = {NUVColorAdditions::namedColor("viewGradientColorOne").resolved(traits),
                              NUVColorAdditions::namedColor("viewGradientColorTwo").resolved(traits)};
    // Colours are a plain field, so the layer has to be told they changed.
    gradientLayer_->displayChanged();
}

}  // namespace zova
