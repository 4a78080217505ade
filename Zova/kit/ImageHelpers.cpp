/*
 * Draws gradient pictures, builds animated pictures from GIF data and computes effects and
 * contrast colours. The GIF loaders form a chain: a resource name leads to a path, a path or data
 * asset to bytes, bytes to an image source, and animatedGIF turns the source into timed frames. A
 * null at one step ends the chain with null. The effects and colour choices check first that the
 * picture has a bitmap.
 */
#include "Zova/kit/ImageHelpers.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/ImageEffects.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/images/ImageSource.hpp"
#include "Platform/ui/resources/DataAsset.hpp"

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
    // The layer sits at the bounds' own coordinates, matching the clip below.
    layer->setPosition({bounds.midX(), bounds.midY()});
    layer->colors = colours;
    layer->setCornerRadius(radius);
    layer->startPoint = {0, 0.5};
    layer->endPoint = {1, 0.5};
    platform::ImageRenderer renderer(bounds.size, scale);
    auto image = renderer.image([&](platform::GraphicsContext& context) {
        // Moves the bounds' corner to the picture's origin. For bounds starting at (10, 20),
        // drawing shifts by (-10, -20); without it the gradient would land partly or wholly
        // outside the picture.
        context.translate(-bounds.minX(), -bounds.minY());
        context.clipToRoundedRect(bounds, radius);
        context.renderLayer(*layer);
    });
    if (!image || !image->hasBitmap()) return nullptr;
    return image;
}

long ImageHelpers::gifFrameDelayMilliseconds(const platform::ImageSource& source, std::size_t index) {
    constexpr double Fallback = 0.1;
    double seconds = Fallback;
    if (auto gif = source.gifPropertiesAtIndex(index)) {
        double taken = gif->unclampedDelayTime == 0 ? gif->delayTime : gif->unclampedDelayTime;
        // A zero, negative or non-finite delay keeps the fallback, giving 100 ms.
        if (std::isfinite(taken) && taken > 0) seconds = taken;
    }
    // Truncates: 0.0155 s gives 15, and a delay under a millisecond gives 0.
    return static_cast<long>(seconds * 1000);
}

std::shared_ptr<platform::Image> ImageHelpers::animatedGIF(const platform::ImageSource& source) {
    std::vector<std::shared_ptr<platform::Image>> frames;
    std::vector<long> delays;
    for (std::size_t i = 0; i < source.count(); ++i) {
        auto frame = source.imageAtIndex(i);
        if (!frame) continue;  // its delay goes with it, so frames and delays stay paired
        frames.push_back(std::move(frame));
        delays.push_back(gifFrameDelayMilliseconds(source, i));
    }
    if (frames.empty()) return nullptr;
    long total = std::accumulate(delays.begin(), delays.end(), 0L);
    long divisor = 0;
    // Starting from 0 works because gcd(0, d) is d. Delays of 100, 50 and 150 give 50, so the
    // frames repeat 2, 1 and 3 times: six equal steps over 0.3 s.
    for (long d : delays) divisor = std::gcd(divisor, d);
    // Delays that all truncated to 0 leave the divisor at 0, which would break the division below.
    if (divisor <= 0) divisor = 1;
    std::vector<std::shared_ptr<platform::Image>> shown;
    for (std::size_t i = 0; i < frames.size(); ++i) shown.insert(shown.end(), std::size_t(delays[i] / divisor), frames[i]);
    return platform::Image::animated(std::move(shown), double(total) / 1000.0);
}

std::shared_ptr<platform::Image> ImageHelpers::animatedGIFData(const platform::Data& bytes) {
    auto source = platform::ImageSource::withData(bytes);
    return source ? animatedGIF(*source) : nullptr;
}

std::shared_ptr<platform::Image> ImageHelpers::animatedGIFContentsOfFile(const std::string& path) {
    platform::Error error;
    // The size limit bounds how much of a file is taken into memory.
    auto bytes = platform::readFile(path, platform::Image::MaximumFileBytes, &error);
    if (!bytes) {
        platform::Log::debug("kit.images", "no animated picture from " + path + ": " + error.localizedDescription());
        return nullptr;
    }
    return animatedGIFData(*bytes);
}

std::shared_ptr<platform::Image> ImageHelpers::animatedGIFDataAsset(std::string_view name) {
    auto asset = platform::DataAsset::named(name);
    return asset ? animatedGIFData(asset->data()) : nullptr;
}

std::shared_ptr<platform::Image> ImageHelpers::animatedGIFResource(std::string_view name) {
    auto path = platform::Bundle::main()->pathForResource(name, "gif");
    return path ? animatedGIFContentsOfFile(*path) : nullptr;
}

std::shared_ptr<platform::Image> ImageHelpers::grayscale(const std::shared_ptr<platform::Image>& image) {
    if (!image || !image->hasBitmap()) return image;
    auto grey = platform::ImageEffects::greyImage(*image, true);
    // A failed effect hands back the original, as the blur does, so a caller with a picture still
    // has one to show. noirImage passes on the effect's own result instead.
    return grey ? grey : image;
}

std::shared_ptr<platform::Image> ImageHelpers::noirImage(const std::shared_ptr<platform::Image>& image) {
    if (!image || !image->hasBitmap()) return nullptr;
    return platform::ImageEffects::noirImage(*image);
}

std::shared_ptr<platform::Image> ImageHelpers::imageApplyingGaussianBlur(const std::shared_ptr<platform::Image>& image) {
    if (!image || !image->hasBitmap()) return image;
    auto blurred = platform::ImageEffects::gaussianBlur(*image, GaussianBlurRadius);
    return blurred ? blurred : image;
}

namespace {

// The relative luminance of a colour read back as 8-bit channels, as a one-pixel render gives them.
double imageHelpersPixelLuminance(const platform::Color& average) {
    // The rounding can matter at the 0.75 threshold: a channel of 0.75 scales to 191.25, rounds to
    // 191 and reads back as about 0.749.
    auto channel = [](double v) { return std::round(std::clamp(v, 0.0, 1.0) * 255) / 255; };
    return platform::ImageEffects::RedWeight * channel(average.r) + platform::ImageEffects::GreenWeight * channel(average.g) +
           platform::ImageEffects::BlueWeight * channel(average.b);
}

}  // namespace

// Shares its threshold with averageColor but gives the opposite answer for the same picture, and
// black when there is no average to judge.
platform::Color ImageHelpers::contrastingTextColor(const std::shared_ptr<platform::Image>& image) {
    if (!image || !image->hasBitmap()) return platform::Color::black();
    auto average = platform::ImageEffects::averageColor(*image);
    if (!average) return platform::Color::black();
    return imageHelpersPixelLuminance(*average) < 0.75 ? platform::Color::white() : platform::Color::black();
}

// Returns a black or white tint, not the average itself. A missing average counts as luminance 0
// and so gives white.
platform::Color ImageHelpers::averageColor(const std::shared_ptr<platform::Image>& image) {
    std::optional<platform::Color> average;
    if (image && image->hasBitmap()) average = platform::ImageEffects::averageColor(*image);
    // Nothing drawn leaves the pixel clear: black channels.
    double luminance = average ? imageHelpersPixelLuminance(*average) : 0;
    return luminance >= 0.75 ? platform::Color::black() : platform::Color::white();
}

}  // namespace zova
