#pragma once
// A lit material: a colour or a texture, how rough and how metallic, each from 0 to 1. A plain
// value, any thread.

#include <optional>

#include "Platform/ar/MaterialColor.hpp"
#include "Platform/ar/TextureResource.hpp"

namespace platform::ar {

struct SimpleMaterial {
    MaterialColor color;
    // When present it is the base colour and `color` tints it.
    std::optional<TextureResource> texture;
    float roughness = 0.5f;
    float metallic = 0;

    constexpr SimpleMaterial() = default;
    SimpleMaterial(MaterialColor color, float roughness, float metallic)
        : color(color), roughness(roughness), metallic(metallic) {}

    bool operator==(const SimpleMaterial&) const = default;
};

}  // namespace platform::ar
