#pragma once
// How an AR view treats its surroundings: what it understands of the real scene and how bright
// the image-based lighting is. Stored for the view's owner; the drawing has no camera picture
// for them to change. A plain value, any thread.

#include <cstdint>

namespace platform::ar {

struct ARViewEnvironment {
    // A set of options as bits.
    struct SceneUnderstandingOptions {
        std::uint32_t bits = 0;

        static constexpr SceneUnderstandingOptions occlusion() { return {1u << 0}; }
        static constexpr SceneUnderstandingOptions receivesLighting() { return {1u << 1}; }
        static constexpr SceneUnderstandingOptions collision() { return {1u << 2}; }
        static constexpr SceneUnderstandingOptions physics() { return {1u << 3}; }

        constexpr bool contains(SceneUnderstandingOptions o) const { return (bits & o.bits) == o.bits; }
        // Adding an option already there changes nothing.
        constexpr void insert(SceneUnderstandingOptions o) { bits |= o.bits; }
        constexpr void remove(SceneUnderstandingOptions o) { bits &= ~o.bits; }
        constexpr bool operator==(const SceneUnderstandingOptions&) const = default;
    };
    struct Lighting {
        // The power of two the environment's light is scaled by: 0 leaves it as it is.
        float intensityExponent = 0;
        constexpr bool operator==(const Lighting&) const = default;
    };

    SceneUnderstandingOptions sceneUnderstanding;
    Lighting lighting;

    constexpr bool operator==(const ARViewEnvironment&) const = default;
};

}  // namespace platform::ar
