#include "Zova/kit/GradientProgressView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/ImageHelpers.hpp"

namespace zova {

namespace {

GradientProgressView::GradientColor pairNamed(std::string_view tone) {
    std::string base = "Gradient" + std::string(tone);
    return {NUVColorAdditions::namedColor(base + "Dark"), NUVColorAdditions::namedColor(base + "Light")};
}

std::string hexText(const platform::Color& colour) {
    auto channel = [](double c) { return unsigned(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(colour.r), channel(colour.g), channel(colour.b));
    return text;
}

void registerGradientProgressViewClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("GradientProgressView")) registry.registerClass("GradientProgressView", "ProgressView");
}

}  // namespace

const GradientProgressView::GradientColor& GradientProgressView::greenGradientColors() {
    static const GradientColor pair = pairNamed("Green");
    return pair;
}

const GradientProgressView::GradientColor& GradientProgressView::goldGradientColors() {
    static const GradientColor pair = pairNamed("Gold");
    return pair;
}

const GradientProgressView::GradientColor& GradientProgressView::blueGradientColors() {
    static const GradientColor pair = pairNamed("Blue");
    return pair;
}

GradientProgressView::GradientProgressView()
    : gradientTintColor_(greenGradientColors()),
      firstColor_(platform::Color::named("GradientGreenLight").value_or(platform::Color::white())),
      secondColor_(platform::Color::named("GradientGreenDark").value_or(platform::Color::green())) {
    registerGradientProgressViewClass();
}

GradientProgressView::GradientProgressView(const platform::Rect& frame) : GradientProgressView() { setFrame(frame); }

void GradientProgressView::setGradientTintColor(const GradientColor& colours) {
    gradientTintColor_ = colours;
    setFirstColor(colours.start);
    setSecondColor(colours.stop);
}

void GradientProgressView::setFirstColor(const platform::Color& colour) {
    firstColor_ = colour;
    regenerateProgressImage();
}

void GradientProgressView::setSecondColor(const platform::Color& colour) {
    secondColor_ = colour;
    regenerateProgressImage();
}

void GradientProgressView::regenerateProgressImage() {
    auto image = ImageHelpers::gradientImage({firstColor_, secondColor_}, bounds());
    if (!image) return;
    ++imagesMade_;
    drawnColours_ = hexText(firstColor_) + "-" + hexText(secondColor_);
    setProgressImage(image);
}

void GradientProgressView::describeInto(platform::DescribeNode& node) const {
    ProgressView::describeInto(node);
    if (!drawnColours_.empty()) node.addWord("gradient=" + drawnColours_);
}

}  // namespace zova
