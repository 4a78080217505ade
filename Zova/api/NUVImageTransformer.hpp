#pragma once
// The transformer the model names for image attributes: an image (held in a Value as
// {"width", "height", "rgba"}, see valueWithImage) is stored as its PNG data and read back as the
// same pixels. Transformed values are data; reverse transformation is allowed.

#include <memory>

#include "Platform/store/ValueTransformer.hpp"

namespace platform {
class Image;
}

namespace zova {

class NUVImageTransformer : public platform::ValueTransformer {
public:
    static constexpr const char* TransformerName = "NUVImageTransformer";

    // Registers the transformer under its class name (the model's name for it). Idempotent.
    static void registerTransformer();
    static platform::Value::Type transformedValueClass() { return platform::Value::Type::Data; }
    static bool allowsReverseTransformation() { return true; }

    static platform::Value valueWithImage(const platform::Image& image);
    // Nothing for a value that is no such image.
    [[nodiscard]] static std::shared_ptr<platform::Image> imageFromValue(const platform::Value& value);

    // Nothing (the save then fails) for a value that is no image.
    [[nodiscard]] std::optional<platform::Data> transformedValue(const platform::Value& value) const override;
    // Nothing (logged) when the bytes are no PNG or JPEG image.
    [[nodiscard]] std::optional<platform::Value> reverseTransformedValue(const platform::Data& data) const override;
};

}  // namespace zova
