// Image's scale, orientation, rendering mode, names and frames, and the named images of the bundle.
#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/images/Image.hpp"

namespace platform {

// Quarter turns swap the sides: 300 by 200 pixels at scale 2 are 150 by 100 points, or 100 by 150
// when turned Left. withScale and named store only positive scales, so the division holds.
Size Image::size() const {
    double w = double(width_) / scale_, h = double(height_) / scale_;
    switch (orientation_) {
        case ImageOrientation::Left:
        case ImageOrientation::Right:
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored: return {h, w};
        default: return {w, h};
    }
}

// Null for a still image, which has no frame list. A duration or elapsed time that cannot be used
// gives the first frame.
std::shared_ptr<const Image> Image::frameAt(double elapsed) const {
    if (frames_.empty()) return nullptr;
    if (!(duration_ > 0) || !std::isfinite(elapsed) || elapsed < 0) return frames_.front();
    double perFrame = duration_ / double(frames_.size());
    // With 4 frames over 2 s each lasts 0.5 s; at 5.2 s the remainder is 1.2, so index 2 is shown.
    auto index = std::size_t(std::fmod(elapsed, duration_) / perFrame);
    // Rounding in the division could yield an index one past the end.
    return frames_[std::min(index, frames_.size() - 1)];
}

// The original stays untouched, and the frames of an animated image keep their own modes.
std::shared_ptr<Image> Image::withRenderingMode(ImageRenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

std::shared_ptr<Image> Image::withTintColor(const Color& color) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = ImageRenderingMode::AlwaysOriginal;
    if (!hasBitmap()) return copy;
    // Clamped first, since a component outside 0 to 1 would not fit in a byte; 0.5 becomes 128.
    auto channel = [](double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); };
    const std::uint8_t r = channel(color.r), g = channel(color.g), b = channel(color.b);
    // Works on its own copy because the buffer may be shared with other images made from this one.
    Data pixels = *rgba_;
    for (std::size_t at = 0; at + 3 < pixels.size(); at += 4) {
        pixels[at] = r;
        pixels[at + 1] = g;
        pixels[at + 2] = b;
        // Alphas multiply, so a pixel at 128 under a colour at 0.5 ends at 64.
        pixels[at + 3] = static_cast<std::uint8_t>(std::lround(pixels[at + 3] * std::clamp(color.a, 0.0, 1.0)));
    }
    copy->rgba_ = std::make_shared<const Data>(std::move(pixels));
    return copy;
}

std::shared_ptr<Image> Image::withScale(double scale) const {
    auto copy = std::make_shared<Image>(*this);
    // Zero, negative and NaN scales all fall back to 1, which keeps size() from dividing by them.
    copy->scale_ = scale > 0 ? scale : 1;
    return copy;
}

std::shared_ptr<Image> Image::withOrientation(ImageOrientation orientation) const {
    auto copy = std::make_shared<Image>(*this);
    copy->orientation_ = orientation;
    return copy;
}

std::shared_ptr<Image> Image::withName(std::string name, bool symbol) const {
    auto copy = std::make_shared<Image>(*this);
    copy->name_ = std::move(name);
    copy->symbol_ = symbol;
    return copy;
}

// Only sets a flag; the pixels are not mirrored here.
std::shared_ptr<Image> Image::imageFlippedForRightToLeftLayoutDirection() const {
    auto copy = std::make_shared<Image>(*this);
    copy->flipsRightToLeft_ = true;
    return copy;
}

std::shared_ptr<Image> Image::animated(std::vector<std::shared_ptr<Image>> frames, double duration) {
    // Null frames go first, so front() can be dereferenced and frameAt finds a picture at each
    // index.
    std::erase(frames, nullptr);
    if (frames.empty()) return nullptr;
    // It shows as its first frame where one picture is wanted.
    auto image = std::make_shared<Image>(*frames.front());
    // Moved only after the first frame has been copied above, as the move empties the list.
    image->frames_ = std::move(frames);
    image->duration_ = duration;
    return image;
}

std::shared_ptr<Image> Image::named(std::string_view name) { return named(name, Device::current().mainScreenScale()); }

// Tries each scale in turn, png before jpg, and moves on when a file is missing or does not
// decode. Nothing is cached, so each call reads the file again.
std::shared_ptr<Image> Image::named(std::string_view name, double screenScale) {
    if (name.empty()) return nullptr;
    auto bundle = Bundle::main();
    std::string base(name);
    // The screen's own scale first, then the larger, then the smaller.
    int wanted = std::clamp(int(std::lround(screenScale)), 1, 3);
    // Gives 1, 3, 2 for a plain screen, 2, 3, 1 for a double one and 3, 2, 1 for a triple one.
    int order[3] = {wanted, wanted == 3 ? 2 : 3, wanted == 1 ? 2 : 1};
    for (int scale : order) {
        std::string file = scale == 1 ? base : base + "@" + std::to_string(scale) + "x";
        for (const char* type : {"png", "jpg"})
            if (auto path = bundle->pathForResource(file, type))
                if (auto image = imageWithContentsOfFile(*path)) {
                    // The image was just decoded and nobody else holds it yet, so its fields can
                    // be set in place. The scale is that of the file found, not of the screen.
                    image->scale_ = scale;
                    image->name_ = base;
                    return image;
                }
    }
    return nullptr;
}

}  // namespace platform
