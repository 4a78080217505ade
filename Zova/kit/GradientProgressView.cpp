#include "Zova/kit/GradientProgressView.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/kit/ImageHelpers.hpp"

namespace zova {

namespace {

// The colour assets hold all six; a missing one is a broken bundle, drawn clear and logged.
platform::Color assetColor(std::string_view name) {
    if (auto colour = platform::Color::named(name)) return *colour;
    platform::Log::error("kit", "the named colour \"" + std::string(name) + "\" is missing");
    return platform::Color::clear();
}

GradientProgressView::GradientColor pairNamed(std::string_view tone) {
    std::string base = "Gradient" + std::string(tone);
    return {assetColor(base + "Dark"), assetColor(base + "Light")};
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
    setProgressImage(image);
}

}  // namespace zova
