/*
 * Loads the texture during construction; colour and tint keep their defaults.
 */
#include "Platform/ar/UnlitMaterial.hpp"

namespace platform::ar {

UnlitMaterial::UnlitMaterial(const URL& textureFile) : texture(TextureResource::load(textureFile)) {}

}  // namespace platform::ar
