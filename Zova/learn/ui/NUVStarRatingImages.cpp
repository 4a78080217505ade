/*
 * Draws strips of five white stars into bitmaps, as filled shapes or as outlines. Each public
 * function calls strip once with its own line width and inset, and strip places the shapes that
 * starPath builds. The results sit in function-local statics, so later calls return the same
 * image.
 */
#include "Zova/learn/ui/NUVStarRatingImages.hpp"

#include <cmath>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zova {

namespace starimages {

// One star cell is StarCell points square; five make the strip.
constexpr double StarCell = 24;
constexpr int StarCount = 5;
// Pixels per point: the 120 by 24 point strip becomes 360 by 72 pixels.
constexpr double PictureScale = 3;
constexpr double Pi = 3.14159265359;

// Alternates outer tips and inner corners, ten points 36 degrees apart. With y growing downward,
// the start at -90 degrees puts the first tip straight above the centre.
platform::Path starPath(platform::Point centre, double outer, double inner) {
    platform::Path path;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -Pi / 2 + i * Pi / 5;
        platform::Point p{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
        if (i == 0) path.moveTo(p);
        else path.lineTo(p);
    }
    path.close();
    return path;
}

// The strip of five stars, filled or as outlines of the given width.
std::shared_ptr<platform::Image> strip(bool filled, double lineWidth, double inset, const char* name) {
    platform::ImageRenderer renderer({StarCell * StarCount, StarCell}, PictureScale);
    auto image = renderer.image([&](platform::GraphicsContext& context) {
        context.setFillColor(platform::Color::white());
        context.setStrokeColor(platform::Color::white());
        context.setLineWidth(lineWidth);
        context.setLineJoin(platform::LineJoin::Round);
        for (int i = 0; i < StarCount; ++i) {
            // The centres fall at x 12, 36, 60 and so on, with y at 13. The extra point downward
            // balances the shape, whose lower tips reach less far than its top: with an outer
            // radius of 11.5 it spans about 1.5 to 22.3 of the 24 points.
            platform::Point centre{StarCell * i + StarCell / 2, StarCell / 2 + 1};
            // A larger inset means a smaller star: 1.5 gives a radius of 10.5, and 0.5 gives 11.5.
            const double outer = StarCell / 2 - inset;
            auto path = starPath(centre, outer, outer * 0.45);
            if (filled) context.fillPath(path);
            else context.strokePath(path);
        }
    });
    if (!image) return nullptr;
    image = image->withName(name);
    return filled ? image : image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
}

}  // namespace starimages

// The outlines sit inside the masks' shapes, so the mask keeps them whole.
std::shared_ptr<platform::Image> NUVStarRatingImages::ratingStarInactive() {
    // The language runs this initialisation once even when threads race to it. A null result would
    // be kept as well, with no second attempt.
    static const auto image = starimages::strip(false, 1.5, 1.5, "ratingStarInactive.png");
    return image;
}

std::shared_ptr<platform::Image> NUVStarRatingImages::ratingStarMask() {
    static const auto image = starimages::strip(true, 0, 0.5, "ratingStarMask.png");
    return image;
}

std::shared_ptr<platform::Image> NUVStarRatingImages::starAverage() {
    static const auto image = starimages::strip(false, 2, 2, "starAverage.png");
    return image;
}

std::shared_ptr<platform::Image> NUVStarRatingImages::starAverageMask() {
    static const auto image = starimages::strip(true, 0, 1, "starAverageMask.png");
    return image;
}

}  // namespace zova
