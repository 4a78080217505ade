#pragma once
// A material lighting does not change: its base colour is a colour or a texture, tinted by a
// colour whose alpha is the material's opacity. A plain value, any thread.

#include <optional>

#include "Platform/ar/MaterialColor.hpp"
#include "Platform/ar/TextureResource.hpp"

namespace platform {
class URL;
}  // namespace platform

namespace platform::ar {

struct UnlitMaterial {
    MaterialColor color;
    std::optional<TextureResource> texture;
    MaterialColor tint;

    UnlitMaterial() = default;
    explicit UnlitMaterial(MaterialColor color) : color(color) {}
    // The texture at a file URL; one that cannot be loaded leaves the material without one.
    explicit UnlitMaterial(const URL& textureFile);

    bool operator==(const UnlitMaterial&) const = default;
};

}  // namespace platform::ar
