/*
 * Converts image attributes between a dictionary of width, height and pixel bytes and PNG data for
 * the store. Saving goes from dictionary to image to PNG, and reading goes back the same way. The
 * transformer must be registered before the store looks it up by name.
 */
#include "Zova/api/NUVImageTransformer.hpp"

#include <mutex>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zova {

void NUVImageTransformer::registerTransformer() {
    static std::once_flag once;
    // Repeated or simultaneous calls register one instance only.
    std::call_once(once, [] {
        platform::ValueTransformer::setValueTransformer(std::make_shared<NUVImageTransformer>(), TransformerName);
    });
}

platform::Value NUVImageTransformer::valueWithImage(const platform::Image& image) {
    return platform::Dictionary{{"width", static_cast<std::int64_t>(image.width())},
                                {"height", static_cast<std::int64_t>(image.height())},
                                {"rgba", image.rgba()}};
}

std::shared_ptr<platform::Image> NUVImageTransformer::imageFromValue(const platform::Value& value) {
    auto width = value["width"].integerValue();
    auto height = value["height"].integerValue();
    const platform::Data* rgba = value["rgba"].data();
    // The range is checked before the casts below narrow the sizes to 32 bits: a width of
    // 4294967296 would otherwise turn into 0. Zero and negative sizes are refused too.
    if (!width || !height || !rgba || *width <= 0 || *height <= 0 || *width > UINT32_MAX || *height > UINT32_MAX)
        return nullptr;
    return platform::Image::withPixels(static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height), *rgba);
}

std::optional<platform::Data> NUVImageTransformer::transformedValue(const platform::Value& value) const {
    auto image = imageFromValue(value);
    if (!image) return std::nullopt;
    return image->pngData();
}

std::optional<platform::Value> NUVImageTransformer::reverseTransformedValue(const platform::Data& data) const {
    auto image = platform::Image::imageWithData(data);
    if (!image) {
        platform::Log::error("store", "The bytes of an image attribute are no image");
        return std::nullopt;
    }
    return valueWithImage(*image);
}

}  // namespace zova
