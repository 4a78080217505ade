#pragma once
// Which kinds of plane a world-tracking session looks for: an option set. A plain value, any thread.

namespace platform::ar {

struct PlaneDetection {
    unsigned bits = 0;

    static constexpr PlaneDetection none() { return {0}; }
    static constexpr PlaneDetection horizontal() { return {1}; }
    static constexpr PlaneDetection vertical() { return {2}; }

    constexpr PlaneDetection operator|(PlaneDetection o) const { return {bits | o.bits}; }
    constexpr bool contains(PlaneDetection o) const { return (bits & o.bits) == o.bits; }
    constexpr bool operator==(const PlaneDetection&) const = default;
};

}  // namespace platform::ar
