#pragma once
// The pictures in an image file: one for PNG and JPEG, every frame for a GIF, each frame composed
// with the disposal of the frames before it into a full picture of the canvas. A GIF frame carries
// its delay: the unclamped delay is the file's centiseconds / 100.0; the clamped delay makes a
// delay of 0.01 s or less 0.1 s. Other formats have no GIF properties. Decoding is bounded (see
// ImageSource.cpp). Immutable, usable on any thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

class Image;

class ImageSource {
public:
    enum class Type { PNG, JPEG, GIF };
    struct GIFProperties {
        double unclampedDelayTime = 0;
        double delayTime = 0;
    };

    // Nothing for data that is not one of the formats or does not decode.
    static std::shared_ptr<ImageSource> withData(const Data& bytes);

    Type type() const { return type_; }
    std::size_t count() const { return frames_.size(); }
    std::shared_ptr<Image> imageAtIndex(std::size_t index) const;
    std::optional<GIFProperties> gifPropertiesAtIndex(std::size_t index) const;

private:
    Type type_ = Type::PNG;
    std::vector<std::shared_ptr<Image>> frames_;
    std::vector<GIFProperties> gif_;
};

}  // namespace platform
