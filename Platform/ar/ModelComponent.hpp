#pragma once
// What an entity draws: a mesh and the materials of its parts. A plain value, any thread.

#include <vector>

#include "Platform/ar/Material.hpp"
#include "Platform/ar/MeshResource.hpp"

namespace platform::ar {

struct ModelComponent {
    MeshResource mesh;
    std::vector<Material> materials;

    bool operator==(const ModelComponent&) const = default;
};

}  // namespace platform::ar
