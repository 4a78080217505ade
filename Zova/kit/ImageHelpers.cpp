#include "Zova/kit/ImageHelpers.hpp"

#include <memory>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zova {

std::shared_ptr<platform::Image> ImageHelpers::gradientImage(const std::vector<platform::Color>& colours,
                                                             const platform::Rect& bounds, double scale) {
    if (scale <= 0) {
        auto application = platform::Application::shared();
        scale = application ? application->screenScale() : 1;
    }
    double radius = bounds.height() * 0.5;
    auto layer = std::make_shared<platform::GradientLayer>();
    layer->setBounds({0, 0, bounds.width(), bounds.height()});
    layer->setPosition({bounds.midX(), bounds.midY()});
    layer->colors = colours;
    layer->setCornerRadius(radius);
    layer->startPoint = {0, 0.5};
    layer->endPoint = {1, 0.5};
    platform::ImageRenderer renderer(bounds.size, scale);
    auto image = renderer.image([&](platform::GraphicsContext& context) {
        context.translate(-bounds.minX(), -bounds.minY());
        context.clipToRoundedRect(bounds, radius);
        context.renderLayer(*layer);
    });
    if (!image || !image->hasBitmap()) return nullptr;
    return image;
}

}  // namespace zova
