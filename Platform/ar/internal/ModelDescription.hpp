#pragma once
// Internal to the AR library: a model description file read into its parts (the format is on
// ModelEntity::load). Bounded: the file's size, the number of parts, names and sizes.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ar/Float3.hpp"
#include "Platform/ar/Material.hpp"
#include "Platform/ar/MeshResource.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform::ar {

struct ModelDescription {
    static constexpr std::size_t MaximumBytes = 64 * 1024;
    static constexpr std::size_t MaximumParts = 64;
    static constexpr std::size_t MaximumNameLength = 64;
    // Metres, for any side and any coordinate.
    static constexpr double MaximumExtent = 100;

    struct Part {
        std::string name;
        Float3 position;
        MeshResource mesh;
        Material material;
    };
    std::vector<Part> parts;

    // Nothing, with what is wrong in `problem`, for text that is not such a description.
    [[nodiscard]] static std::optional<ModelDescription> parse(const Data& bytes, std::string& problem);
};

}  // namespace platform::ar
