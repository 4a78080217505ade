#pragma once
// Which gestures an AR view installs on an entity: a set of bits. A plain value, any thread.

#include <cstdint>

namespace platform::ar {

struct EntityGestures {
    std::uint32_t bits = 0;

    // A drag moves the entity along the plane it stands on.
    static constexpr EntityGestures translation() { return {1u << 0}; }
    // A two-finger twist turns it about that plane's normal.
    static constexpr EntityGestures rotation() { return {1u << 1}; }
    // A pinch scales it, the same on every axis.
    static constexpr EntityGestures scale() { return {1u << 2}; }
    static constexpr EntityGestures all() { return {0b111}; }

    constexpr bool contains(EntityGestures o) const { return (bits & o.bits) == o.bits; }
    constexpr EntityGestures operator|(EntityGestures o) const { return {bits | o.bits}; }
    constexpr bool operator==(const EntityGestures&) const = default;
};

}  // namespace platform::ar
