/*
 * Blurs a picture and draws it under a tint into a new image of the same size and scale.
 */
#include "Zova/kit/SnapshotBlur.hpp"

#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/ImageEffects.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zova {

std::shared_ptr<platform::Image> SnapshotBlur::blurred(const platform::Image& image, double radius, const platform::Color& tint) {
    if (!image.hasBitmap()) return nullptr;
    auto blur = platform::ImageEffects::gaussianBlur(image, radius);
    platform::ImageRenderer renderer(image.size(), image.scale(), false);
    return renderer.image([&](platform::GraphicsContext& g) {
        platform::Rect whole{0, 0, image.size().width, image.size().height};
        if (blur) {
            // The blurred picture (at scale 1) grew by its reach on every side.
            double grow = (double(blur->width()) - double(image.width())) / 2 / image.scale();
            // For 100 pixels at scale 2, a blur 140 wide grew (140 - 100) / 2 / 2 = 10 points a
            // side; the inset of -10 keeps the content in place.
            g.drawImage(*blur, whole.insetBy(-grow, -grow));
        } else {
            // Without a blur the sharp picture is drawn, still tinted.
            g.drawImage(image, whole);
        }
        g.setFillColor(tint);
        g.fillRect(whole);
    });
}

}  // namespace zova
