#pragma once
// One of the materials a model's mesh parts are drawn with. A plain value, any thread.

#include <variant>

#include "Platform/ar/SimpleMaterial.hpp"
#include "Platform/ar/UnlitMaterial.hpp"

namespace platform::ar {

using Material = std::variant<SimpleMaterial, UnlitMaterial>;

}  // namespace platform::ar
