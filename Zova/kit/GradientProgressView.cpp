/*
 * Turns a pair of colours into the picture of a progress bar's filled part. A colour setter stores
 * its colour and asks for a picture at the current bounds, which comes from a small cache shared
 * by the views in this process or is drawn by ImageHelpers. The cache is a plain static vector
 * without a lock, so the calls must stay on one thread.
 */
#include "Zova/kit/GradientProgressView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/ui/core/Application.hpp"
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

// Channels are clamped, then rounded: 0.5 becomes 128, written 80. Eight characters hold the hash,
// six digits and the terminator. Alpha is left out.
std::string hexText(const platform::Color& colour) {
    auto channel = [](double c) { return unsigned(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(colour.r), channel(colour.g), channel(colour.b));
    return text;
}

// The picture depends only on the two colours, the size and the screen scale: rows that show bars of
// the same colours and size share one instead of each drawing its own. The most recent first.
struct DrawnGradient {
    platform::Color first;
    platform::Color second;
    platform::Size size;
    double scale = 0;
    std::shared_ptr<platform::Image> image;
};
constexpr std::size_t DrawnGradientsKept = 16;

std::vector<DrawnGradient>& drawnGradients() {
    static std::vector<DrawnGradient> kept;
    return kept;
}

double currentScreenScale() {
    auto application = platform::Application::shared();
    return application ? application->screenScale() : 1;
}

// Looks the picture up by colours, size and scale. The origin of the bounds is not compared
// because the drawing cancels it.
std::shared_ptr<platform::Image> gradientPicture(const platform::Color& first, const platform::Color& second,
                                                 const platform::Rect& bounds) {
    const double scale = currentScreenScale();
    auto& kept = drawnGradients();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->first == first && it->second == second && it->size == bounds.size && it->scale == scale) {
            // Copied before the rotate, which puts another entry where `it` points. A hit on C in
            // [A, B, C] leaves [C, A, B], so the back is the entry unused for longest.
            auto image = it->image;
            std::rotate(kept.begin(), it, it + 1);
            return image;
        }
    }
    auto image = ImageHelpers::gradientImage({first, second}, bounds, scale);
    // A failed drawing, such as one for empty bounds, is not cached and pushes nothing out.
    if (!image) return nullptr;
    if (kept.size() == DrawnGradientsKept) kept.pop_back();
    kept.insert(kept.begin(), DrawnGradient{first, second, bounds.size, scale, image});
    return image;
}

void registerGradientProgressViewClass() {
    auto& registry = platform::ClassRegistry::shared();
    // Each construction comes through here, so the check keeps the name from being registered
    // again.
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

// Fills the colour members directly rather than through the setters, which would try to draw.
GradientProgressView::GradientProgressView()
    : gradientTintColor_(greenGradientColors()),
      firstColor_(platform::Color::named("GradientGreenLight").value_or(platform::Color::white())),
      secondColor_(platform::Color::named("GradientGreenDark").value_or(platform::Color::green())) {
    registerGradientProgressViewClass();
}

GradientProgressView::GradientProgressView(const platform::Rect& frame) : GradientProgressView() { setFrame(frame); }

void GradientProgressView::setGradientTintColor(const GradientColor& colours) {
    gradientTintColor_ = colours;
    // This call already draws, pairing the new start with the old second colour; the next one
    // draws the final pair. With drawable bounds, imagesMade_ therefore grows by two.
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
    auto image = gradientPicture(firstColor_, secondColor_, bounds());
    // Without a picture the old one stays, along with its count and colour text, although the new
    // colour is already stored.
    if (!image) return;
    // Counts cached pictures too, not just fresh drawings.
    ++imagesMade_;
    drawnColours_ = hexText(firstColor_) + "-" + hexText(secondColor_);
    setProgressImage(image);
}

void GradientProgressView::describeInto(platform::DescribeNode& node) const {
    ProgressView::describeInto(node);
    if (!drawnColours_.empty()) node.addWord("gradient=" + drawnColours_);
}

}  // namespace zova
