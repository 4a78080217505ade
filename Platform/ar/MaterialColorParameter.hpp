#pragma once
// What a material's base colour is made of: a plain colour or a texture. A plain value, any
// thread.

#include <variant>

#include "Platform/ar/MaterialColor.hpp"
#include "Platform/ar/TextureResource.hpp"

namespace platform::ar {

using MaterialColorParameter = std::variant<MaterialColor, TextureResource>;

}  // namespace platform::ar
